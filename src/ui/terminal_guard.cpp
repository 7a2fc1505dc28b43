#include "ui/terminal_guard.h"

#include <exception>
#include <new>
#include <string>

#include "ui/catalogue.h"
#include "ui/messages.h"
#include "ui/terminal_encoding.h"
#include "util/number_format.h"
#include "util/printable_name.h"

namespace {

// The text is in the terminal's encoding already (the catalogue's).
void Report(const Terminal& terminal, const std::string& text) {
    std::string shown = text + "\n";
    std::fwrite(shown.data(), 1, shown.size(), terminal.output);
    std::fflush(terminal.output);
}

// A text of the library's as the terminal shows it.
std::string Shown(const char* text, const Terminal& terminal) {
    return ToTerminalEncoding(PrintableName(text), terminal.encoding);
}

}  // namespace

int RunGuarded(const Terminal& terminal, const std::function<int()>& work) {
    try {
        return work();
    } catch (const std::bad_alloc&) {
        Report(terminal, Translated(kTerminalOutOfMemory));
    } catch (const std::exception& failure) {
        Report(terminal, FormatText(Translated(kTerminalUnexpectedFailure),
                                    Shown(failure.what(), terminal).c_str()));
    } catch (...) {
        Report(terminal, FormatText(Translated(kTerminalUnexpectedFailure), "?"));
    }
    return 1;
}
