#include "archive/entry_writer.h"

#include <cerrno>

#include "archive/interaction.h"
#include "archive/message_parts.h"
#include "archive/messages.h"
#include "archive/output_file.h"
#include "archive/output_path.h"
#include "util/path_toolkit.h"

namespace {

// Creates the directory levels of the name below outputDir, one at a time;
// outputDir itself is never created. 0, or -1 after a message.
int CreateDirectories(Interaction& interaction, const std::string& outputDir,
                      const DecodedEntry& entry) {
    const std::string name = entry.name;
    for (size_t level = NextSeparator(name, 0); level != std::string::npos;
         level = NextSeparator(name, level + 1)) {
        const std::string path = outputDir + name.substr(0, level);
        FileStatus status;
        if (FileStat(path.c_str(), &status) != 0 && MakeDirectory(path.c_str()) != 0) {
            Warn(interaction, {kMkdirFailed, {PathField(path)}, errno, entry.index, entry.name});
            return -1;
        }
    }
    return 0;
}

}  // namespace

EntryWriter::EntryWriter(Interaction& interaction, const std::string& outputDir, int32_t fileCount,
                         int32_t dataSize)
    : DiskConsumer(interaction, outputDir, fileCount, dataSize, kOutDirStatus, kOutFileStatus) {}

EntryResult EntryWriter::Take(const DecodedEntry& entry) {
    const std::string name = entry.name;
    ShowFileStatus(entry);
    const std::string full = outputDir + name;
    const std::string entryDirectory = outputDir + name.substr(0, DirectoryLength(name));
    const char* place = entryDirectory.empty() ? "." : entryDirectory.c_str();
    FileStatus status;
    if (FileStat(place, &status) != 0 && CreateDirectories(interaction, outputDir, entry) != 0) {
        return EntryResult::Stopped;
    }
    // Once more now, for a link put there since the names were checked.
    const std::string link = LinkOnTheWay(outputDir, name);
    if (!link.empty()) {
        Warn(interaction,
             {kLinkAtWrite, {PathField(name), PathField(link)}, 0, entry.index, entry.name});
        return EntryResult::Stopped;
    }
    FileIdentity identity;
    if (GetFileIdentity(full.c_str(), &identity)) {
        auto earlier = writtenFiles.find(identity);
        if (earlier != writtenFiles.end()) {
            Warn(interaction, {kSameFileTwice,
                               {PathField(name), PathField(earlier->second)},
                               0,
                               entry.index,
                               entry.name});
            return EntryResult::Stopped;
        }
    }

    char temporary[MAX_PATH];
    if (GetTempFileNameA(place, "kq5", 0, temporary) == 0) {
        Warn(interaction,
             {kOutputOpenFailed, {PathField(full)}, PlatformErrno(), entry.index, entry.name});
        return EntryResult::Stopped;
    }
    OutputFile file;
    if (!file.Create(temporary)) {
        const int error = PlatformErrno();
        FileRemove(temporary);
        Warn(interaction, {kOutputOpenFailed, {PathField(full)}, error, entry.index, entry.name});
        return EntryResult::Stopped;
    }
    if (!file.Write(entry.data, static_cast<DWORD>(entry.size)) || !file.Close()) {
        const int error = PlatformErrno();
        file.Discard();
        FileRemove(temporary);
        Warn(interaction, {kOutputWriteFailed, {PathField(full)}, error, entry.index, entry.name});
        return EntryResult::Stopped;
    }
    int64_t time = entry.time;
    bool timeSet = SetModificationTime(temporary, time, time) == 0;
    const int timeError = timeSet ? 0 : errno;
    // A cancel that came while the file was written: once cancelled, no
    // file takes its name any more.
    if (interaction.SetLowerProgress(entry.percent) == Progress::Cancel) {
        FileRemove(temporary);
        return EntryResult::Cancelled;
    }
    if (!MoveFileExA(temporary, full.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        const int error = PlatformErrno();
        FileRemove(temporary);
        Warn(interaction, {kOutputOpenFailed, {PathField(full)}, error, entry.index, entry.name});
        return EntryResult::Stopped;
    }
    if (GetFileIdentity(full.c_str(), &identity)) writtenFiles[identity] = entry.name;
    if (!timeSet)
        Inform(interaction, {kUtimeFailed, {PathField(full)}, timeError, entry.index, entry.name});
    return EntryResult::Done;
}
