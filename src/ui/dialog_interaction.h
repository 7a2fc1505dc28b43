// The interaction of the command entry: Japanese message boxes with the
// caption "KQ5.DLL", the password dialog and the progress window (Windows).
// Each text is made from its message (japanese_texts.h).
#pragma once

#include <windows.h>

#include <string>

#include "archive/report/interaction.h"

class DialogInteraction : public Interaction {
  public:
    DialogInteraction() = default;
    // The progress window holds the address of progressWindow.
    DialogInteraction(const DialogInteraction&) = delete;
    DialogInteraction& operator=(const DialogInteraction&) = delete;
    ~DialogInteraction() { CloseProgress(); }

    void ShowWarning(const Message& message) override;
    void ShowInfo(const Message& message) override;
    Answer AskYesNo(const Message& question) override;
    const char* AskPassword(const Message& prompt) override;
    void BeginProgress(int decoding) override;
    void ShowStatus(const Message& status) override;
    Progress SetUpperProgress(int percent) override;
    Progress SetLowerProgress(int percent) override;

    // Destroys the progress window, if one is open.
    void CloseProgress();

    // The caller's window; the progress window is centred over it.
    HWND ownerWindow = nullptr;
    // The open progress window, null when there is none. It owns the message
    // boxes and the password dialog while it exists.
    HWND progressWindow = nullptr;
    // The password of the command line, not owned; null or empty means ask.
    const char* presetPassword = nullptr;
    // The text typed into the password dialog, at most 255 bytes.
    char passwordBuffer[256] = {};
    // The prompt of the password request in progress.
    std::string passwordPrompt;

  private:
    Progress SetBar(int id, int percent);
};
