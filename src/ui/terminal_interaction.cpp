#include "ui/terminal_interaction.h"

#include <windows.h>

#include <cstring>

#include "archive/report/message_parts.h"
#include "ui/catalogue.h"
#include "ui/info_rule.h"
#include "ui/messages.h"
#include "ui/progress_line.h"
#include "ui/terminal_encoding.h"
#include "util/number_format.h"

namespace {

// What begins the tool's own messages (not its questions), as on Unix.
const char kToolPrefix[] = "kq5: ";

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

// The library's current directory, against which paths are shown as typed.
std::string CurrentDirectory() {
    char current[MAX_PATH];
    DWORD length = GetCurrentDirectoryA(MAX_PATH, current);
    if (length == 0 || length >= MAX_PATH) return "";
    std::string directory(current, length);
    if (!directory.empty() && directory.back() == '\\') directory.pop_back();
    return directory;
}

// "28.0%": the archive's size against the files'.
std::string Ratio(long long archive, long long data) {
    return data > 0 ? FormatText("%.1f%%",
                                 static_cast<double>(archive) * 100 / static_cast<double>(data))
                    : std::string("-");
}

const char* LabelOf(RunKind run) {
    switch (run) {
        case RunKind::creating:
            return Translated(N_("creating"));
        case RunKind::extracting:
            return Translated(N_("extracting"));
        case RunKind::comparing:
            return Translated(N_("comparing"));
        case RunKind::testing:
            return Translated(N_("testing"));
        case RunKind::none:
            break;
    }
    return "";
}

bool IsFileStatus(MessageId id) {
    return id == MessageId::OutFileStatus || id == MessageId::CompFileStatus ||
           id == MessageId::TestFileStatus || id == MessageId::InFileCountedStatus;
}

}  // namespace

TerminalInteraction::TerminalInteraction(const Terminal& terminal)
    : terminal(terminal), wording{CurrentDirectory(), terminal.encoding} {
    cancelFlag = &CancelFlag();
}

void TerminalInteraction::Write(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), terminal.output);
    std::fflush(terminal.output);
}

std::string TerminalInteraction::Worded(const Message& message, const char* prefix) const {
    return prefix + WordedMessage(message, wording);
}

void TerminalInteraction::WriteLine(const std::string& shown) {
    EraseLine();
    Write(shown + "\n");
}

void TerminalInteraction::ShowWarning(const Message& message) {
    if (quiet) return;
    std::string shown = Worded(message, kToolPrefix);
    // After a failure in the run: where it stopped, what was done by then.
    const std::string stopped =
        StoppedAtLine(run, message.entry, message.entryName, fileCount, wording);
    if (!stopped.empty()) shown += "\n" + stopped;
    WriteLine(shown);
}

void TerminalInteraction::ShowInfo(const Message& message) {
    WriteSummary(message);
    if (!IsInfoShown(message.id, quiet)) return;
    WriteLine(Worded(message, kToolPrefix));
}

