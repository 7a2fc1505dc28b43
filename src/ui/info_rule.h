// Which notices are shown, by their id.
#pragma once

#include "archive/report/messages.h"

// False for the finishing messages of an extraction or a creation; true for
// the extraction-password notice even when quiet; otherwise true unless
// quiet.
bool IsInfoShown(MessageId id, bool quiet);
