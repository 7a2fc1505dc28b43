// The texts of the interaction's own: box and window captions, the leading
// bytes that decide which notices are shown, and what the terminal front
// says. UTF-8 sources compiled with -fexec-charset=CP932, as everywhere.
#pragma once

// Caption of every message box and of the password dialog.
inline constexpr char kBoxCaption[] = "KQ5.DLL";
// Captions of the progress window.
inline constexpr char kDecodingCaption[] = "KQ5.DLL(decoding...)";
inline constexpr char kEncodingCaption[] = "KQ5.DLL(encoding...)";

// Notices are told apart by their first bytes: the finishing messages of an
// extraction and a creation are never shown, the notice of the extraction
// password always is.
inline constexpr char kExtractionFinishedLead[] = "伸長処";
inline constexpr char kCreationFinishedLead[] = "圧縮処";
inline constexpr char kExtractionPasswordLead[] = "伸長時";

// The terminal front's own texts: what it says when it cannot ask.
inline constexpr char kTerminalAnsweredNo[] =
    "入力が端末ではないため、「いいえ」と答えました。(-y で「はい」になります)";
inline constexpr char kTerminalNoPassword[] =
    "入力が端末ではないため、パスワードを入力できません。-p でパスワードを指定して下さい。";
inline constexpr char kTerminalPasswordNotConvertible[] =
    "入力されたパスワードを Shift-JIS に変換できません。";
inline constexpr char kTerminalYesNoPrompt[] = " (y/n) ";
// What ends the tool when the work itself could not: memory that ran out
// where nobody expected it, and any other failure (format field: its text).
inline constexpr char kTerminalOutOfMemory[] = "メモリが足りません。\n処理を中止します。";
inline constexpr char kTerminalUnexpectedFailure[] =
    "予期しないエラー(%s)が起きました。\n処理を中止します。";
