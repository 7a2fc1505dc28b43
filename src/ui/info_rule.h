// Which notices are shown: decided by the first bytes of the Shift-JIS text.
#pragma once

// False for the finishing messages of an extraction or a creation (texts
// beginning "伸長処" or "圧縮処"); true for the extraction-password notice
// (beginning "伸長時") even when quiet; otherwise true unless quiet.
bool IsInfoShown(const char* text, bool quiet);
