// The interaction of the command-line tool: messages, questions and the
// password on the terminal, progress as one line redrawn in place. While it
// exists it catches the signals that cancel (terminal_signals.h). Every text
// reaches the terminal with its control characters escaped, line breaks of
// messages aside, so that no name can move the cursor or forge a line.
// Every message is worded by the tool itself, in the user's language
// (terminal_wording.h).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "archive/report/interaction.h"
#include "ui/terminal.h"
#include "ui/terminal_signals.h"
#include "ui/terminal_wording.h"

class TerminalInteraction : public Interaction {
  public:
    explicit TerminalInteraction(const Terminal& terminal = StandardTerminal());
    TerminalInteraction(const TerminalInteraction&) = delete;
    TerminalInteraction& operator=(const TerminalInteraction&) = delete;
    ~TerminalInteraction() { CloseProgress(); }

    void ShowWarning(const Message& message) override;
    void ShowInfo(const Message& message) override;
    Answer AskYesNo(const Message& question) override;
    const char* AskPassword(const Message& prompt) override;
    void BeginProgress(int decoding) override;
    void ShowStatus(const Message& status) override;
    Progress SetUpperProgress(int percent) override;
    Progress SetLowerProgress(int percent) override;

    // Ends the progress display.
    void CloseProgress();
    // Writes text (already in the terminal's encoding) to stream, with the
    // progress line out of its way: both may be one terminal. The next
    // update draws the line again.
    void WriteAboveProgress(std::FILE* stream, const std::string& text);

    // The password of the command line (code page 932), not owned; null or
    // empty means ask.
    const char* presetPassword = nullptr;
    // The typed password in code page 932, at most 255 bytes.
    char passwordBuffer[256] = {};
    // The run decodes to test only (kq5 t): nothing is written.
    bool testing = false;

  private:
    void Write(const std::string& text);
    // A driver's message as the terminal shows it, in the tool's words.
    std::string Worded(const Message& message, const char* prefix = "") const;
    void WriteLine(const std::string& shown);
    std::string ReadLine(bool& ended);
    Progress Update(int& bar, int percent);
    // Follows the run through the fields of its status lines.
    void Follow(const Message& status);
    void WriteSummary(const Message& finished);
    void Draw(bool always);
    void EraseLine();

    Terminal terminal;
    CancelSignals signals;
    WordingContext wording;
    // Between BeginProgress and CloseProgress or a cancel.
    bool progressOpen = false;
    int upper = 0;
    int lower = 0;
    // The run as its status lines tell it.
    RunKind run = RunKind::none;
    int32_t fileCount = 0;
    int32_t entry = -1;
    std::string entryName;
    long long dataBytes = 0;
    long long archiveBytes = 0;
    std::string archivePath;
    // The progress line on the screen, and when it was drawn.
    size_t drawnLength = 0;
    long long drawnAt = 0;
    bool drawnOnce = false;
};
