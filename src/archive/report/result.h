// What an operation of the archiver came to, from the segment walk up to a
// whole command. A failure (an error, a refusal, or the user's No) has been
// reported through the interaction before it is returned; a cancel at a
// progress bar has no message. The numbers the host and the shell see for
// it are made in one place, api/outcome.h.
#pragma once

enum class [[nodiscard]] Result{done, failed, cancelled};
