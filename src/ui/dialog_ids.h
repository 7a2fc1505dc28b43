// Resource and control ids of the two dialog templates; read by the
// resource compiler as well, so only plain definitions.
#pragma once

#define PASSWORD_DIALOG 101
#define PROGRESS_DIALOG 102

// Password dialog: the edit control and the prompt.
#define PASSWORD_EDIT 1001
#define PROMPT_TEXT 1002
// Progress window: the status line and the two bars.
#define STATUS_LINE 1002
#define UPPER_BAR 1003
#define LOWER_BAR 1004
