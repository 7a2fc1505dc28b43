// How a create protects its archive: one kind for every front end's
// request.
#pragma once

enum class PasswordMode {
    none,
    given,          // the password entered ("-p")
    publicDerived,  // a public password made from it and shown ("-P")
};

// The mode an option letter asks for: "-P" the public one, any other "-p".
constexpr PasswordMode PasswordModeOfOption(char letter) {
    return letter == 'P' ? PasswordMode::publicDerived : PasswordMode::given;
}
