// The messages that the reader, the drivers and the command entry report
// through the Interaction, by id. Each comes with its fields in a Message
// (message_parts.h); what each id uses of them is noted here. Their texts
// live in src/ui, one table per language (japanese_texts.cpp for the
// dialogs, terminal_wording.cpp for the tool), each with a row for every id.
#pragma once

#include <cstddef>

enum class MessageId {
    // numbers[0]: the processing time in milliseconds.
    ExtractionFinished,
    // numbers: the processing time in milliseconds, the files, their bytes
    // and the archive's.
    CreationFinished,
    // text: the password that extraction will ask for.
    ExtractionPasswordNotice,

    // Opening an archive. archive: its path as given; numbers[0]: a size.
    ArchiveOpenFailed,
    ArchiveReadFailed,
    NotAnArchive,
    PasswordPrompt,
    PasswordNotEntered,
    PasswordMismatch,
    DecodeMemoryFailed,

    // Extraction: the mode question and the finishing texts. numbers[0]: the
    // files that exist already.
    FilesExist,
    AskCompare,
    EndWithoutOutput,
    // paths[0]: the entry's name.
    RefusedName,
    // paths: the entry's name, then the link on its way.
    LinkOnTheWay,
    LinkAtWrite,
    // paths: the entry's name, then the level that was moved.
    LevelMoved,
    // paths: the entry's name, then the earlier entry that wrote that file.
    SameFileTwice,
    // Memory that ran out where no size can be named.
    WorkMemoryFailed,
    // numbers[0]: the processing time in milliseconds.
    CompareFinishedEqual,
    CompareFinishedDifferent,
    // A check record that is missing or damaged (archive), a directory or a
    // file (paths[0]) whose CRC-32 does not match: the same words for
    // extraction, compare and test. archive: the archive's path.
    CheckRecordDamaged,
    // The same for a protected archive: a password whose check byte matches
    // the right one's reads the record as garbage too.
    CheckRecordDamagedPassword,
    DirectoryDamaged,
    EntryDamaged,
    // Damaged stream data, in extraction and in compare mode.
    AreaExceededExtract,
    AreaExceededCompare,
    MissingDataExtract,
    MissingDataCompare,
    // Writing the files. paths[0]: a directory or the file's full name.
    MkdirFailed,
    OutputOpenFailed,
    OutputWriteFailed,
    UtimeFailed,
    // A notice: a symbolic link of the archive written as a file that holds
    // its target, where links are not made (Windows). paths[0]: the file.
    LinkWrittenAsFile,

    // Compare with the files on disk. paths[0]: the full name; numbers: the
    // sizes (disk, archive), the times (disk, archive), or the offset and the
    // bytes there (archive, disk); or the size of the memory.
    InputOpenFailed,
    InputReadFailed,
    CompareMissing,
    CompareSize,
    CompareTime,
    CompareContent,
    // A link entry where the disk has none or another target, or a link on
    // disk where the entry is a file.
    CompareLink,
    CompareMemoryFailed,

    // Creation: refusals and the overwrite question. paths[0] and text: base
    // name and extension; or paths[0]: the output's name.
    Kq5InputRefused,
    ExeInputRefused,
    OutputExists,
    FileNotOutput,
    // paths[0], numbers[0]: the input and its total size (directory block
    // and files).
    InputTooLarge,
    // paths[0]: the name that does not fit.
    NameTooLong,
    HeaderMemoryFailed,
    InputStatFailed,
    // What the scan of the inputs refuses. paths[0]: the path, each
    // character of a name that has no faithful form written as <U+XXXX>;
    // paths: two paths and the name they would share in the archive.
    NameWithoutForm,
    SameArchiveName,
    NotARegularFile,
    DirectoryListFailed,
    // A notice, when the request asks for it: a file whose time the archive
    // cannot hold. paths[0]: the file's name; text: the time stored instead.
    TimeOutOfRange,
    // A notice: names archived although Windows will refuse to extract them.
    // paths[0], numbers[0]: the first such name and how many there are.
    RefusedOnWindows,
    // paths[0]: the output's name.
    OutputNotARegularFile,
    SourceMemoryFailed,
    // paths[0]: the file's path (text: empty, the extension's place).
    EntryOpenFailed,
    EntryReadFailed,
    // A file that is not the one the scan met by the time it is read:
    // another file in its place, or one grown or shrunk.
    EntryChanged,
    CodeTableFailed,
    // paths[0]: the output's name.
    NotCompressible,
    // The same, where nobody is asked: the file is written all the same.
    LargerOutputKept,
    // The creation's password entry.
    PasswordConfirmPrompt,
    PasswordsDiffer,
    PasswordEntryCancelled,

    // Status lines. The archive's: paths[0] its file name, archive its path
    // as given; numbers: its size, its file count and the bytes of its files.
    InFileStatus,
    // paths[0]: the directory; numbers: the file count and the bytes.
    OutDirStatus,
    CompDirStatus,
    InDirStatus,
    // One file of a run (entry, entryName): paths[0] its name; numbers: its
    // number (from 1), the count and its size. Only the tool tests an archive.
    OutFileStatus,
    CompFileStatus,
    TestFileStatus,
    InFileCountedStatus,
    // paths[0]: the output's name; numbers: its size and the input's.
    OutFileRatioStatus,
    OutFileNotCompressibleStatus,

    count  // not a message: the number of ids
};

inline constexpr size_t kMessageCount = static_cast<size_t>(MessageId::count);
