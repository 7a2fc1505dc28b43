// The one object through which the library reports, asks and shows progress.
// The base class is the silent behaviour: it shows nothing, answers every
// question with No, yields an empty password and never reports a cancellation.
// The eight operations are the only virtual members and keep this order; the
// destructor is not virtual, because nothing is ever deleted through an
// Interaction*.
#pragma once

#include <atomic>
#include <functional>

// The user's answer to a question.
enum class Answer { Yes, No };
// What a progress update tells the caller: go on, or stop because the user
// cancelled.
enum class Progress { Go, Cancel };

struct Message;

class Interaction {
  public:
    // Each front makes the text of a message from its id and fields, in its
    // own language (message_parts.h); the message lives for the call only.
    virtual void ShowWarning(const Message& message);
    virtual void ShowInfo(const Message& message);
    virtual Answer AskYesNo(const Message& question);
    // The password text, valid until the next request on the same object;
    // empty when none was entered.
    virtual const char* AskPassword(const Message& prompt);
    // decoding: nonzero for extraction and compare, 0 for creation.
    virtual void BeginProgress(int decoding);
    virtual void ShowStatus(const Message& status);
    virtual Progress SetUpperProgress(int percent);
    virtual Progress SetLowerProgress(int percent);

    // Every question is answered Yes without being asked.
    bool yesToAll = false;
    // No warnings, most notices and no progress display.
    bool quiet = false;
    // Set by the silent AskPassword: the archive asked for a password, so it
    // is one even though it cannot be opened silently.
    bool passwordAsked = false;
    // Called with the archive name ("\" separated) of each file as a driver
    // takes it: read for an archive, decoded for extraction, compare or a
    // test. Empty: nobody listens (the library's dialogs never do).
    std::function<void(const char* name)> entryTaken;
    // Raised, from any thread, when a cancel came that the next progress
    // update will report; null when none can come that way. The coder's long
    // work and its threads poll it, so that they stop before the update.
    const std::atomic<bool>* cancelFlag = nullptr;
};
