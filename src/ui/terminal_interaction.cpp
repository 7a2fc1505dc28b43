#include "ui/terminal_interaction.h"

#include <windows.h>

#include <cstring>

#include "ui/info_rule.h"
#include "ui/messages.h"
#include "ui/progress_line.h"
#include "ui/terminal_encoding.h"
#include "util/printable_name.h"

namespace {

// At most 10 redraws a second.
const long long kRedrawInterval = 100;
// Longer answers are read to their end and cut.
const size_t kLineLimit = 4096;

// At most limit bytes, never half of a two-byte character.
size_t CutLength(const std::string& text, size_t limit) {
    size_t length = 0;
    while (length < text.size()) {
        size_t next = length + (IsDBCSLeadByte(static_cast<BYTE>(text[length])) ? 2 : 1);
        if (next > limit || next > text.size()) break;
        length = next;
    }
    return length;
}

}  // namespace

TerminalInteraction::TerminalInteraction(const Terminal& terminal) : terminal(terminal) {}

void TerminalInteraction::Write(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), terminal.output);
    std::fflush(terminal.output);
}

std::string TerminalInteraction::Shown(const std::string& text) const {
    std::string shown;
    for (size_t start = 0;;) {
        size_t end = text.find('\n', start);
        shown += PrintableName(text.substr(start, end - start));
        if (end == std::string::npos) break;
        shown += '\n';
        start = end + 1;
    }
    return ToTerminalEncoding(shown, terminal.encoding);
}

void TerminalInteraction::WriteLine(const char* text) {
    EraseLine();
    Write(Shown(text) + "\n");
}

void TerminalInteraction::ShowWarning(const char* text) {
    if (quiet) return;
    WriteLine(text);
}

void TerminalInteraction::ShowInfo(const char* text) {
    if (!IsInfoShown(text, quiet)) return;
    WriteLine(text);
}

std::string TerminalInteraction::ReadLine(bool& ended) {
    std::string line;
    ended = false;
    for (;;) {
        // A cancel ends the line as the end of the input does.
        int c = WaitForInput(terminal.input) ? std::getc(terminal.input) : EOF;
        if (c == EOF) {
            ended = true;
            break;
        }
        if (c == '\n') break;
        if (line.size() < kLineLimit) line += static_cast<char>(c);
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

Answer TerminalInteraction::AskYesNo(const char* text) {
    if (yesToAll) return Answer::Yes;
    // Cancelled: nobody is asked any more.
    if (CancelRequested()) return Answer::No;
    if (!terminal.inputIsTerminal) {
        // Nobody could answer: never wait for input that does not come.
        WriteLine(text);
        WriteLine(kTerminalAnsweredNo);
        return Answer::No;
    }
    EraseLine();
    Write(Shown(text));
    for (;;) {
        Write(kTerminalYesNoPrompt);
        bool ended = false;
        std::string answer = ReadLine(ended);
        if (CancelRequested()) {
            Write("\n");
            return Answer::No;
        }
        if (answer == "y" || answer == "Y" || answer == "yes" || answer == "Yes")
            return Answer::Yes;
        if (answer == "n" || answer == "N" || answer == "no" || answer == "No") return Answer::No;
        if (ended) {
            Write("\n");
            return Answer::No;
        }
    }
}

const char* TerminalInteraction::AskPassword(const char* prompt) {
    if (presetPassword && presetPassword[0]) return presetPassword;
    passwordBuffer[0] = '\0';
    if (CancelRequested()) return passwordBuffer;
    if (!terminal.inputIsTerminal) {
        WriteLine(kTerminalNoPassword);
        return passwordBuffer;
    }
    EraseLine();
    // Echo goes off before the prompt shows: what is typed once the prompt
    // is there is never flushed away.
    if (terminal.setEcho) terminal.setEcho(terminal.input, false);
    Write(Shown(prompt) + " ");
    bool ended = false;
    std::string typed = ReadLine(ended);
    if (terminal.setEcho) terminal.setEcho(terminal.input, true);
    // The typed newline was not echoed.
    Write("\n");
    // What was typed before the cancel is no password.
    if (CancelRequested()) return passwordBuffer;
    std::string password;
    if (!FromTerminalEncoding(typed, terminal.encoding, password)) {
        WriteLine(kTerminalPasswordNotConvertible);
        return passwordBuffer;
    }
    size_t length = CutLength(password, sizeof passwordBuffer - 1);
    std::memcpy(passwordBuffer, password.data(), length);
    passwordBuffer[length] = '\0';
    return passwordBuffer;
}

void TerminalInteraction::BeginProgress(int) {
    CloseProgress();
    if (quiet) return;
    progressOpen = true;
    upper = lower = 0;
    status.clear();
    drawnOnce = false;
    Draw(true);
}

void TerminalInteraction::ShowStatus(const char* text) {
    if (quiet || !progressOpen || CancelRequested()) return;
    status = text;
    Draw(false);
}

Progress TerminalInteraction::SetUpperProgress(int percent) {
    return Update(upper, percent);
}

Progress TerminalInteraction::SetLowerProgress(int percent) {
    return Update(lower, percent);
}

Progress TerminalInteraction::Update(int& bar, int percent) {
    // Also under quiet, and also when the signal came before the progress
    // began (while scanning, asking or writing).
    if (CancelRequested()) {
        // The cancelled display goes, as the progress window does.
        EraseLine();
        progressOpen = false;
        return Progress::Cancel;
    }
    if (quiet) return Progress::Go;
    if (!progressOpen) return Progress::Cancel;
    bar = percent;
    Draw(false);
    return Progress::Go;
}

void TerminalInteraction::Draw(bool always) {
    if (!terminal.outputIsTerminal) return;
    long long now = terminal.milliseconds ? terminal.milliseconds() : 0;
    // A clock that went back (the system tick wraps) allows a redraw.
    if (!always && drawnOnce && now >= drawnAt && now - drawnAt < kRedrawInterval) return;
    std::string line = FormatProgressLine(upper, lower, status, terminal.columns);
    std::string shown = ToTerminalEncoding(line, terminal.encoding);
    // Spaces cover what is left of a longer line drawn before.
    size_t width = line.size();
    if (width < drawnLength) shown.append(drawnLength - width, ' ');
    Write("\r" + shown);
    drawnLength = width;
    drawnAt = now;
    drawnOnce = true;
}

void TerminalInteraction::EraseLine() {
    if (!drawnLength) return;
    std::string blank(drawnLength + 2, ' ');
    blank.front() = blank.back() = '\r';
    Write(blank);
    drawnLength = 0;
    // The next update draws the line again at once.
    drawnOnce = false;
}

void TerminalInteraction::WriteAboveProgress(std::FILE* stream, const std::string& text) {
    EraseLine();
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

void TerminalInteraction::CloseProgress() {
    EraseLine();
    progressOpen = false;
}
