// The library's own texts: the Japanese of every message, as the dialogs and
// message boxes show it. The sources are UTF-8 and compiled with
// -fexec-charset=CP932, so each literal holds the exact Shift-JIS bytes the
// user sees.
#pragma once

#include <string>

#include "archive/report/message_parts.h"

// The text of the id, its fields as "%s" or "%d".
const char* JapaneseFormat(MessageId id);

// The text with the message's fields put in: paths escaped (PrintableName),
// the archive's path as the caller gave it, numbers in the forms of
// number_format.h.
std::string JapaneseText(const Message& message);
