// Extract: the archive's files written below the output directory, or
// compared with the files already there.
#include <algorithm>
#include <utility>

#include "archive/archive_format.h"
#include "archive/archive_reader.h"
#include "archive/interaction.h"
#include "archive/messages.h"
#include "archive/name_check.h"
#include "archive/output_file.h"
#include "archive/output_path.h"
#include "archive/path_parts.h"
#include "util/crt_files.h"
#include "util/number_format.h"
#include "util/printable_name.h"

namespace {

// Creates the directory levels of the name below outputDir, one at a time;
// outputDir itself is never created. 0, or -1 after a message.
int CreateDirectories(Interaction& interaction, const std::string& outputDir,
                      const std::string& name) {
    for (size_t level = NextLevel(name, 0); level != std::string::npos;
         level = NextLevel(name, level + 1)) {
        const std::string path = outputDir + name.substr(0, level);
        FileStatus status;
        if (FileStat(path.c_str(), &status) != 0 && MakeDirectory(path.c_str()) != 0) {
            interaction.ShowWarning(FormatText(kMkdirFailed, PrintableName(path).c_str()).c_str());
            return -1;
        }
    }
    return 0;
}

// Whether something of that name is there: a file, a directory, or a link,
// even one that leads nowhere.
bool IsThere(const std::string& path) {
    FileStatus status;
    return FileStat(path.c_str(), &status) == 0 || IsLink(path.c_str());
}

}  // namespace

int ArchiveReader::Extract(const char* archivePath) {
    int opened = Open(archivePath);
    if (opened != 0) return opened;
    return ExtractOpened(archivePath);
}

int ArchiveReader::Test(const char* archivePath) {
    int opened = Open(archivePath);
    if (opened != 0) return opened;
    return DecodeFiles(archivePath, Pass::test);
}

