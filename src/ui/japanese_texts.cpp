/*
 * Turns a message into the Japanese text shown to the user. A constant table holds, at the
 * position given by the id, a format and the list of fields that fill it. JapaneseText walks the
 * format and puts the first field in place of the first conversion, the second in place of the
 * second and so on, asking FieldText for each value. FieldText takes names and ready texts from
 * the message itself and leaves the other fields to NumberText. JapaneseFormat hands out the
 * format unfilled.
 */
#include "ui/japanese_texts.h"

#include "ui/message_text.h"
#include "util/printable_name.h"

namespace {

// One row for each id, in the order of messages.h.
constexpr MessageText kJapanese[] = {
    {MessageId::ExtractionFinished, "伸長処理を終了しました。(処理時間：%s 秒)", {Field::elapsed}},
    {MessageId::CreationFinished, "圧縮処理を終了しました。(処理時間：%s 秒)", {Field::elapsed}},
    {MessageId::ExtractionPasswordNotice,
     "伸長時のパスワードは、\n\n%s\n\nになります。\n記録して下さい。",
     {Field::text}},
    {MessageId::ArchiveOpenFailed,
     "ファイル(%s)が入力(fopen)できません。\n処理を中止します。",
     {Field::archive}},
    {MessageId::ArchiveReadFailed,
     "ファイル(%s)が入力(fread)できません。\n処理を中止します。",
     {Field::archive}},
    {MessageId::NotAnArchive,
     "ファイル(%s)はＫＱ圧縮されているファイルではありません。\n解凍処理を中止します。",
     {Field::archive}},
    {MessageId::PasswordPrompt, "パスワードを入力して下さい。", {}},
    {MessageId::PasswordNotEntered, "パスワードが入力されませんでした。\n処理を中止します。", {}},
    {MessageId::PasswordMismatch, "パスワードが一致しません。\n処理を中止します。", {}},
    {MessageId::DecodeMemoryFailed,
     "解凍先のメモリ(%s byte)が確保できません。\n処理を中止します。",
     {Field::grouped0}},
    {MessageId::FilesExist,
     "ファイル(%s file)が既に存在します。\n上書きしますか？",
     {Field::grouped0}},
    {MessageId::AskCompare, "ファイルの内容と圧縮ファイルの内容を比較しますか？", {}},
    {MessageId::EndWithoutOutput, "ファイルを出力せずに終了します。", {}},
    {MessageId::RefusedName,
     "圧縮ファイル内のファイル名(%s)は出力できない名前です。\nファイルを出力せずに終了します。",
     {Field::path0}},
    {MessageId::LinkOnTheWay,
     "圧縮ファイル内のファイル(%s)の出力先(%s)がリンクのため出力できません。\n"
     "ファイルを出力せずに終了します。",
     {Field::path0, Field::path1}},
    {MessageId::LinkAtWrite,
     "ファイル(%s)の出力先(%s)がリンクのため出力できません。\n処理を中止します。",
     {Field::path0, Field::path1}},
    {MessageId::LevelMoved,
     "ファイル(%s)の出力先(%s)が処理中に移動されたため出力できません。\n処理を中止します。",
     {Field::path0, Field::path1}},
    {MessageId::SameFileTwice,
     "ファイル(%s)は先に出力したファイル(%s)と同じファイルになるため出力できません。\n"
     "処理を中止します。",
     {Field::path0, Field::path1}},
    {MessageId::WorkMemoryFailed, "作業用のメモリが確保できません。\n処理を中止します。", {}},
    {MessageId::CompareFinishedEqual,
     "比較処理を終了しました。\nファイルの内容と一致します。(処理時間：%s 秒)",
     {Field::elapsed}},
    {MessageId::CompareFinishedDifferent,
     "比較処理を終了しました。\nファイルの内容と一致しませんでした。(処理時間：%s 秒)",
     {Field::elapsed}},
    {MessageId::CheckRecordDamaged,
     "圧縮ファイル(%s)の検査レコードがないか、壊れています。\n処理を中止します。",
     {Field::escapedArchive}},
    {MessageId::CheckRecordDamagedPassword,
     "圧縮ファイル(%s)の検査レコードがないか、壊れています。\n"
     "パスワードが違う可能性があります。\n処理を中止します。",
     {Field::escapedArchive}},
    {MessageId::DirectoryDamaged,
     "圧縮ファイル内のファイル一覧が壊れています。(CRC 不一致)\n処理を中止します。",
     {}},
    {MessageId::EntryDamaged,
     "圧縮ファイル内のファイル(%s)の内容が壊れています。(CRC 不一致)\n処理を中止します。",
     {Field::path0}},
    {MessageId::AreaExceededExtract,
     "入力データが異常である。\n入力データ内にエリアを超えて解凍しようとするコードがある。\nファイ"
     "ル"
     "を出力せずに終了します。",
     {}},
    {MessageId::AreaExceededCompare,
     "入力データが異常である。\n入力データ内にエリアを超えて解凍しようとするコードがある。\nファイ"
     "ル"
     "を比較せずに終了します。",
     {}},
    {MessageId::MissingDataExtract,
     "入力データが異常である。\n入力データ内に存在しないデータを示すコードがある。\nファイルを出力"
     "せ"
     "ずに終了します。",
     {}},
    {MessageId::MissingDataCompare,
     "入力データが異常である。\n入力データ内に存在しないデータを示すコードがある。\nファイルを比較"
     "せ"
     "ずに終了します。",
     {}},
    {MessageId::MkdirFailed,
     "ディレクトリ(%s)が作成(mkdir)できません。\n処理を中止します。",
     {Field::path0}},
    {MessageId::OutputOpenFailed,
     "ファイル(%s)が出力(fopen)できません。\n処理を中止します。",
     {Field::path0}},
    {MessageId::OutputWriteFailed,
     "ファイル(%s)が出力(fwrite)できません。\n処理を中止します。",
     {Field::path0}},
    {MessageId::UtimeFailed,
     "ファイル(%s)の更新日付が設定(utime)できません。\n処理は続行します。",
     {Field::path0}},
    {MessageId::LinkWrittenAsFile,
     "圧縮ファイル内のシンボリックリンク(%s)は、リンク先を内容とするファイルとして出力しました。",
     {Field::path0}},
    {MessageId::InputOpenFailed,
     "ファイル(%s)が入力(fopen)できません。\n処理を中止します。",
     {Field::path0}},
    {MessageId::InputReadFailed,
     "ファイル(%s)が入力(fread)できません。\n処理を中止します。",
     {Field::path0}},
    {MessageId::CompareMissing,
     "比較ファイルの内容と圧縮ファイルの内容が不一致です。\n比較ファイル(%s)"
     "は存在しません。\n比較処理を続けますか？",
     {Field::path0}},
    {MessageId::CompareSize,
     "比較ファイルの内容と圧縮ファイルの内容が不一致です。\n比較ファイル(%s)"
     "のサイズと圧縮ファイル内のファイルサイズ\n(%s byte, %s "
     "byte)が異なります。\n比較処理を続けますか？",
     {Field::path0, Field::grouped0, Field::grouped1}},
    {MessageId::CompareTime,
     "比較ファイルの内容と圧縮ファイルの内容が不一致です。\n比較ファイル(%s)"
     "の更新日付が異なります。\n比較ファイル：%s圧縮ファイル：%s比較処理を続けますか？",
     {Field::path0, Field::time0, Field::time1}},
    {MessageId::CompareContent,
     "比較ファイルの内容と圧縮ファイルの内容が不一致です。\n比較ファイル(%s)の %s byte "
     "目のデータが一致しない。\n%s\n比較処理を続けますか？",
     {Field::path0, Field::grouped0, Field::differingBytes}},
    {MessageId::CompareLink,
     "比較ファイルの内容と圧縮ファイルの内容が不一致です。\n比較ファイル(%s)"
     "のシンボリックリンクとリンク先が一致しません。\n比較処理を続けますか？",
     {Field::path0}},
    {MessageId::CompareMemoryFailed,
     "比較用のメモリ(%s byte)が確保できません。\n処理を中止します。",
     {Field::grouped0}},
    {MessageId::Kq5InputRefused,
     "拡張子が '.kq5' のファイル(%s%s)は処理できません。\n拡張子を変更して下さい。",
     {Field::path0, Field::text}},
    {MessageId::ExeInputRefused,
     "入力ファイル(%s%s)と同じファイルに出力できません。\nファイルの出力先を変更して下さい。",
     {Field::path0, Field::text}},
    {MessageId::OutputExists,
     "出力ファイル(%s)が既に存在します。\n上書きしますか？",
     {Field::path0}},
    {MessageId::FileNotOutput, "ファイル(%s)を出力せずに終了します。", {Field::path0}},
    {MessageId::InputTooLarge,
     "入力(%s)の合計サイズ(%s byte)が大きすぎるため圧縮できません。\n処理を中止します。",
     {Field::path0, Field::grouped0}},
    {MessageId::NameTooLong,
     "ファイル名(%s)が長すぎるため処理できません。\n処理を中止します。",
     {Field::path0}},
    {MessageId::HeaderMemoryFailed,
     "ヘッダ用のメモリ(%s byte)が確保できません。\n処理を中止します。",
     {Field::grouped0}},
    {MessageId::InputStatFailed,
     "ファイル(%s)が入力(stat)できません。\n処理を中止します。",
     {Field::path0}},
    {MessageId::NameWithoutForm,
     "ファイル名(%s)"
     "には圧縮ファイルに記録できない文字があるため処理できません。\n処理を中止します。",
     {Field::path0}},
    {MessageId::SameArchiveName,
     "ファイル(%s)とファイル(%s)は圧縮ファイル内で同じ名前(%s)"
     "になるため処理できません。\n処理を中止"
     "します。",
     {Field::path0, Field::path1, Field::path2}},
    {MessageId::NotARegularFile,
     "ファイル(%s)は通常のファイルではないため処理できません。\n処理を中止します。",
     {Field::path0}},
    {MessageId::DirectoryListFailed,
     "ディレクトリ(%s)が入力(FindFirstFile)できません。\n処理を中止します。",
     {Field::path0}},
    {MessageId::TimeOutOfRange,
     "ファイル(%s)の更新日時は圧縮ファイルに格納できる範囲の外にあります。\n"
     "%s (UTC) として格納します。",
     {Field::path0, Field::text}},
    {MessageId::RefusedOnWindows,
     "ファイル名(%s)は Windows では伸長できない名前です。(%s file)\n処理は続行します。",
     {Field::path0, Field::grouped0}},
    {MessageId::OutputNotARegularFile,
     "出力ファイル(%s)は通常のファイルではないため出力できません。\n処理を中止します。",
     {Field::path0}},
    {MessageId::SourceMemoryFailed,
     "圧縮元のメモリ(%s byte)が確保できません。\n処理を中止します。",
     {Field::grouped0}},
    {MessageId::EntryOpenFailed,
     "ファイル(%s%s)が入力(fopen)できません。\n処理を中止します。",
     {Field::path0, Field::text}},
    {MessageId::EntryReadFailed,
     "ファイル(%s%s)が入力(fread)できません。\n処理を中止します。",
     {Field::path0, Field::text}},
    {MessageId::EntryChanged,
     "ファイル(%s%s)は読み込み中に変更されました。\n処理を中止します。",
     {Field::path0, Field::text}},
    {MessageId::CodeTableFailed,
     "入力データの偏りが大きくデータテーブルが作成できません。\n入力データを変更するか複数に分けて"
     "く"
     "ださい。\n処理を中止します。",
     {}},
    {MessageId::NotCompressible,
     "入力データが少ないかデータが複雑なため圧縮できませんでした。\n圧縮ファイル(%s)"
     "の\nサイズは入力データより大きくなります。ファイルを出力しますか？。",
     {Field::path0}},
    {MessageId::LargerOutputKept,
     "入力データが少ないかデータが複雑なため圧縮できませんでした。\n圧縮ファイル(%s)"
     "は入力データより大きくなりましたが、そのまま出力しました。",
     {Field::path0}},
    {MessageId::PasswordConfirmPrompt, "確認のため、もう一度入力して下さい。", {}},
    {MessageId::PasswordsDiffer,
     "パスワードが一致しません。\nもう一度、入力し直してください。",
     {}},
    {MessageId::PasswordEntryCancelled,
     "パスワードが入力処理がキャンセルされました。\n処理を中止します。",
     {}},
    {MessageId::InFileStatus, "InFile: %s (%s byte)", {Field::path0, Field::grouped0}},
    {MessageId::OutDirStatus,
     "OutDir: %s (%s file: %s byte)",
     {Field::path0, Field::grouped0, Field::grouped1}},
    {MessageId::CompDirStatus,
     "CompDir: %s (%s file: %s byte)",
     {Field::path0, Field::grouped0, Field::grouped1}},
    {MessageId::InDirStatus,
     "InDir: %s (%s file: %s byte)",
     {Field::path0, Field::grouped0, Field::grouped1}},
    {MessageId::OutFileStatus,
     "OutFile(%d/%d): %s (%s byte)",
     {Field::number0, Field::number1, Field::path0, Field::grouped2}},
    {MessageId::CompFileStatus,
     "CompFile(%d/%d): %s (%s byte)",
     {Field::number0, Field::number1, Field::path0, Field::grouped2}},
    {MessageId::TestFileStatus,
     "TestFile(%d/%d): %s (%s byte)",
     {Field::number0, Field::number1, Field::path0, Field::grouped2}},
    {MessageId::InFileCountedStatus,
     "InFile(%d/%d): %s (%s byte)",
     {Field::number0, Field::number1, Field::path0, Field::grouped2}},
    {MessageId::OutFileRatioStatus,
     "OutFile: %s (%s, %s byte)",
     {Field::path0, Field::ratio, Field::grouped0}},
    {MessageId::OutFileNotCompressibleStatus,
     "OutFile: %s (圧縮不可:%s, %s byte)",
     {Field::path0, Field::ratio, Field::grouped0}},
};
// The lookups below use the numeric value of an id as the index and do not compare it with the id
// stored in the row. A row out of place would show another message's words, filled with fields
// that do not belong to them, so a new id needs its row at the same position as in the enum.
static_assert(CoversEveryId(kJapanese), "a row for each MessageId, in order");

// The value of one field as text. The field alone decides how the value is written; whether the
// format says %s or %d plays no part.
std::string FieldText(Field field, const Message& message) {
    switch (field) {
        // The distance from path0 is the index into paths: path2 gives paths[2], the third name of
        // SameArchiveName. This holds while the three enumerators stay next to each other in this
        // order.
        case Field::path0:
        case Field::path1:
        case Field::path2:
            return PrintableName(
                message.paths[static_cast<int>(field) - static_cast<int>(Field::path0)]);
        // The archive name as it stands in the message. The case below reads the same member but
        // passes it through PrintableName, so the row of a message chooses between the two forms.
        case Field::archive:
            return message.archive;
        case Field::escapedArchive:
            return PrintableName(message.archive);
        // Inserted without PrintableName, unlike the paths. Several rows set it directly after
        // path0 ("%s%s"), so it continues the name with nothing in between.
        case Field::text:
            return message.text;
        // Elapsed time, counts, sizes, dates, the ratio and the differing bytes come here. A new
        // kind of field does too, unless it gets a case above.
        default:
            return NumberText(field, message);
    }
}

}  // namespace

