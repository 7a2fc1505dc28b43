#include "scripted_interaction.h"

#include <algorithm>

#include "ui/japanese_texts.h"

void ScriptedInteraction::Record(const char* kind, const Message& message) {
    calls.push_back({kind, JapaneseText(message), message});
}

Answer ScriptedInteraction::AskYesNo(const Message& question) {
    if (yesToAll) return Answer::Yes;
    Record("question", question);
    if (answers.empty()) return Answer::Yes;
    Answer answer = answers.front();
    answers.pop_front();
    return answer;
}

const char* ScriptedInteraction::AskPassword(const Message& prompt) {
    Record("password", prompt);
    if (!passwords.empty()) {
        answered = passwords.front();
        passwords.pop_front();
        return answered.c_str();
    }
    return password.c_str();
}

void ScriptedInteraction::ShowStatus(const Message& status) {
    Record("status", status);
    const std::string& text = calls.back().text;
    if (!cancelAfterStatus.empty() && StartsWith(text, cancelAfterStatus))
        cancelAt = progressCalls + 1;
    if (onStatus) onStatus(text);
}

Progress ScriptedInteraction::SetUpperProgress(int percent) {
    Record("upper", std::to_string(percent));
    return ++progressCalls == cancelAt ? Progress::Cancel : Progress::Go;
}

Progress ScriptedInteraction::SetLowerProgress(int percent) {
    Record("lower", std::to_string(percent));
    if (onLower) onLower(percent);
    return ++progressCalls == cancelAt ? Progress::Cancel : Progress::Go;
}

std::vector<std::string> ScriptedInteraction::Texts(const std::string& kind) const {
    std::vector<std::string> texts;
    for (const InteractionCall& call : calls) {
        if (call.kind == kind) texts.push_back(call.text);
    }
    return texts;
}

bool ScriptedInteraction::Has(const std::string& kind, const std::string& text) const {
    std::vector<std::string> texts = Texts(kind);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

std::string TextBeforeFields(const char* format) {
    std::string text = format;
    return text.substr(0, text.find('%'));
}

bool StartsWith(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}
