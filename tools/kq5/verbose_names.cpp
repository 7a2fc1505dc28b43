/*
 * Hooks a callback into user that prints the name of each entry taken.
 */
#include "verbose_names.h"

#include <cstdio>
#include <string>

#include "ui/terminal_encoding.h"
#include "ui/terminal_interaction.h"
#include "util/path_toolkit.h"
#include "util/printable_name.h"

void ListNamesAsTaken(TerminalInteraction& user, const Terminal& terminal) {
    const std::string encoding = terminal.encoding;
    // The encoding is copied, so the callback does not need terminal later; user is held by
    // reference.
    user.entryTaken = [&user, encoding](const char* name) {
        const std::string shown = PrintableName(NameWithSlashes(name), Printed::name);
        user.WriteAboveProgress(stdout, ToTerminalEncoding(shown, encoding) + "\n");
    };
}
