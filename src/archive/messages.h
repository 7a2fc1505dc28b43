// The texts that the reader, the drivers and the command entry report
// through the Interaction. The sources are UTF-8 and compiled with
// -fexec-charset=CP932, so each literal holds the exact Shift-JIS bytes the
// user sees.
#pragma once

// Format fields: the processing time in FormatElapsed form.
inline constexpr char kExtractionFinished[] = "伸長処理を終了しました。(処理時間：%s 秒)";
inline constexpr char kCreationFinished[] = "圧縮処理を終了しました。(処理時間：%s 秒)";
// Format field: the password that extraction will ask for.
inline constexpr char kExtractionPasswordNotice[] =
    "伸長時のパスワードは、\n\n%s\n\nになります。\n記録して下さい。";

// Opening an archive. Format field: the archive's path, or a size in
// FormatThousands form.
inline constexpr char kInputOpenFailed[] =
    "ファイル(%s)が入力(fopen)できません。\n処理を中止します。";
inline constexpr char kInputReadFailed[] =
    "ファイル(%s)が入力(fread)できません。\n処理を中止します。";
inline constexpr char kNotAnArchive[] =
    "ファイル(%s)はＫＱ圧縮されているファイルではありません。\n解凍処理を中止します。";
inline constexpr char kPasswordPrompt[] = "パスワードを入力して下さい。";
inline constexpr char kPasswordNotEntered[] =
    "パスワードが入力されませんでした。\n処理を中止します。";
inline constexpr char kPasswordMismatch[] = "パスワードが一致しません。\n処理を中止します。";
inline constexpr char kDecodeMemoryFailed[] =
    "解凍先のメモリ(%s byte)が確保できません。\n処理を中止します。";

// Extraction: the mode question, the status lines and the finishing texts.
inline constexpr char kFilesExist[] = "ファイル(%s file)が既に存在します。\n上書きしますか？";
inline constexpr char kAskCompare[] = "ファイルの内容と圧縮ファイルの内容を比較しますか？";
inline constexpr char kEndWithoutOutput[] = "ファイルを出力せずに終了します。";
inline constexpr char kRefusedName[] =
    "圧縮ファイル内のファイル名(%s)は出力できない名前です。\nファイルを出力せずに終了します。";
// Format fields: the entry's name, then the link on its way.
inline constexpr char kLinkOnTheWay[] =
    "圧縮ファイル内のファイル(%s)の出力先(%s)がリンクのため出力できません。\n"
    "ファイルを出力せずに終了します。";
inline constexpr char kLinkAtWrite[] =
    "ファイル(%s)の出力先(%s)がリンクのため出力できません。\n処理を中止します。";
// Format fields: the entry's name, then the level that was moved.
inline constexpr char kLevelMoved[] =
    "ファイル(%s)の出力先(%s)が処理中に移動されたため出力できません。\n処理を中止します。";
// Format fields: the entry's name, then the earlier entry that wrote that file.
inline constexpr char kSameFileTwice[] =
    "ファイル(%s)は先に出力したファイル(%s)と同じファイルになるため出力できません。\n"
    "処理を中止します。";
// Memory that ran out where no size can be named.
inline constexpr char kWorkMemoryFailed[] = "作業用のメモリが確保できません。\n処理を中止します。";
inline constexpr char kInFileStatus[] = "InFile: %s (%s byte)";
inline constexpr char kOutDirStatus[] = "OutDir: %s (%s file: %s byte)";
inline constexpr char kCompDirStatus[] = "CompDir: %s (%s file: %s byte)";
inline constexpr char kOutFileStatus[] = "OutFile(%d/%d): %s (%s byte)";
inline constexpr char kCompFileStatus[] = "CompFile(%d/%d): %s (%s byte)";
// Only the tool tests an archive.
inline constexpr char kTestFileStatus[] = "TestFile(%d/%d): %s (%s byte)";
inline constexpr char kCompareFinishedEqual[] =
    "比較処理を終了しました。\nファイルの内容と一致します。(処理時間：%s 秒)";
inline constexpr char kCompareFinishedDifferent[] =
    "比較処理を終了しました。\nファイルの内容と一致しませんでした。(処理時間：%s 秒)";
// A check record that is missing or damaged (format field: the archive's
// path), a directory or a file (format field: its name) whose CRC-32 does
// not match: the same words for extraction, compare and test.
inline constexpr char kCheckRecordDamaged[] =
    "圧縮ファイル(%s)の検査レコードがないか、壊れています。\n処理を中止します。";