// The result points into the constant table: it stays valid for the whole run and is not the
// caller's to free. Its conversions are still in it. The id must be one of the enumerators, since
// the index is not checked.
const char* JapaneseFormat(MessageId id) {
    return kJapanese[static_cast<size_t>(id)].text;
}

// For OutFileStatus the format is "OutFile(%d/%d): %s (%s byte)" and the fields are number0,
// number1, path0 and grouped2. If FieldText yields 2, 5, a.txt and 1,024 for them, the result is
// "OutFile(2/5): a.txt (1,024 byte)". The string is returned by value, so a caller that passes its
// c_str() on must use it within the same expression or keep the string, as AskPassword does with
// its prompt.
std::string JapaneseText(const Message& message) {
    const MessageText& row = kJapanese[static_cast<size_t>(message.id)];
    std::string text;
    // Index of the field for the next conversion; it moves on only when a conversion is replaced.
    size_t next = 0;
    // Goes byte by byte, which does not split a Japanese character wrongly: in UTF-8 and Shift-JIS
    // alike, the byte of '%' does not occur inside a multibyte character.
    for (const char* at = row.text; *at; ++at) {
        // The texts hold no conversions but %s and %d.
        const bool conversion = at[0] == '%' && (at[1] == 's' || at[1] == 'd');
        // The bound is tested before the field is read, because a row may use every place of its
        // list. Once the list is used up or none is met, next stays put and the remaining
        // conversions appear in the text as written. Fields beyond the last conversion are
        // ignored.
        if (conversion && next < std::size(row.fields) && row.fields[next] != Field::none) {
            // The value goes straight to the result and is not scanned again, so a file name that
            // contains %s neither takes a field nor shifts the later ones.
            text += FieldText(row.fields[next++], message);
            // Steps from the '%' to its letter, and the loop's own step then passes the letter.
            // Without this the s or d would follow the inserted value.
            ++at;
        } else {
            // Also taken by a '%' before another character, including one at the very end, where
            // at[1] is the terminating zero.
            text += *at;
        }
    }
    return text;
}
