/*
 * Turns a message's id and fields into the line the terminal shows, in the user's language. A
 * constant table gives each id an English format and the fields for its %s places; WordedMessage
 * picks the row, words each field with FieldText, joins them in Filled and adds the reason of a
 * failure. StoppedAtLine builds its line from the state of the run instead, but through the same
 * Filled and ShownPath. Nothing is kept between calls: the current directory and the encoding come
 * in with the context.
 */
#include "ui/terminal_wording.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "archive/report/message_parts.h"
#include "ui/catalogue.h"
#include "ui/message_text.h"
#include "ui/terminal_encoding.h"
#include "util/path_toolkit.h"
#include "util/printable_name.h"

namespace {

// One row for each id, in the order of messages.h; the texts are the
// catalogue's message ids. Fields beyond the Japanese text's where the
// message carries more (messages.h says which).
constexpr MessageText kEnglish[] = {
    {MessageId::ExtractionFinished, N_("extraction finished (%s s)"), {Field::elapsed}},
    {MessageId::CreationFinished, N_("creation finished (%s s)"), {Field::elapsed}},
    {MessageId::ExtractionPasswordNotice,
     N_("The password for extracting this archive is\n\n%s\n\nKeep it."),
     {Field::text}},
    {MessageId::ArchiveOpenFailed, N_("cannot open %s for reading"), {Field::archive}},
    {MessageId::ArchiveReadFailed, N_("cannot read %s"), {Field::archive}},
    {MessageId::NotAnArchive, N_("%s is not a KQ5 archive"), {Field::archive}},
    {MessageId::PasswordPrompt, N_("Password:"), {}},
    {MessageId::PasswordNotEntered, N_("no password was entered; nothing was done"), {}},
    {MessageId::PasswordMismatch, N_("the password is wrong; nothing was done"), {}},
    {MessageId::DecodeMemoryFailed,
     N_("out of memory: %s bytes needed for decoding"),
     {Field::grouped0}},
    {MessageId::FilesExist,
     N_("%s of the files exist already. Overwrite them?"),
     {Field::grouped0}},
    {MessageId::AskCompare, N_("Compare the archive with the files there instead?"), {}},
    {MessageId::EndWithoutOutput, N_("nothing was written"), {}},
    {MessageId::RefusedName,
     N_("the archive holds the name %s, which cannot be written here; "
        "nothing was written"),
     {Field::path0}},
    {MessageId::LinkOnTheWay,
     N_("the way to %s passes through the link %s; nothing was written"),
     {Field::path0, Field::path1}},
    {MessageId::LinkAtWrite, N_("cannot write %s: %s is a link"), {Field::path0, Field::path1}},
    {MessageId::LevelMoved,
     N_("cannot write %s: %s was moved while it was written"),
     {Field::path0, Field::path1}},
    {MessageId::SameFileTwice,
     N_("cannot write %s: it is the same file as %s, written before"),
     {Field::path0, Field::path1}},
    {MessageId::WorkMemoryFailed, N_("out of memory"), {}},
    {MessageId::CompareFinishedEqual,
     N_("The files are the same as in the archive (%s s)."),
     {Field::elapsed}},
    {MessageId::CompareFinishedDifferent,
     N_("The files differ from the archive (%s s)."),
     {Field::elapsed}},
    {MessageId::CheckRecordDamaged,
     N_("%s: the check record is missing or damaged"),
     {Field::archive}},
    {MessageId::CheckRecordDamagedPassword,
     N_("%s: the check record is missing or damaged; the password may be wrong"),
     {Field::archive}},
    {MessageId::DirectoryDamaged,
     N_("%s is damaged: its list of files does not match its CRC-32"),
     {Field::archive}},
    {MessageId::EntryDamaged,
     N_("the contents of %s in %s are damaged: they do not match their CRC-32"),
     {Field::path0, Field::archive}},
    {MessageId::AreaExceededExtract,
     N_("%s is damaged: a code refers beyond the data"),
     {Field::archive}},
    {MessageId::AreaExceededCompare,
     N_("%s is damaged: a code refers beyond the data"),
     {Field::archive}},
    {MessageId::MissingDataExtract,
     N_("%s is damaged: a code refers to data that is not there"),
     {Field::archive}},
    {MessageId::MissingDataCompare,
     N_("%s is damaged: a code refers to data that is not there"),
     {Field::archive}},
    {MessageId::MkdirFailed, N_("cannot create the directory %s"), {Field::path0}},
    {MessageId::OutputOpenFailed, N_("cannot open %s for writing"), {Field::path0}},
    {MessageId::OutputWriteFailed, N_("cannot write %s"), {Field::path0}},
    {MessageId::UtimeFailed,
     N_("cannot set the modification time of %s; going on"),
     {Field::path0}},
    {MessageId::LinkWrittenAsFile,
     N_("%s: a symbolic link, written as a file that holds its target"),
     {Field::path0}},
    {MessageId::InputOpenFailed, N_("cannot open %s for reading"), {Field::path0}},
    {MessageId::InputReadFailed, N_("cannot read %s"), {Field::path0}},
    {MessageId::CompareMissing,
     N_("%s differs: it does not exist. Go on comparing?"),
     {Field::path0}},
    {MessageId::CompareSize,
     N_("%s differs: %s bytes on disk, %s bytes in the archive. Go on comparing?"),
     {Field::path0, Field::grouped0, Field::grouped1}},
    {MessageId::CompareTime,
     N_("%s differs: its modification time is another.\n"
        "on disk:    %sin archive: %sGo on comparing?"),
     {Field::path0, Field::time0, Field::time1}},
    {MessageId::CompareContent,
     N_("%s differs at byte %s: %s (archive, disk). Go on comparing?"),
     {Field::path0, Field::grouped0, Field::differingBytes}},
    {MessageId::CompareLink,
     N_("%s differs: not the same symbolic link. Go on comparing?"),
     {Field::path0}},
    {MessageId::CompareMemoryFailed,
     N_("out of memory: %s bytes needed for comparing"),
     {Field::grouped0}},
    {MessageId::Kq5InputRefused,
     N_("cannot archive %s%s: its extension is .kq5; rename it"),
     {Field::path0, Field::text}},
    {MessageId::ExeInputRefused,
     N_("cannot write the archive over its input %s%s; "
        "choose another output"),
     {Field::path0, Field::text}},
    {MessageId::OutputExists, N_("%s exists already. Overwrite it?"), {Field::path0}},
    {MessageId::FileNotOutput, N_("%s was not written"), {Field::path0}},
    {MessageId::InputTooLarge,
     N_("cannot archive %s: %s bytes in all are too many"),
     {Field::path0, Field::grouped0}},
    {MessageId::NameTooLong, N_("the name %s is too long"), {Field::path0}},
    {MessageId::HeaderMemoryFailed,
     N_("out of memory: %s bytes needed for the list of files"),
     {Field::grouped0}},
    {MessageId::InputStatFailed, N_("cannot look up %s"), {Field::path0}},
    {MessageId::NameWithoutForm,
     N_("cannot archive %s: its name has characters without a "
        "Shift-JIS form"),
     {Field::path0}},
    {MessageId::SameArchiveName,
     N_("%s and %s would have the same name %s in the archive"),
     {Field::path0, Field::path1, Field::path2}},
    {MessageId::NotARegularFile, N_("cannot archive %s: it is not a regular file"), {Field::path0}},
    {MessageId::DirectoryListFailed, N_("cannot list the directory %s"), {Field::path0}},
    {MessageId::TimeOutOfRange,
     N_("the modification time of %s lies outside what the archive holds; "
        "stored as %s (UTC)"),
     {Field::path0, Field::text}},
    {MessageId::RefusedOnWindows,
     N_("the name %s cannot be extracted on Windows (%s files); going on"),
     {Field::path0, Field::grouped0}},
    {MessageId::OutputNotARegularFile,
     N_("cannot write the archive %s: it is not a regular file"),
     {Field::path0}},
    {MessageId::SourceMemoryFailed,
     N_("out of memory: %s bytes needed for the input"),
     {Field::grouped0}},
    {MessageId::EntryOpenFailed, N_("cannot open %s%s for reading"), {Field::path0, Field::text}},
    {MessageId::EntryReadFailed, N_("cannot read %s%s"), {Field::path0, Field::text}},
    {MessageId::EntryChanged,
     N_("%s%s changed as it was read; nothing was written"),
     {Field::path0, Field::text}},
    {MessageId::CodeTableFailed,
     N_("cannot build the code tables: the input is too one-sided; "
        "change it or split it"),
     {}},
    {MessageId::NotCompressible,
     N_("The archive %s would be larger than its input. Write it all the same?"),
     {Field::path0}},
    {MessageId::LargerOutputKept,
     N_("the archive %s is larger than its input; it was written all the same"),
     {Field::path0}},
    {MessageId::PasswordConfirmPrompt, N_("Password again:"), {}},
    {MessageId::PasswordsDiffer, N_("The passwords differ. Enter them again?"), {}},
    {MessageId::PasswordEntryCancelled,
     N_("the password entry was cancelled; nothing was written"),
     {}},
    {MessageId::InFileStatus, N_("InFile: %s (%s bytes)"), {Field::path0, Field::grouped0}},
    {MessageId::OutDirStatus,
     N_("OutDir: %s (%s files: %s bytes)"),
     {Field::path0, Field::grouped0, Field::grouped1}},
    {MessageId::CompDirStatus,
     N_("CompDir: %s (%s files: %s bytes)"),
     {Field::path0, Field::grouped0, Field::grouped1}},
    {MessageId::InDirStatus,
     N_("InDir: %s (%s files: %s bytes)"),
     {Field::path0, Field::grouped0, Field::grouped1}},
    {MessageId::OutFileStatus,
     N_("OutFile(%s/%s): %s (%s bytes)"),
     {Field::number0, Field::number1, Field::path0, Field::grouped2}},
    {MessageId::CompFileStatus,
     N_("CompFile(%s/%s): %s (%s bytes)"),
     {Field::number0, Field::number1, Field::path0, Field::grouped2}},
    {MessageId::TestFileStatus,
     N_("TestFile(%s/%s): %s (%s bytes)"),
     {Field::number0, Field::number1, Field::path0, Field::grouped2}},
    {MessageId::InFileCountedStatus,
     N_("InFile(%s/%s): %s (%s bytes)"),
     {Field::number0, Field::number1, Field::path0, Field::grouped2}},
    {MessageId::OutFileRatioStatus,
     N_("OutFile: %s (%s, %s bytes)"),
     {Field::path0, Field::ratio, Field::grouped0}},
    {MessageId::OutFileNotCompressibleStatus,
     N_("OutFile: %s (not compressible: %s, %s bytes)"),
     {Field::path0, Field::ratio, Field::grouped0}},
};
// WordedMessage uses the id itself as the index into the table. A row left out or out of place
// would word one message as another, so it has to stop the build.
static_assert(CoversEveryId(kEnglish), "a row for each MessageId, in order");

// The reads that come short without a reason of the system's.
bool IsRead(MessageId id) {
    // Asked only when the message carries no system error. The failures to open are not in the
    // list, so without an error number they end without a reason.
    return id == MessageId::ArchiveReadFailed || id == MessageId::InputReadFailed ||
           id == MessageId::EntryReadFailed;
}

// Words one field for a %s. Names and free text are made printable and converted to the terminal's
// encoding here, so Filled can join the results as they are. Field::none must not come in, as it
// would fall through to NumberText; WordedMessage leaves it out.
std::string FieldText(Field field, const Message& message, const WordingContext& context) {
    switch (field) {
        case Field::path0:
        case Field::path1:
        case Field::path2:
            // The index is the distance from path0: path1 gives 1 and so takes paths[1]. The three
            // enumerators must therefore stay next to each other and in this order.
            return ShownPath(
                message.paths[static_cast<int>(field) - static_cast<int>(Field::path0)], context);
        case Field::archive:
        // The terminal makes no difference between the two: ShownPath makes the path printable in
        // either case.
        case Field::escapedArchive:
            return ShownPath(message.archive, context);
        case Field::text:
            // Free text is no path, so it is not shortened against the current directory. The
            // conversion comes last, on the finished text.
            return ToTerminalEncoding(PrintableName(message.text), context.encoding);
        default:
            // Sizes, counts, times and ratios depend on the message alone, not on the context. The
            // format of CompareTime has nothing between a time and the words after it, so what
            // parts them must already be in the text returned here.
            return NumberText(field, message);
    }
}

}  // namespace

