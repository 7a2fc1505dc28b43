#include "ui/terminal.h"

#include "ui/terminal_echo.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <langinfo.h>
#include <locale.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#endif

namespace {

// The clocks of the system: <chrono> cannot be compiled with the code page
// 932 execution character set.
#ifdef _WIN32

long long SteadyMilliseconds() {
    return static_cast<long long>(GetTickCount());
}

std::string ConsoleEncoding() {
    UINT codePage = GetConsoleOutputCP();
    // Without a console the text stays in the ANSI code page.
    if (!codePage) codePage = GetACP();
    return codePage == CP_UTF8 ? "UTF-8" : "CP" + std::to_string(codePage);
}

// A console, not merely a character device: _isatty is true for NUL too,
// where nobody can answer.
bool IsConsole(DWORD which) {
    DWORD mode;
    return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

int ConsoleColumns() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info)) return 80;
    return info.srWindow.Right - info.srWindow.Left + 1;
}

#else

long long SteadyMilliseconds() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The codeset of the locale the environment names, read without changing the
// program's own locale; a plain ASCII locale cannot show Japanese, so UTF-8,
// which today's terminals use, stands in for it.
std::string LocaleEncoding() {
    locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    if (locale == static_cast<locale_t>(0)) return "UTF-8";
    std::string codeset = nl_langinfo_l(CODESET, locale);
    freelocale(locale);
    if (codeset.empty() || codeset == "ANSI_X3.4-1968" || codeset == "ASCII") return "UTF-8";
    return codeset;
}

int TerminalColumns(int descriptor) {
    winsize size;
    if (ioctl(descriptor, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return 80;
    return size.ws_col;
}

#endif

}  // namespace

Terminal StandardTerminal() {
    Terminal terminal;
    terminal.input = stdin;
    terminal.output = stderr;
#ifdef _WIN32
    terminal.inputIsTerminal = IsConsole(STD_INPUT_HANDLE);
    terminal.outputIsTerminal = IsConsole(STD_ERROR_HANDLE);
    terminal.encoding = ConsoleEncoding();
    terminal.columns = ConsoleColumns();
#else
    terminal.inputIsTerminal = isatty(fileno(stdin)) != 0;
    // Unbuffered, so that waiting for the terminal (WaitForInput) never
    // misses a typed byte that the stream already holds.
    if (terminal.inputIsTerminal) setvbuf(stdin, nullptr, _IONBF, 0);
    terminal.outputIsTerminal = isatty(fileno(stderr)) != 0;
    terminal.encoding = LocaleEncoding();
    terminal.columns = TerminalColumns(fileno(stderr));
#endif
    terminal.setEcho = SetTerminalEcho;
    terminal.milliseconds = SteadyMilliseconds;
    return terminal;
}
