// Extract: the archive's files written below the output directory, or
// compared with the files already there.
#include <algorithm>

#include "archive/archive_format.h"
#include "archive/archive_reader.h"
#include "archive/name_check.h"
#include "archive/output_file.h"
#include "archive/path_parts.h"
#include "ui/interaction.h"
#include "ui/messages.h"
#include "util/crt_files.h"
#include "util/number_format.h"

namespace {

// Creates the directories of fullDirectory below outputDir, one level at a
// time; outputDir itself is never created. 0, or -1 after a message.
int CreateDirectories(Interaction& interaction, const std::string& outputDir,
                      const std::string& fullDirectory) {
    for (size_t i = outputDir.size(); i < fullDirectory.size(); ++i) {
        if (IsLeadByte(static_cast<unsigned char>(fullDirectory[i]))) {
            ++i;
            continue;
        }
        if (fullDirectory[i] != '\\') continue;
        std::string level = fullDirectory.substr(0, i);
        FileStatus status;
        if (FileStat(level.c_str(), &status) != 0 && MakeDirectory(level.c_str()) != 0) {
            interaction.ShowWarning(FormatText(kMkdirFailed, level.c_str()).c_str());
            return -1;
        }
    }
    return 0;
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
int ArchiveReader::WriteEntry(int32_t i, const uint8_t* data, int percent) {
    const std::string full = outputDir + directory->names[i];
    PathParts parts = SplitPath(full);
    const char* place = parts.directory.empty() ? "." : parts.directory.c_str();
    FileStatus status;
    if (FileStat(place, &status) != 0 &&
        CreateDirectories(interaction, outputDir, parts.directory) != 0) {
        return -1;
    }
    char temporary[MAX_PATH];
    if (GetTempFileNameA(place, "kq5", 0, temporary) == 0) {
        interaction.ShowWarning(FormatText(kOutputOpenFailed, full.c_str()).c_str());
        return -1;
    }
    OutputFile file;
    if (!file.Create(temporary)) {
        FileRemove(temporary);
        interaction.ShowWarning(FormatText(kOutputOpenFailed, full.c_str()).c_str());
        return -1;
    }
    if (!file.Write(data, static_cast<DWORD>(directory->sizes[i])) || !file.Close()) {
        file.Discard();
        FileRemove(temporary);
        interaction.ShowWarning(FormatText(kOutputWriteFailed, full.c_str()).c_str());
        return -1;
    }
    int64_t time = directory->times[i];
    bool timeSet = SetModificationTime(temporary, time, time) == 0;
    // A cancel that came while the file was written: once cancelled, no
    // file takes its name any more.
    if (interaction.SetLowerProgress(percent) == 1) {
        FileRemove(temporary);
        return -2;
    }
    if (!MoveFileExA(temporary, full.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        FileRemove(temporary);
        interaction.ShowWarning(FormatText(kOutputOpenFailed, full.c_str()).c_str());
        return -1;
    }
    if (!timeSet) interaction.ShowInfo(FormatText(kUtimeFailed, full.c_str()).c_str());
    return 0;
}

int ArchiveReader::ExtractOpened(const char* archivePath) {
    if (!hasOutputDir) outputDir = SplitPath(archivePath).directory;
    const ArchiveDirectory& entries = *directory;

    // Every name is checked before anything is written or compared.
    for (const std::string& name : entries.names) {
        if (IsRefusedName(name)) {
            interaction.ShowWarning(FormatText(kRefusedName, name.c_str()).c_str());
            return -1;
        }
    }

    int32_t existing = 0;
    for (const std::string& name : entries.names) {
        FileStatus status;
        if (FileStat((outputDir + name).c_str(), &status) == 0) ++existing;
    }
    Pass pass = Pass::extract;
    if (existing > 0 &&
        interaction.AskYesNo(FormatText(kFilesExist, Thousands(existing).c_str()).c_str()) != 0) {
        if (interaction.AskYesNo(kAskCompare) != 0) {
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
    OwnedArray<uint8_t> buffer;
    if (!buffer.Allocate(static_cast<uint32_t>(entries.largestSize))) {
        interaction.ShowWarning(
            FormatText(kDecodeMemoryFailed, Thousands(entries.largestSize).c_str()).c_str());
        return -1;
    }

    FileStatus archiveStatus = {0, 0, false};
    FileStat(archivePath, &archiveStatus);
    interaction.BeginProgress(1);
    interaction.ShowStatus(
        FormatText(kInFileStatus, archive.fileName.c_str(), Thousands(archiveStatus.size).c_str())
            .c_str());
    interaction.SetUpperProgress(100);  // the upper bar simply stands full
    const ClockReading start = ReadClock();
    if (fileCount > 1 && pass != Pass::test) {
        interaction.ShowStatus(FormatText(compare ? kCompDirStatus : kOutDirStatus,
                                          outputDir.c_str(), Thousands(fileCount).c_str(),
                                          Thousands(dataSize).c_str())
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
            if (interaction.SetLowerProgress(ProgressPercent(done + pos, totalSize)) == 1)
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
            interaction.ShowStatus(FormatText(format, i + 1, fileCount, entries.names[i].c_str(),
                                              Thousands(entries.sizes[i]).c_str())
                                       .c_str());
            if (compare) {
                int result = entries.CompareFile(outputDir, i, data);
                if (result == 1) return -1;
                if (result == 0) different = true;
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
