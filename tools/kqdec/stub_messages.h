// The self-extractor's own notices (Shift-JIS through -fexec-charset=CP932).
#pragma once

// Format fields: the argument; the number
// of files and the directory.
inline constexpr char kStubUsage[] =
    "引数(%s)が正しくありません。\n使い方: [-y] [-i] [-pパスワード] [出力先\\]";
inline constexpr char kStubExtracted[] = "%s 個のファイルを %s に展開しました。";
inline constexpr char kStubNothingExtracted[] = "ファイルは展開されませんでした。";
