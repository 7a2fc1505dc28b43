// The dialogs' texts made from a message's fields: each kind of field in
// the form the library has always shown.
#include "ui/japanese_texts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(JapaneseTexts, FieldsTakeTheirFormsInOrder) {
    struct Case {
        Message message;
        std::string text;
    } cases[] = {
        // An archive's path as the caller gave it; the other paths and the
        // path of the check record's notice escaped.
        {{.id = MessageId::NotAnArchive, .archive = "a\x01.kq5"},
         "ファイル(a\x01.kq5)はＫＱ圧縮されているファイルではありません。\n解凍処理を中止します。"},
        {{.id = MessageId::CheckRecordDamaged, .archive = "a\x01.kq5"},
         "圧縮ファイル(a\\001.kq5)の検査レコードがないか、壊れています。\n処理を中止します。"},
        {{.id = MessageId::SameArchiveName, .paths = {"x\\a", "y\\a", "a\x1b"}},
         "ファイル(x\\a)とファイル(y\\a)は圧縮ファイル内で同じ名前(a\\033)"
         "になるため処理できません。"
         "\n処理を中止します。"},
        // Base name and extension.
        {{.id = MessageId::Kq5InputRefused, .paths = {"in"}, .text = ".kq5"},
         "拡張子が '.kq5' のファイル(in.kq5)は処理できません。\n拡張子を変更して下さい。"},
        // Numbers grouped, the counts of a status line as they are.
        {{.id = MessageId::CompareSize, .paths = {"f"}, .numbers = {1234567, 12}},
         "比較ファイルの内容と圧縮ファイルの内容が不一致です。\n比較ファイル(f)"
         "のサイズと圧縮ファイル内のファ"
         "イルサイズ\n(1,234,567 byte, 12 byte)が異なります。\n比較処理を続けますか？"},
        {{.id = MessageId::OutFileStatus, .paths = {"t\\b"}, .numbers = {1002, 1003, 4096}},
         "OutFile(1002/1003): t\\b (4,096 byte)"},
        {{.id = MessageId::InDirStatus, .paths = {"in"}, .numbers = {3, 10}},
         "InDir: in (3 file: 10 byte)"},
        // The differing bytes, the archive's first.
        {{.id = MessageId::CompareContent, .paths = {"f"}, .numbers = {1000, 0x0a, 0xff}},
         "比較ファイルの内容と圧縮ファイルの内容が不一致です。\n比較ファイル(f)の 1,000 byte "
         "目のデータが一致しない。\n[0x0A] [0xFF]\n比較処理を続けますか？"},
        // The ratio of the archive to its input, also of an empty input.
        {{.id = MessageId::OutFileRatioStatus, .paths = {"a.kq5"}, .numbers = {281, 1000}},
         "OutFile: a.kq5 (28.1%, 281 byte)"},
        {{.id = MessageId::OutFileNotCompressibleStatus, .paths = {"a.kq5"}, .numbers = {20, 0}},
         "OutFile: a.kq5 (圧縮不可:0.0%, 20 byte)"},
        // The processing time, and the password as it is.
        {{.id = MessageId::CreationFinished, .numbers = {75010, 1, 2, 3}},
         "圧縮処理を終了しました。(処理時間：75.01 秒)"},
        {{.id = MessageId::ExtractionPasswordNotice, .text = "AB-CD"},
         "伸長時のパスワードは、\n\nAB-CD\n\nになります。\n記録して下さい。"},
        // A field the message does not have is empty; the text stays whole.
        {{.id = MessageId::EntryChanged, .paths = {"in\\a"}},
         "ファイル(in\\a)は読み込み中に変更されました。\n処理を中止します。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(JapaneseFormat(c.message.id));
        EXPECT_EQ(c.text, JapaneseText(c.message));
    }
}

}  // namespace
