// The kq5 tool's own messages, beside those of the drivers (which come
// through the interaction): the catalogue they come from, and one way out to
// standard error. Each text is an English message id of the catalogue, with
// "%s" for each field.
#pragma once

#include <string>

// Takes the catalogue from share/locale beside the program's bin/, where
// the build and the package put it.
void OpenToolCatalogue();

// The text in the user's language with its fields put in, in order; the
// fields are in the terminal's encoding already.
std::string Worded(const char* english, const std::string& first = {},
                   const std::string& second = {});

// "kq5: TEXT" on standard error: a text worded already, or one of the
// catalogue with its fields.
void Complain(const std::string& text);
inline void Complain(const char* english, const std::string& first = {},
                     const std::string& second = {}) {
    Complain(Worded(english, first, second));
}

// Why the current directory cannot serve: gone (the system's reason), or a
// name that has no Shift-JIS form.
std::string CurrentDirectoryTrouble();
