// The texts of the interaction's own: box and window captions, and what the
// terminal front says. UTF-8 sources compiled with -fexec-charset=CP932, as
// everywhere.
#pragma once

#include "ui/catalogue.h"

// Caption of every message box and of the password dialog.
inline constexpr char kBoxCaption[] = "KQ5.DLL";
// Captions of the progress window.
inline constexpr char kDecodingCaption[] = "KQ5.DLL(decoding...)";
inline constexpr char kEncodingCaption[] = "KQ5.DLL(encoding...)";

// The terminal front's own texts, the message ids of the tool's catalogue
// (catalogue.h): what it says when it cannot ask.
inline constexpr char kTerminalAnsweredNo[] =
    N_("The input is no terminal: the answer is No. (-y answers Yes)");
inline constexpr char kTerminalNoPassword[] =
    N_("The input is no terminal: no password can be typed. Give it with -p.");
inline constexpr char kTerminalPasswordNotConvertible[] =
    N_("The password typed has no Shift-JIS form.");
inline constexpr char kTerminalYesNoPrompt[] = " (y/n) ";
// What ends the tool when the work itself could not: memory that ran out
// where nobody expected it, and any other failure (format field: its text).
inline constexpr char kTerminalOutOfMemory[] = N_("kq5: out of memory; nothing more was done");
inline constexpr char kTerminalUnexpectedFailure[] =
    N_("kq5: unexpected failure (%s); nothing more was done");