// printf with the fields as its %s arguments, in order (the Windows
// runtime knows no %N$s); the catalogue's translations are checked against
// their ids by msgfmt --check-format.
std::string Filled(const char* format, const std::vector<std::string>& fields) {
    // Places without a field point to an empty string, so a %s too many prints nothing instead of
    // reading an argument that was not passed. The fullest rows of the table use four of the six.
    // A format with more than six %s would break this, and so would any conversion other than %s.
    // The pointers borrow from fields, which must stay unchanged until the second snprintf.
    const char* f[6] = {"", "", "", "", "", ""};
    for (size_t i = 0; i < fields.size() && i < 6; ++i) f[i] = fields[i].c_str();
    // The first pass only measures: with no buffer, snprintf returns the length without the
    // closing null. The fields are arguments and not part of the format, so a percent sign in a
    // file name is printed as it is.
    int length = std::snprintf(nullptr, 0, format, f[0], f[1], f[2], f[3], f[4], f[5]);
    // When formatting fails, the bare format comes back with its %s still in it, so the user sees
    // at least what kind of message it was.
    if (length < 0) return format;
    // One byte more for the null that snprintf writes; the resize below takes it off again.
    // "cannot read %s" with "a.txt" measures 17, is written into 18 bytes and ends as 17.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, f[0], f[1], f[2], f[3], f[4], f[5]);
    text.resize(static_cast<size_t>(length));
    return text;
}

