#include "ui/terminal_guard.h"

#include <exception>
#include <new>
#include <string>

#include "ui/messages.h"
#include "ui/terminal_encoding.h"
#include "util/number_format.h"
#include "util/printable_name.h"

namespace {

void Report(const Terminal& terminal, const std::string& text) {
    std::string shown = ToTerminalEncoding(text, terminal.encoding) + "\n";
    std::fwrite(shown.data(), 1, shown.size(), terminal.output);
    std::fflush(terminal.output);
}

}  // namespace

int RunGuarded(const Terminal& terminal, const std::function<int()>& work) {
    try {
        return work();
    } catch (const std::bad_alloc&) {
        Report(terminal, kTerminalOutOfMemory);
    } catch (const std::exception& failure) {
        Report(terminal,
               FormatText(kTerminalUnexpectedFailure, PrintableName(failure.what()).c_str()));
    } catch (...) {
        Report(terminal, FormatText(kTerminalUnexpectedFailure, "?"));
    }
    return 1;
}
