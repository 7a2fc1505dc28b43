#include "ui/terminal_wording.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "archive/message_parts.h"
#include "archive/messages.h"
#include "ui/catalogue.h"
#include "ui/terminal_encoding.h"
#include "util/path_toolkit.h"
#include "util/printable_name.h"

namespace {

struct Wording {
    const char* format;   // the driver's text (messages.h)
    const char* english;  // the tool's, a message id of the catalogue
};

// Fields in the order of the driver's format, beyond it where the parts
// carry more (messages.h and the call sites say which).
const Wording kWordings[] = {
    {kExtractionPasswordNotice,
     N_("The password for extracting this archive is\n\n%s\n\nKeep it.")},
    {kInputOpenFailed, N_("cannot open %s for reading")},
    {kInputReadFailed, N_("cannot read %s")},
    {kNotAnArchive, N_("%s is not a KQ5 archive")},
    {kPasswordNotEntered, N_("no password was entered; nothing was done")},
    {kPasswordMismatch, N_("the password is wrong; nothing was done")},
    {kDecodeMemoryFailed, N_("out of memory: %s bytes needed for decoding")},
    {kFilesExist, N_("%s of the files exist already. Overwrite them?")},
    {kAskCompare, N_("Compare the archive with the files there instead?")},
    {kEndWithoutOutput, N_("nothing was written")},
    {kRefusedName, N_("the archive holds the name %s, which cannot be written here; "
                      "nothing was written")},
    {kLinkOnTheWay, N_("the way to %s passes through the link %s; nothing was written")},
    {kLinkAtWrite, N_("cannot write %s: %s is a link")},
    {kLevelMoved, N_("cannot write %s: %s was moved while it was written")},
    {kSameFileTwice, N_("cannot write %s: it is the same file as %s, written before")},
    {kWorkMemoryFailed, N_("out of memory")},
    {kCompareFinishedEqual, N_("The files are the same as in the archive (%s s).")},
    {kCompareFinishedDifferent, N_("The files differ from the archive (%s s).")},
    {kCheckRecordDamaged, N_("%s: the check record is missing or damaged")},
    {kCheckRecordDamagedPassword,
     N_("%s: the check record is missing or damaged; the password may be wrong")},
    {kDirectoryDamaged, N_("%s is damaged: its list of files does not match its CRC-32")},
    {kEntryDamaged, N_("the contents of %s in %s are damaged: they do not match their CRC-32")},
    {kAreaExceededExtract, N_("%s is damaged: a code refers beyond the data")},
    {kAreaExceededCompare, N_("%s is damaged: a code refers beyond the data")},
    {kMissingDataExtract, N_("%s is damaged: a code refers to data that is not there")},
    {kMissingDataCompare, N_("%s is damaged: a code refers to data that is not there")},
    {kMkdirFailed, N_("cannot create the directory %s")},
    {kOutputOpenFailed, N_("cannot open %s for writing")},
    {kOutputWriteFailed, N_("cannot write %s")},
    {kUtimeFailed, N_("cannot set the modification time of %s; going on")},
    {kCompareMissing, N_("%s differs: it does not exist. Go on comparing?")},
    {kCompareSize, N_("%s differs: %s bytes on disk, %s bytes in the archive. Go on comparing?")},
    {kCompareTime, N_("%s differs: its modification time is another.\n"
                      "on disk:    %sin archive: %sGo on comparing?")},
    {kCompareContent, N_("%s differs at byte %s: %s (archive, disk). Go on comparing?")},
    {kCompareMemoryFailed, N_("out of memory: %s bytes needed for comparing")},
    {kKq5InputRefused, N_("cannot archive %s%s: its extension is .kq5; rename it")},
    {kExeInputRefused, N_("cannot write the archive over its input %s%s; "
                          "choose another output")},
    {kOutputExists, N_("%s exists already. Overwrite it?")},
    {kFileNotOutput, N_("%s was not written")},
    {kInputTooLarge, N_("cannot archive %s: %s bytes in all are too many")},
    {kNameTooLong, N_("the name %s is too long")},
    {kHeaderMemoryFailed, N_("out of memory: %s bytes needed for the list of files")},
    {kInputStatFailed, N_("cannot look up %s")},
    {kNameWithoutForm, N_("cannot archive %s: its name has characters without a "
                          "Shift-JIS form")},
    {kSameArchiveName, N_("%s and %s would have the same name %s in the archive")},
    {kNotARegularFile, N_("cannot archive %s: it is not a regular file")},
    {kDirectoryListFailed, N_("cannot list the directory %s")},
    {kRefusedOnWindows, N_("the name %s cannot be extracted on Windows (%s files); going on")},
    {kOutputNotARegularFile, N_("cannot write the archive %s: it is not a regular file")},
    {kSourceMemoryFailed, N_("out of memory: %s bytes needed for the input")},
    {kEntryOpenFailed, N_("cannot open %s%s for reading")},
    {kEntryReadFailed, N_("cannot read %s%s")},
    {kEntryChanged, N_("%s%s changed as it was read; nothing was written")},
    {kCodeTableFailed, N_("cannot build the code tables: the input is too one-sided; "
                          "change it or split it")},
    {kNotCompressible, N_("The archive %s would be larger than its input. Write it all the same?")},
    {kLargerOutputKept, N_("the archive %s is larger than its input; it was written all the same")},
    {kTimeOutOfRange, N_("the modification time of %s lies outside what the archive holds; "
                         "stored as %s (UTC)")},
    {kPasswordsDiffer, N_("The passwords differ. Enter them again?")},
    {kPasswordEntryCancelled, N_("the password entry was cancelled; nothing was written")},
};

// The reads that come short without a reason of the system's.
bool IsRead(const char* format) {
    return format == kInputReadFailed || format == kEntryReadFailed;
}

const char* EnglishFor(const char* format) {
    for (const Wording& wording : kWordings) {
        if (wording.format == format) return wording.english;
    }
    return nullptr;
}

std::string ShownField(const MessageField& field, const WordingContext& context) {
    if (field.kind != MessageField::Kind::Text) return ShownPath(field.text, context);
    return ToTerminalEncoding(PrintableName(field.text), context.encoding);
}

}  // namespace