// The same for a protected archive: a password whose check byte matches
// the right one's reads the record as garbage too.
inline constexpr char kCheckRecordDamagedPassword[] =
    "圧縮ファイル(%s)の検査レコードがないか、壊れています。\n"
    "パスワードが違う可能性があります。\n処理を中止します。";
inline constexpr char kDirectoryDamaged[] =
    "圧縮ファイル内のファイル一覧が壊れています。(CRC 不一致)\n処理を中止します。";
inline constexpr char kEntryDamaged[] =
    "圧縮ファイル内のファイル(%s)の内容が壊れています。(CRC 不一致)\n処理を中止します。";
// Damaged stream data, in extraction and in compare mode.
inline constexpr char kAreaExceededExtract[] =
    "入力データが異常である。\n入力データ内にエリアを超えて解凍しようとするコードがある。\nファイル"
    "を出力せずに終了します。";
inline constexpr char kAreaExceededCompare[] =
    "入力データが異常である。\n入力データ内にエリアを超えて解凍しようとするコードがある。\nファイル"
    "を比較せずに終了します。";
inline constexpr char kMissingDataExtract[] =
    "入力データが異常である。\n入力データ内に存在しないデータを示すコードがある。\nファイルを出力せ"
    "ずに終了します。";
inline constexpr char kMissingDataCompare[] =
    "入力データが異常である。\n入力データ内に存在しないデータを示すコードがある。\nファイルを比較せ"
    "ずに終了します。";
// Writing the files. Format field: a directory or the file's full name.
inline constexpr char kMkdirFailed[] =
    "ディレクトリ(%s)が作成(mkdir)できません。\n処理を中止します。";
inline constexpr char kOutputOpenFailed[] =
    "ファイル(%s)が出力(fopen)できません。\n処理を中止します。";
inline constexpr char kOutputWriteFailed[] =
    "ファイル(%s)が出力(fwrite)できません。\n処理を中止します。";
inline constexpr char kUtimeFailed[] =
    "ファイル(%s)の更新日付が設定(utime)できません。\n処理は続行します。";

// Compare with the files on disk. Format fields: the full name, then sizes,
// time texts (each ending with a line break) or an offset and the bytes.
inline constexpr char kCompareMissing[] =
    "比較ファイルの内容と圧縮ファイルの内容が不一致です。\n比較ファイル(%s)"
    "は存在しません。\n比較処理を続けますか？";
inline constexpr char kCompareSize[] =
    "比較ファイルの内容と圧縮ファイルの内容が不一致です。\n比較ファイル(%s)"
    "のサイズと圧縮ファイル内のファイルサイズ\n(%s byte, %s "
    "byte)が異なります。\n比較処理を続けますか？";
inline constexpr char kCompareTime[] =
    "比較ファイルの内容と圧縮ファイルの内容が不一致です。\n比較ファイル(%s)"
    "の更新日付が異なります。\n比較ファイル：%s圧縮ファイル：%s比較処理を続けますか？";
inline constexpr char kCompareContent[] =
    "比較ファイルの内容と圧縮ファイルの内容が不一致です。\n比較ファイル(%s)の %s byte "
    "目のデータが一致しない。\n%s\n比較処理を続けますか？";
inline constexpr char kCompareByteDetail[] = "[0x%02X] [0x%02X]";
inline constexpr char kCompareMemoryFailed[] =
    "比較用のメモリ(%s byte)が確保できません。\n処理を中止します。";

// Creation: refusals and the overwrite question. Format fields: base name
// and extension, or the output's name.
inline constexpr char kKq5InputRefused[] =
    "拡張子が '.kq5' のファイル(%s%s)は処理できません。\n拡張子を変更して下さい。";
inline constexpr char kExeInputRefused[] =
    "入力ファイル(%s%s)と同じファイルに出力できません。\nファイルの出力先を変更して下さい。";
inline constexpr char kOutputExists[] = "出力ファイル(%s)が既に存在します。\n上書きしますか？";
inline constexpr char kFileNotOutput[] = "ファイル(%s)を出力せずに終了します。";
// Format fields: the input and its total size (directory block and files).
inline constexpr char kInputTooLarge[] =
    "入力(%s)の合計サイズ(%s byte)が大きすぎるため圧縮できません。\n処理を中止します。";