void TerminalInteraction::WriteSummary(const Message& finished) {
    if (quiet || !terminal.outputIsTerminal) return;
    std::string line;
    const auto& f = finished.numbers;
    const std::string elapsed = ElapsedText(static_cast<uint32_t>(f[0]));
    if (finished.id == MessageId::ExtractionFinished) {
        line = FormatText(
            TranslatedPlural("extracted %s file, %s bytes (archive %s bytes, %s) in %s s",
                             "extracted %s files, %s bytes (archive %s bytes, %s) in %s s",
                             static_cast<unsigned long>(fileCount)),
            Thousands(fileCount).c_str(), Thousands(dataBytes).c_str(),
            Thousands(archiveBytes).c_str(), Ratio(archiveBytes, dataBytes).c_str(),
            elapsed.c_str());
    } else if (finished.id == MessageId::CreationFinished) {
        const long long files = f[1], bytes = f[2], archive = f[3];
        line =
            FormatText(TranslatedPlural("created %s: %s file, %s bytes into %s bytes (%s) in %s s",
                                        "created %s: %s files, %s bytes into %s bytes (%s) in %s s",
                                        static_cast<unsigned long>(files)),
                       ShownPath(archivePath, wording).c_str(), Thousands(files).c_str(),
                       Thousands(bytes).c_str(), Thousands(archive).c_str(),
                       Ratio(archive, bytes).c_str(), elapsed.c_str());
    } else {
        return;
    }
    WriteLine(line);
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

Answer TerminalInteraction::AskYesNo(const Message& question) {
    if (yesToAll) return Answer::Yes;
    // Cancelled: nobody is asked any more.
    if (CancelRequested()) return Answer::No;
    if (!terminal.inputIsTerminal) {
        // Nobody could answer: never wait for input that does not come.
        WriteLine(Worded(question));
        WriteLine(Translated(kTerminalAnsweredNo));
        return Answer::No;
    }
    EraseLine();
    Write(Worded(question));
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

const char* TerminalInteraction::AskPassword(const Message& prompt) {
    if (presetPassword && presetPassword[0]) return presetPassword;
    passwordBuffer[0] = '\0';
    if (CancelRequested()) return passwordBuffer;
    if (!terminal.inputIsTerminal) {
        WriteLine(Translated(kTerminalNoPassword));
        return passwordBuffer;
    }
    EraseLine();
    // Echo goes off before the prompt shows: what is typed once the prompt
    // is there is never flushed away.
    if (terminal.setEcho) terminal.setEcho(terminal.input, false);
    Write(Worded(prompt) + " ");
    bool ended = false;
    std::string typed = ReadLine(ended);
    if (terminal.setEcho) terminal.setEcho(terminal.input, true);
    // The typed newline was not echoed.
    Write("\n");
    // What was typed before the cancel is no password.
    if (CancelRequested()) return passwordBuffer;
    std::string password;
    if (!FromTerminalEncoding(typed, terminal.encoding, password)) {
        WriteLine(Translated(kTerminalPasswordNotConvertible));
        return passwordBuffer;
    }
    size_t length = CutLength(password, sizeof passwordBuffer - 1);
    std::memcpy(passwordBuffer, password.data(), length);
    passwordBuffer[length] = '\0';
    return passwordBuffer;
}

void TerminalInteraction::BeginProgress(int decoding) {
    CloseProgress();
    run = !decoding ? RunKind::creating : testing ? RunKind::testing : RunKind::extracting;
    entry = -1;
    entryName.clear();
    if (quiet) return;
    progressOpen = true;
    upper = lower = 0;
    drawnOnce = false;
    Draw(true);
}

void TerminalInteraction::Follow(const Message& status) {
    const MessageId id = status.id;
    const auto& n = status.numbers;
    if (id == MessageId::InFileStatus) {
        archiveBytes = n[0];
        archivePath = status.archive;
        fileCount = static_cast<int32_t>(n[1]);
        dataBytes = n[2];
    } else if (id == MessageId::InDirStatus) {
        fileCount = static_cast<int32_t>(n[0]);
        dataBytes = n[1];
    } else if (id == MessageId::OutFileRatioStatus ||
               id == MessageId::OutFileNotCompressibleStatus) {
        archivePath = status.paths[0];
    }
    if (id == MessageId::CompDirStatus || id == MessageId::CompFileStatus) {
        run = RunKind::comparing;
    }
    if (IsFileStatus(id)) {
        entry = status.entry;
        entryName = status.entryName;
        fileCount = static_cast<int32_t>(n[1]);
    }
}

// The line is made from the status line's fields, never from its text.
void TerminalInteraction::ShowStatus(const Message& status) {
    Follow(status);
    if (quiet || !progressOpen || CancelRequested()) return;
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
    // The label in code page 932, so that the line is cut by its width as one
    // text; an untranslatable label stays English.
    std::string label;
    if (!FromTerminalEncoding(LabelOf(run), terminal.encoding, label)) label = "";
    // The count once the run has told it: it never shows a total of 0.
    const std::string count =
        fileCount > 0 ? std::to_string(entry >= 0 ? entry + 1 : 0) + "/" + std::to_string(fileCount)
                      : std::string();
    const int percent = run == RunKind::creating ? upper : lower;
    std::string line =
        FormatProgressLine(label, percent, count, entryName, terminal.columns, terminal.encoding);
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
    run = RunKind::none;
}
