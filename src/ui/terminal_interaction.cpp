#include "ui/terminal_interaction.h"

#include <windows.h>

#include <cstring>

#include "archive/message_parts.h"
#include "archive/messages.h"
#include "ui/catalogue.h"
#include "ui/info_rule.h"
#include "ui/messages.h"
#include "ui/progress_line.h"
#include "ui/terminal_encoding.h"
#include "util/number_format.h"
#include "util/printable_name.h"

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

// A count or size field ("1,234") as a number.
long long Number(const MessageField& field) {
    std::string digits;
    for (char c : field.text) {
        if (c >= '0' && c <= '9') digits += c;
    }
    return digits.empty() ? 0 : std::stoll(digits);
}

// "28.0%": the archive's size against the files'.
std::string Ratio(long long archive, long long data) {
    return data > 0 ? FormatText("%.1f%%",
                                 static_cast<double>(archive) * 100 / static_cast<double>(data))
                    : std::string("-");
}

// The tool's own prompts for the drivers' password requests.
const char* PromptFor(const char* prompt) {
    if (std::strcmp(prompt, kPasswordPrompt) == 0) return Translated(N_("Password:"));
    if (std::strcmp(prompt, kPasswordConfirmPrompt) == 0) return Translated(N_("Password again:"));
    return nullptr;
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

bool IsFileStatus(const char* format) {
    return format == kOutFileStatus || format == kCompFileStatus || format == kTestFileStatus ||
           format == kInFileCountedStatus;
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

std::string TerminalInteraction::Message(const char* text, const char* prefix) const {
    if (parts) {
        std::string worded = WordedMessage(*parts, wording);
        if (!worded.empty()) return prefix + worded;
    }
    return Shown(text);
}

void TerminalInteraction::WriteLine(const std::string& shown) {
    EraseLine();
    Write(shown + "\n");
}

void TerminalInteraction::ShowWarning(const char* text) {
    if (quiet) return;
    std::string shown = Message(text, kToolPrefix);
    if (parts) {
        // After a failure in the run: where it stopped, what was done by then.
        const std::string stopped =
            StoppedAtLine(run, parts->entry, parts->entryName, fileCount, wording);
        if (!stopped.empty()) shown += "\n" + stopped;
    }
    WriteLine(shown);
}

void TerminalInteraction::ShowInfo(const char* text) {
    if (parts) WriteSummary(*parts);
    if (!IsInfoShown(text, quiet)) return;
    WriteLine(Message(text, kToolPrefix));
}

void TerminalInteraction::WriteSummary(const MessageParts& finished) {
    if (quiet || !terminal.outputIsTerminal) return;
    std::string line;
    const auto& f = finished.fields;
    if (finished.format == kExtractionFinished && f.size() == 1) {
        line = FormatText(
            TranslatedPlural("extracted %s file, %s bytes (archive %s bytes, %s) in %s s",
                             "extracted %s files, %s bytes (archive %s bytes, %s) in %s s",
                             static_cast<unsigned long>(fileCount)),
            Thousands(fileCount).c_str(), Thousands(dataBytes).c_str(),
            Thousands(archiveBytes).c_str(), Ratio(archiveBytes, dataBytes).c_str(),
            f[0].text.c_str());
    } else if (finished.format == kCreationFinished && f.size() == 4) {
        const long long files = Number(f[1]), bytes = Number(f[2]), archive = Number(f[3]);
        line =
            FormatText(TranslatedPlural("created %s: %s file, %s bytes into %s bytes (%s) in %s s",
                                        "created %s: %s files, %s bytes into %s bytes (%s) in %s s",
                                        static_cast<unsigned long>(files)),
                       ShownPath(archivePath, wording).c_str(), Thousands(files).c_str(),
                       Thousands(bytes).c_str(), Thousands(archive).c_str(),
                       Ratio(archive, bytes).c_str(), f[0].text.c_str());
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

Answer TerminalInteraction::AskYesNo(const char* text) {
    if (yesToAll) return Answer::Yes;
    // Cancelled: nobody is asked any more.
    if (CancelRequested()) return Answer::No;
    if (!terminal.inputIsTerminal) {
        // Nobody could answer: never wait for input that does not come.
        WriteLine(Message(text));
        WriteLine(Translated(kTerminalAnsweredNo));
        return Answer::No;
    }
    EraseLine();
    Write(Message(text));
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
        WriteLine(Translated(kTerminalNoPassword));
        return passwordBuffer;
    }
    EraseLine();
    // Echo goes off before the prompt shows: what is typed once the prompt
    // is there is never flushed away.
    if (terminal.setEcho) terminal.setEcho(terminal.input, false);
    const char* own = PromptFor(prompt);
    Write((own ? std::string(own) : Shown(prompt)) + " ");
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

void TerminalInteraction::Follow(const MessageParts& status) {
    const auto& f = status.fields;
    if (status.format == kInFileStatus && f.size() == 5) {
        archiveBytes = Number(f[1]);
        archivePath = f[2].text;
        fileCount = static_cast<int32_t>(Number(f[3]));
        dataBytes = Number(f[4]);
    } else if (status.format == kInDirStatus && f.size() == 3) {
        fileCount = static_cast<int32_t>(Number(f[1]));
        dataBytes = Number(f[2]);
    } else if ((status.format == kOutFileRatioStatus ||
                status.format == kOutFileNotCompressibleStatus) &&
               !f.empty()) {
        archivePath = f[0].text;
    }
    if (status.format == kCompDirStatus || status.format == kCompFileStatus) {
        run = RunKind::comparing;
    }
    if (IsFileStatus(status.format) && f.size() == 4) {
        entry = status.entry;
        entryName = status.entryName;
        fileCount = static_cast<int32_t>(Number(f[1]));
    }
}

// The status text is the dialog's; the line is made from the parts.
void TerminalInteraction::ShowStatus(const char*) {
    if (parts) Follow(*parts);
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
