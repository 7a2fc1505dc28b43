#include "archive/entry_writer.h"

#include "archive/interaction.h"
#include "archive/message_parts.h"
#include "archive/messages.h"
#include "archive/output_file.h"
#include "archive/output_path.h"

EntryWriter::EntryWriter(Interaction& interaction, const std::string& outputDir, int32_t fileCount,
                         int32_t dataSize)
    : DiskConsumer(interaction, outputDir, fileCount, dataSize, kOutDirStatus, kOutFileStatus),
      tree(outputDir) {}

EntryResult EntryWriter::Refuse(const MessageParts& message) {
    tree.Abandon();
    Warn(interaction, message);
    return EntryResult::Stopped;
}

EntryResult EntryWriter::RefuseMoved(const DecodedEntry& entry, const std::string& level) {
    return Refuse(
        {kLevelMoved, {PathField(entry.name), PathField(level)}, 0, entry.index, entry.name});
}

EntryResult EntryWriter::Take(const DecodedEntry& entry) {
    const std::string name = entry.name;
    ShowFileStatus(entry);
    const std::string full = outputDir + name;
    const size_t directoryLength = DirectoryLength(name);
    const std::string fileName = name.substr(directoryLength);
    const OutputTree::Entered entered = tree.Enter(name.substr(0, directoryLength));
    switch (entered.step) {
        case OutputTree::Step::entered:
            break;
        case OutputTree::Step::link:
            return Refuse({kLinkAtWrite,
                           {PathField(name), PathField(entered.path)},
                           0,
                           entry.index,
                           entry.name});
        case OutputTree::Step::mkdirFailed:
            return Refuse({kMkdirFailed,
                           {PathField(entered.path)},
                           PlatformErrno(),
                           entry.index,
                           entry.name});
        case OutputTree::Step::notADirectory:
        case OutputTree::Step::openFailed:
            return Refuse(
                {kOutputOpenFailed, {PathField(full)}, PlatformErrno(), entry.index, entry.name});
    }
    FileIdentity identity;
    if (tree.Identity(fileName, &identity)) {
        auto earlier = writtenFiles.find(identity);
        if (earlier != writtenFiles.end()) {
            return Refuse({kSameFileTwice,
                           {PathField(name), PathField(earlier->second)},
                           0,
                           entry.index,
                           entry.name});
        }
    }

    // A level moved since it was entered would take the file elsewhere.
    const std::string moved = tree.MovedLevel();
    if (!moved.empty()) return RefuseMoved(entry, moved);

    OutputFile file;
    if (!file.CreateTemporary(tree)) {
        return Refuse(
            {kOutputOpenFailed, {PathField(full)}, PlatformErrno(), entry.index, entry.name});
    }
    if (!file.Write(entry.data, static_cast<DWORD>(entry.size)) || !file.Close()) {
        const int error = PlatformErrno();
        file.Discard();
        tree.Remove(file.Name());
        return Refuse({kOutputWriteFailed, {PathField(full)}, error, entry.index, entry.name});
    }
    const int timeError = tree.SetModificationTime(file.Name(), entry.time);
    // A cancel that came while the file was written: once cancelled, no
    // file takes its name any more.
    if (interaction.SetLowerProgress(entry.percent) == Progress::Cancel) {
        tree.Remove(file.Name());
        return EntryResult::Cancelled;
    }
    if (!tree.Replace(file.Name(), fileName)) {
        const int error = PlatformErrno();
        tree.Remove(file.Name());
        return Refuse({kOutputOpenFailed, {PathField(full)}, error, entry.index, entry.name});
    }
    // Once more now that the file has its name: moved meanwhile, the file
    // lies outside the output directory and goes again.
    const std::string movedWhileWritten = tree.MovedLevel();
    if (!movedWhileWritten.empty()) {
        tree.Remove(fileName);
        return RefuseMoved(entry, movedWhileWritten);
    }
    tree.Keep();
    if (tree.Identity(fileName, &identity)) writtenFiles[identity] = entry.name;
    if (timeError != 0)
        Inform(interaction, {kUtimeFailed, {PathField(full)}, timeError, entry.index, entry.name});
    return EntryResult::Done;
}
