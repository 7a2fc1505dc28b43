#include "ui/interaction.h"

void Interaction::ShowWarning(const char*) {}

void Interaction::ShowInfo(const char*) {}

int Interaction::AskYesNo(const char*) {
    return 1;
}

const char* Interaction::AskPassword(const char*) {
    quiet = true;
    return "";
}

void Interaction::BeginProgress(int) {}

void Interaction::ShowStatus(const char*) {}

int Interaction::SetUpperProgress(int) {
    return 0;
}

int Interaction::SetLowerProgress(int) {
    return 0;
}