// Shows a path below the current directory relative to it, and any other path whole. The context's
// directory must come without a closing backslash, since the separator is looked for right after
// it.
std::string ShownPath(const std::string& path, const WordingContext& context) {
    std::string relative = path;
    const std::string& current = context.currentDirectory;
    if (!current.empty() && path.size() > current.size() + 1 &&
        path.compare(0, current.size(), current) == 0 && path[current.size()] == '\\') {
        relative = path.substr(current.size() + 1);
    }
    // NameWithSlashes has to wait until the prefix is off, because the test above compares paths
    // with backslashes.
    return ToTerminalEncoding(PrintableName(NameWithSlashes(relative), Printed::name),
                              context.encoding);
}

// Gives the whole text of a message, without a prefix or a closing line break. The id must be one
// of the table's, as the index is not checked.
std::string WordedMessage(const Message& message, const WordingContext& context) {
    const MessageText& row = kEnglish[static_cast<size_t>(message.id)];
    std::vector<std::string> fields;
    for (Field field : row.fields) {
        // Skipping the empty places keeps the rest in order, so the first field left meets the
        // first %s, and so on.
        if (field != Field::none) fields.push_back(FieldText(field, message, context));
    }
    // The translation is looked up before the fields go in: the catalogue knows the format, not a
    // text with a file name in it.
    std::string text = Filled(Translated(row.text), fields);
    // A nonzero error is an errno value, and its text follows the message, as in "cannot open
    // a.kq5 for reading: No such file or directory".
    if (message.error != 0) {
        text += ": ";
        // Copied at once, as a later strerror may reuse its buffer.
        text += std::strerror(message.error);
    } else if (IsRead(message.id)) {
        // A read that failed with no error number met the end of the file too soon. The colon
        // belongs to the translated text here.
        text += Translated(N_(": the file ends too early"));
    }
    return text;
}