// Writes entry i from its decoded bytes. The file is written under a
// temporary name beside its target and moved over the target only when it is
// complete, so that a failure never destroys a file that was there before.
// It is never written through a link, nor over a file of this run.
int ArchiveReader::WriteEntry(int32_t i, const uint8_t* data, int percent) {
    const std::string name = directory->names[i];
    const std::string full = outputDir + name;
    const std::string shown = PrintableName(full);
    const std::string entryDirectory = outputDir + name.substr(0, DirectoryLength(name));
    const char* place = entryDirectory.empty() ? "." : entryDirectory.c_str();
    FileStatus status;
    if (FileStat(place, &status) != 0 && CreateDirectories(interaction, outputDir, name) != 0) {
        return -1;
    }
    // Once more now, for a link put there since the names were checked.
    const std::string link = LinkOnTheWay(outputDir, name);
    if (!link.empty()) {
        interaction.ShowWarning(
            FormatText(kLinkAtWrite, PrintableName(name).c_str(), PrintableName(link).c_str())
                .c_str());
        return -1;
    }
    FileIdentity identity;
    if (GetFileIdentity(full.c_str(), &identity)) {
        auto earlier = writtenFiles.find(identity);
        if (earlier != writtenFiles.end()) {
            const std::string first = directory->names[earlier->second];
            interaction.ShowWarning(FormatText(kSameFileTwice, PrintableName(name).c_str(),
                                               PrintableName(first).c_str())
                                        .c_str());
            return -1;
        }
    }

    char temporary[MAX_PATH];
    if (GetTempFileNameA(place, "kq5", 0, temporary) == 0) {
        interaction.ShowWarning(FormatText(kOutputOpenFailed, shown.c_str()).c_str());
        return -1;
    }
    OutputFile file;
    if (!file.Create(temporary)) {
        FileRemove(temporary);
        interaction.ShowWarning(FormatText(kOutputOpenFailed, shown.c_str()).c_str());
        return -1;
    }
    if (!file.Write(data, static_cast<DWORD>(directory->sizes[i])) || !file.Close()) {
        file.Discard();
        FileRemove(temporary);
        interaction.ShowWarning(FormatText(kOutputWriteFailed, shown.c_str()).c_str());
        return -1;
    }
    int64_t time = directory->times[i];
    bool timeSet = SetModificationTime(temporary, time, time) == 0;
    // A cancel that came while the file was written: once cancelled, no
    // file takes its name any more.
    if (interaction.SetLowerProgress(percent) == Progress::Cancel) {
        FileRemove(temporary);
        return -2;
    }
    if (!MoveFileExA(temporary, full.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        FileRemove(temporary);
        interaction.ShowWarning(FormatText(kOutputOpenFailed, shown.c_str()).c_str());
        return -1;
    }
    if (GetFileIdentity(full.c_str(), &identity)) writtenFiles[identity] = i;
    if (!timeSet) interaction.ShowInfo(FormatText(kUtimeFailed, shown.c_str()).c_str());
    return 0;
}

int ArchiveReader::ExtractOpened(const char* archivePath) {
    if (!hasOutputDir) outputDir = SplitPath(archivePath).directory;
    const ArchiveDirectory& entries = *directory;

    // Every name is checked before anything is written or compared, and so
    // is the way to it.
    for (int32_t i = 0; i < fileCount; ++i) {
        if (IsRefusedName(entries.names[i])) {
            interaction.ShowWarning(
                FormatText(kRefusedName, PrintableName(entries.names[i]).c_str()).c_str());
            return -1;
        }
    }
    std::string checked;  // the directory part of the entry before
    for (int32_t i = 0; i < fileCount; ++i) {
        const std::string name = entries.names[i];
        std::string part = name.substr(0, DirectoryLength(name));
        // Entries come directory by directory: each is looked at once.
        if (i > 0 && part == checked) continue;
        checked = std::move(part);
        const std::string link = LinkOnTheWay(outputDir, name);
        if (!link.empty()) {
            interaction.ShowWarning(
                FormatText(kLinkOnTheWay, PrintableName(name).c_str(), PrintableName(link).c_str())
                    .c_str());
            return -1;
        }
    }

    int32_t existing = 0;
    for (int32_t i = 0; i < fileCount; ++i) {
        if (IsThere(outputDir + entries.names[i])) ++existing;
    }
    Pass pass = Pass::extract;
    if (existing > 0 &&
        interaction.AskYesNo(FormatText(kFilesExist, Thousands(existing).c_str()).c_str()) ==
            Answer::No) {
        if (interaction.AskYesNo(kAskCompare) == Answer::No) {
            interaction.ShowInfo(kEndWithoutOutput);
            return -1;
        }
        pass = Pass::compare;
    }
    compared = pass == Pass::compare;
    return DecodeFiles(archivePath, pass);
}

// Decodes the data segment by segment and hands each file to the pass.
int ArchiveReader::DecodeFiles(const char* archivePath, Pass pass) {
    const PathParts archive = SplitPath(archivePath);
    const ArchiveDirectory& entries = *directory;
    const bool compare = pass == Pass::compare;
    writtenFiles.clear();
    OwnedArray<uint8_t> buffer;
    if (!buffer.Allocate(static_cast<uint32_t>(entries.largestSize))) {
        interaction.ShowWarning(
            FormatText(kDecodeMemoryFailed, Thousands(entries.largestSize).c_str()).c_str());
        return -1;
    }

    FileStatus archiveStatus = {0, 0, false};
    FileStat(archivePath, &archiveStatus);
    interaction.BeginProgress(1);
    interaction.ShowStatus(FormatText(kInFileStatus, PrintableName(archive.fileName).c_str(),
                                      Thousands(archiveStatus.size).c_str())
                               .c_str());
    interaction.SetUpperProgress(100);  // the upper bar simply stands full
    const ClockReading start = ReadClock();
    if (fileCount > 1 && pass != Pass::test) {
        interaction.ShowStatus(FormatText(compare ? kCompDirStatus : kOutDirStatus,
                                          PrintableName(outputDir).c_str(),
                                          Thousands(fileCount).c_str(), Thousands(dataSize).c_str())
                                   .c_str());
    }

    const int64_t step = ProgressStep(totalSize);
    int64_t done = 0;
    bool different = false;
    for (int32_t first = 0; first < fileCount;) {
        const int32_t end = SegmentEnd(entries.sizes, fileCount, first, entries.largestSize);
        const int64_t length = SegmentBytes(entries.sizes, first, end);

        decoder->Reset(buffer.Data(), static_cast<int32_t>(length));
        for (int64_t pos = 0; pos < length;) {
            if (interaction.SetLowerProgress(ProgressPercent(done + pos, totalSize)) ==
                Progress::Cancel)
                return -2;
            pos = std::min(pos + step, length);
            DecodeStatus status = decoder->DecodeUntil(static_cast<int32_t>(pos));
            if (status != DecodeStatus::Ok) {
                WarnDamaged(status, compare);
                return -1;
            }
        }
        done += length;

        const uint8_t* data = buffer.Data();
        for (int32_t i = first; i < end && pass != Pass::test; ++i) {
            const char* format = compare ? kCompFileStatus : kOutFileStatus;
            interaction.ShowStatus(FormatText(format, i + 1, fileCount,
                                              PrintableName(entries.names[i]).c_str(),
                                              Thousands(entries.sizes[i]).c_str())
                                       .c_str());
            if (compare) {
                Comparison result = entries.CompareFile(outputDir, i, data);
                if (result == Comparison::Stopped) return -1;
                if (result == Comparison::Differs) different = true;
            } else {
                int written = WriteEntry(i, data, ProgressPercent(done, totalSize));
                if (written != 0) return written;
            }
            data += entries.sizes[i];
        }
        first = end;
    }
    interaction.SetLowerProgress(100);
    if (pass == Pass::test) return 0;

    char elapsed[32];
    FormatElapsed(start, ReadClock(), elapsed, sizeof elapsed);
    const char* finished = !compare    ? kExtractionFinished
                           : different ? kCompareFinishedDifferent
                                       : kCompareFinishedEqual;
    interaction.ShowInfo(FormatText(finished, elapsed).c_str());
    return 0;
}
