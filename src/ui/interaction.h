// The one object through which the library reports, asks and shows progress.
// The base class is the silent behaviour: it shows nothing, answers every
// question with No, yields an empty password and never reports a cancellation.
// The eight operations are the only virtual members and keep this order; the
// destructor is not virtual, because nothing is ever deleted through an
// Interaction*.
#pragma once

class Interaction {
  public:
    virtual void ShowWarning(const char* text);
    virtual void ShowInfo(const char* text);
    // 0 for Yes, 1 for No.
    virtual int AskYesNo(const char* text);
    // The password text, valid until the next request on the same object;
    // empty when none was entered.
    virtual const char* AskPassword(const char* prompt);
    // decoding: nonzero for extraction and compare, 0 for creation.
    virtual void BeginProgress(int decoding);
    virtual void ShowStatus(const char* text);
    // 0 go on, 1 the user cancelled.
    virtual int SetUpperProgress(int percent);
    virtual int SetLowerProgress(int percent);

    // Every question is answered Yes without being asked.
    bool yesToAll = false;
    // No warnings, most notices and no progress display; the silent class also
    // sets it to mark that a password was asked for.
    bool quiet = false;
};
