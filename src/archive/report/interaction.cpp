/*
 * Defaults that neither show nor wait, so a front overrides just the operations it presents.
 */
#include "archive/report/interaction.h"

void Interaction::ShowWarning(const Message&) {}

void Interaction::ShowInfo(const Message&) {}

Answer Interaction::AskYesNo(const Message&) {
    return Answer::No;
}

const char* Interaction::AskPassword(const Message&) {
    passwordAsked = true;
    // A string literal, so the pointer stays valid after the call.
    return "";
}

void Interaction::BeginProgress(int) {}

void Interaction::ShowStatus(const Message&) {}

Progress Interaction::SetUpperProgress(int) {
    return Progress::Go;
}

Progress Interaction::SetLowerProgress(int) {
    return Progress::Go;
}