// Says where a run stopped and what was done by then. The entry counts from 0: extracting with
// entry 2 of 5 at b.txt gives "It stopped at b.txt (file 3 of 5). 2 files were written before it."
std::string StoppedAtLine(RunKind kind, int32_t entry, const std::string& entryName,
                          int32_t fileCount, const WordingContext& context) {
    // Outside a run, or when the failure belongs to no file, there is no place to name; the caller
    // leaves the line out when it gets an empty string.
    if (kind == RunKind::none || entry < 0) return "";
    // In the order of the three %s below. The 1 is added because people count files from 1.
    const std::vector<std::string> place = {ShownPath(entryName, context),
                                            std::to_string(entry + 1), std::to_string(fileCount)};
    std::string line = Filled(Translated(N_("It stopped at %s (file %s of %s).")), place);
    // Counted from 0, the entry is also the number of files before it, so nothing is subtracted.
    const std::vector<std::string> before = {std::to_string(entry)};
    // Chooses between the singular and plural forms, while the string above is what gets printed.
    // Negative entries have returned already, so the cast cannot make a huge number of one.
    const auto count = static_cast<unsigned long>(entry);
    std::string done;
    switch (kind) {
        case RunKind::extracting:
            done = Filled(TranslatedPlural("%s file was written before it.",
                                           "%s files were written before it.", count),
                          before);
            break;
        case RunKind::comparing:
            done = Filled(TranslatedPlural("%s file was compared before it.",
                                           "%s files were compared before it.", count),
                          before);
            break;
        // Files read before the failure are not counted here, since they leave no archive behind.
        // The sentence has no %s, so it needs no Filled.
        case RunKind::creating:
            done = Translated(N_("No archive was written."));
            break;
        // A test writes nothing, so the place where it stopped is all there is to tell.
        default:
            break;
    }
    // The second sentence goes on the same line; after a test there is none, and no space is left
    // at the end.
    if (!done.empty()) line.append(" ").append(done);
    return line;
}
