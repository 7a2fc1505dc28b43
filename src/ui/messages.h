// The Japanese texts of the library in one place. The sources are UTF-8 and
// compiled with -fexec-charset=CP932, so each literal holds the exact
// Shift-JIS bytes the user sees; every driver takes its texts from here.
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

// Format fields: the processing time in FormatElapsed form.
inline constexpr char kExtractionFinished[] = "伸長処理を終了しました。(処理時間：%s 秒)";
inline constexpr char kCreationFinished[] = "圧縮処理を終了しました。(処理時間：%s 秒)";
// Format field: the password that extraction will ask for.
inline constexpr char kExtractionPasswordNotice[] =
    "伸長時のパスワードは、\n\n%s\n\nになります。\n記録して下さい。";

// The terminal front's own texts: what it says when it cannot ask.
inline constexpr char kTerminalAnsweredNo[] =
    "入力が端末ではないため、「いいえ」と答えました。(-y で「はい」になります)";
inline constexpr char kTerminalNoPassword[] =
    "入力が端末ではないため、パスワードを入力できません。-p でパスワードを指定して下さい。";
inline constexpr char kTerminalPasswordNotConvertible[] =
    "入力されたパスワードを Shift-JIS に変換できません。";
inline constexpr char kTerminalYesNoPrompt[] = " (y/n) ";
