// An Interaction that records every call and answers from a script, so that
// tests see each message, question and progress report in order: its
// Japanese text as the dialogs show it, and the message itself.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "archive/report/interaction.h"
#include "archive/report/message_parts.h"

struct InteractionCall {
    std::string
        kind;  // "warning", "info", "question", "password", "begin", "status", "upper", "lower"
    std::string text;  // the text, or the number of a progress call
    Message message;   // the message shown or asked; Message{} for progress calls
};

class ScriptedInteraction : public Interaction {
  public:
    void ShowWarning(const Message& message) override { Record("warning", message); }
    void ShowInfo(const Message& message) override { Record("info", message); }
    Answer AskYesNo(const Message& question) override;
    const char* AskPassword(const Message& prompt) override;
    void BeginProgress(int decoding) override { Record("begin", std::to_string(decoding)); }
    void ShowStatus(const Message& status) override;
    Progress SetUpperProgress(int percent) override;
    Progress SetLowerProgress(int percent) override;

    // Answers to the questions in order; Yes when none is left, and Yes
    // without asking under yesToAll.
    std::deque<Answer> answers;
    // Answers to the password requests in order; then password every time.
    std::deque<std::string> passwords;
    std::string password;
    // Called with every status line as it is shown.
    std::function<void(const std::string&)> onStatus;
    // Called with every lower progress update before it is answered.
    std::function<void(int)> onLower;
    // The progress update (counted from 1) that reports a cancellation; 0 never.
    int cancelAt = 0;
    // When not empty: a status line that begins with this text sets cancelAt
    // to the next update, as a cancel that comes right then would.
    std::string cancelAfterStatus;

    std::vector<InteractionCall> calls;
    // The calls of one kind, texts only.
    std::vector<std::string> Texts(const std::string& kind) const;
    // Whether some call of the kind has exactly this text.
    bool Has(const std::string& kind, const std::string& text) const;

  private:
    void Record(const char* kind, const std::string& text) { calls.push_back({kind, text, {}}); }
    void Record(const char* kind, const Message& message);
    int progressCalls = 0;
    std::string answered;
};

// The text of a message format up to its first field, to match a message
// whose fields (a time, say) vary.
std::string TextBeforeFields(const char* format);
bool StartsWith(const std::string& text, const std::string& start);