// Format field: the name that does not fit.
inline constexpr char kNameTooLong[] =
    "ファイル名(%s)が長すぎるため処理できません。\n処理を中止します。";
inline constexpr char kHeaderMemoryFailed[] =
    "ヘッダ用のメモリ(%s byte)が確保できません。\n処理を中止します。";
inline constexpr char kInputStatFailed[] =
    "ファイル(%s)が入力(stat)できません。\n処理を中止します。";
// What the scan of the inputs refuses. Format fields: the path, each
// character of a name that has no faithful form written as <U+XXXX>; two
// paths and the name they would share in the archive.
inline constexpr char kNameWithoutForm[] =
    "ファイル名(%s)"
    "には圧縮ファイルに記録できない文字があるため処理できません。\n処理を中止します。";
inline constexpr char kSameArchiveName[] =
    "ファイル(%s)とファイル(%s)は圧縮ファイル内で同じ名前(%s)になるため処理できません。\n処理を中止"
    "します。";
inline constexpr char kNotARegularFile[] =
    "ファイル(%s)は通常のファイルではないため処理できません。\n処理を中止します。";
inline constexpr char kDirectoryListFailed[] =
    "ディレクトリ(%s)が入力(FindFirstFile)できません。\n処理を中止します。";
// A notice, when the request asks for it: a file whose time the archive
// cannot hold. Format fields: the file's name, the time stored instead.
inline constexpr char kTimeOutOfRange[] =
    "ファイル(%s)の更新日時は圧縮ファイルに格納できる範囲の外にあります。\n"
    "%s (UTC) として格納します。";
// A notice: names archived although Windows will refuse to extract them.
// Format fields: the first such name and how many there are.
inline constexpr char kRefusedOnWindows[] =
    "ファイル名(%s)は Windows では伸長できない名前です。(%s file)\n処理は続行します。";
// Format field: the output's name.
inline constexpr char kOutputNotARegularFile[] =
    "出力ファイル(%s)は通常のファイルではないため出力できません。\n処理を中止します。";
inline constexpr char kSourceMemoryFailed[] =
    "圧縮元のメモリ(%s byte)が確保できません。\n処理を中止します。";
// Format fields: the base directory and the name.
inline constexpr char kEntryOpenFailed[] =
    "ファイル(%s%s)が入力(fopen)できません。\n処理を中止します。";
inline constexpr char kEntryReadFailed[] =
    "ファイル(%s%s)が入力(fread)できません。\n処理を中止します。";
// A file that is not the one the scan met by the time it is read: another
// file in its place, or one grown or shrunk.
inline constexpr char kEntryChanged[] =
    "ファイル(%s%s)は読み込み中に変更されました。\n処理を中止します。";
inline constexpr char kCodeTableFailed[] =
    "入力データの偏りが大きくデータテーブルが作成できません。\n入力データを変更するか複数に分けてく"
    "ださい。\n処理を中止します。";
inline constexpr char kNotCompressible[] =
    "入力データが少ないかデータが複雑なため圧縮できませんでした。\n圧縮ファイル(%s)"
    "の\nサイズは入力データより大きくなります。ファイルを出力しますか？。";
// The same, where nobody is asked: the file is written all the same.
inline constexpr char kLargerOutputKept[] =
    "入力データが少ないかデータが複雑なため圧縮できませんでした。\n圧縮ファイル(%s)"
    "は入力データより大きくなりましたが、そのまま出力しました。";
// The creation's password entry.
inline constexpr char kPasswordConfirmPrompt[] = "確認のため、もう一度入力して下さい。";
inline constexpr char kPasswordsDiffer[] =
    "パスワードが一致しません。\nもう一度、入力し直してください。";
inline constexpr char kPasswordEntryCancelled[] =
    "パスワードが入力処理がキャンセルされました。\n処理を中止します。";
// Status lines of the creation.
inline constexpr char kInDirStatus[] = "InDir: %s (%s file: %s byte)";
inline constexpr char kInFileCountedStatus[] = "InFile(%d/%d): %s (%s byte)";
inline constexpr char kOutFileRatioStatus[] = "OutFile: %s (%s, %s byte)";
inline constexpr char kOutFileNotCompressibleStatus[] = "OutFile: %s (圧縮不可:%s, %s byte)";