// printf with the fields as its %s arguments, in order (the Windows
// runtime knows no %N$s); the catalogue's translations are checked against
// their ids by msgfmt --check-format.
std::string Filled(const char* format, const std::vector<std::string>& fields) {
    const char* f[6] = {"", "", "", "", "", ""};
    for (size_t i = 0; i < fields.size() && i < 6; ++i) f[i] = fields[i].c_str();
    int length = std::snprintf(nullptr, 0, format, f[0], f[1], f[2], f[3], f[4], f[5]);
    if (length < 0) return format;
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, f[0], f[1], f[2], f[3], f[4], f[5]);
    text.resize(static_cast<size_t>(length));
    return text;
}

std::string ShownPath(const std::string& path, const WordingContext& context) {
    std::string relative = path;
    const std::string& current = context.currentDirectory;
    if (!current.empty() && path.size() > current.size() + 1 &&
        path.compare(0, current.size(), current) == 0 && path[current.size()] == '\\') {
        relative = path.substr(current.size() + 1);
    }
    return ToTerminalEncoding(PrintableName(NameWithSlashes(relative), Printed::name),
                              context.encoding);
}

std::string WordedMessage(const MessageParts& parts, const WordingContext& context) {
    const char* english = EnglishFor(parts.format);
    if (!english) return "";
    std::vector<std::string> fields;
    for (const MessageField& field : parts.fields) fields.push_back(ShownField(field, context));
    std::string text = Filled(Translated(english), fields);
    if (parts.error != 0) {
        text += ": ";
        text += std::strerror(parts.error);
    } else if (IsRead(parts.format)) {
        text += Translated(N_(": the file ends too early"));
    }
    return text;
}

std::string StoppedAtLine(RunKind kind, int32_t entry, const std::string& entryName,
                          int32_t fileCount, const WordingContext& context) {
    if (kind == RunKind::none || entry < 0) return "";
    const std::vector<std::string> place = {ShownPath(entryName, context),
                                            std::to_string(entry + 1), std::to_string(fileCount)};
    std::string line = Filled(Translated(N_("It stopped at %s (file %s of %s).")), place);
    const std::vector<std::string> before = {std::to_string(entry)};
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
        case RunKind::creating:
            done = Translated(N_("No archive was written."));
            break;
        default:
            break;
    }
    if (!done.empty()) line.append(" ").append(done);
    return line;
}
