#include "archive/interaction.h"

void Interaction::ShowWarning(const char*) {}

void Interaction::ShowInfo(const char*) {}

Answer Interaction::AskYesNo(const char*) {
    return Answer::No;
}

const char* Interaction::AskPassword(const char*) {
    passwordAsked = true;
    return "";
}

void Interaction::BeginProgress(int) {}

void Interaction::ShowStatus(const char*) {}

Progress Interaction::SetUpperProgress(int) {
    return Progress::Go;
}

Progress Interaction::SetLowerProgress(int) {
    return Progress::Go;
}
