#include "archive/disk/entry_writer.h"

#include "archive/disk/output_file.h"
#include "archive/disk/output_path.h"
#include "archive/format/entry_extras.h"
#include "archive/report/interaction.h"
#include "archive/report/message_parts.h"
#include "archive/report/messages.h"

EntryWriter::EntryWriter(Interaction& interaction, const std::string& outputDir, int32_t fileCount,
                         int32_t dataSize, const ModeRules& modes)
    : DiskConsumer(interaction, outputDir, fileCount, dataSize, MessageId::OutDirStatus,
                   MessageId::OutFileStatus),
      modes(modes),
      tree(outputDir) {}

Result EntryWriter::Refuse(const Message& message) {
    tree.Abandon();
    interaction.ShowWarning(message);
    return Result::failed;
}

Result EntryWriter::RefuseMoved(const DecodedEntry& entry, const std::string& level) {
    return Refuse({.id = MessageId::LevelMoved,
                   .paths = {entry.name, level},
                   .entry = entry.index,
                   .entryName = entry.name});
}

Result EntryWriter::Start(const DecodedEntry& entry) {
    const std::string name = entry.name;
    ShowFileStatus(entry);
    full = outputDir + name;
    const size_t directoryLength = DirectoryLength(name);
    fileName = name.substr(directoryLength);
    const OutputTree::Entered entered = tree.Enter(name.substr(0, directoryLength));
    switch (entered.step) {
        case OutputTree::Step::entered:
            break;
        case OutputTree::Step::link:
            return Refuse({.id = MessageId::LinkAtWrite,
                           .paths = {name, entered.path},
                           .entry = entry.index,
                           .entryName = entry.name});
        case OutputTree::Step::mkdirFailed:
            return Refuse({.id = MessageId::MkdirFailed,
                           .paths = {entered.path},
                           .error = PlatformErrno(),
                           .entry = entry.index,
                           .entryName = entry.name});
        case OutputTree::Step::openFailed:
            return Refuse({.id = MessageId::OutputOpenFailed,
                           .paths = {full},
                           .error = PlatformErrno(),
                           .entry = entry.index,
                           .entryName = entry.name});
    }
    FileIdentity identity;
#ifdef _WIN32
    const bool there = tree.Identity(fileName, &identity);
#else
    // A link entry replaces a link there, which is never followed.
    const bool there = entry.extras && entry.extras->linkTarget
                           ? tree.LinkIdentity(fileName, &identity)
                           : tree.Identity(fileName, &identity);
    // A link this run made stands there: a second entry of its name.
    FileIdentity link;
    if (tree.LinkIdentity(fileName, &link) && writtenFiles.count(link)) {
        return Refuse({.id = MessageId::SameFileTwice,
                       .paths = {name, writtenFiles[link]},
                       .entry = entry.index,
                       .entryName = entry.name});
    }
#endif
    if (there) {
        auto earlier = writtenFiles.find(identity);
        if (earlier != writtenFiles.end()) {
            return Refuse({.id = MessageId::SameFileTwice,
                           .paths = {name, earlier->second},
                           .entry = entry.index,
                           .entryName = entry.name});
        }
    }

    if (!file.CreateTemporary(tree)) {
        return Refuse({.id = MessageId::OutputOpenFailed,
                       .paths = {full},
                       .error = PlatformErrno(),
                       .entry = entry.index,
                       .entryName = entry.name});
    }
    current = entry;
    nameTaken = there;
    return Result::done;
}

Result EntryWriter::Piece(const uint8_t* bytes, int32_t count) {
    if (file.Write(bytes, static_cast<DWORD>(count))) return Result::done;
    return RefuseWrite();
}

bool EntryWriter::ReadBack(int64_t offset, uint8_t* buffer, int32_t count) {
    if (file.ReadAt(offset, buffer, static_cast<DWORD>(count))) return true;
    interaction.ShowWarning({.id = MessageId::InputReadFailed,
                             .paths = {full},
                             .error = PlatformErrno(),
                             .entry = current.index,
                             .entryName = current.name});
    return false;
}

Result EntryWriter::RefuseWrite() {
    // Gone before the levels made for it are: they are then empty.
    const int error = PlatformErrno();
    file.Discard();
    return Refuse({.id = MessageId::OutputWriteFailed,
                   .paths = {full},
                   .error = error,
                   .entry = current.index,
                   .entryName = current.name});
}

void EntryWriter::Abandon() {
    file.Discard();
    tree.Abandon();
}

Result EntryWriter::Finish(const DecodedEntry& entry) {
    const EntryExtras* extras = entry.extras;
    const int64_t time = extras && extras->modified ? *extras->modified : entry.time;
    FileIdentity written;
    bool known = file.Identity(&written);
    int timeError = 0;
#ifdef _WIN32
    // Modes mean nothing here, and a link is written as the file that
    // holds its target, as a reader that knows no record writes it
    // (extraction says so once all are written).
    if (!file.Close(time, &timeError)) return RefuseWrite();
#else
    if (extras && extras->linkTarget) {
        // The file held the entry's bytes only for reading back.
        if (!file.BecomeLink(*extras->linkTarget, time, &timeError)) return RefuseWrite();
        known = tree.LinkIdentity(file.Name(), &written);
    } else if (!file.Close(
                   time, &timeError,
                   extras && extras->mode ? modes.Applied(*extras->mode) : OutputTree::kKeepMode)) {
        return RefuseWrite();
    }
#endif
    // A cancel that came while the file was written: once cancelled, no
    // file takes its name any more.
    if (interaction.SetLowerProgress(entry.percent) == Progress::Cancel) {
        file.Discard();
        return Result::cancelled;
    }
    // Where nothing has the name, the file takes it without replacing
    // anything: a level moved meanwhile loses nothing but this file, which
    // the look below removes again.
    if (nameTaken || !file.CommitToFreeName(fileName)) {
        // A level moved since it was entered takes the file elsewhere: then
        // no file there, an earlier one of that name included, is replaced.
        const std::string moved = tree.MovedLevel();
        if (!moved.empty()) {
            file.Discard();
            return RefuseMoved(entry, moved);
        }
        if (!file.Commit(fileName)) {
            return Refuse({.id = MessageId::OutputOpenFailed,
                           .paths = {full},
                           .error = PlatformErrno(),
                           .entry = entry.index,
                           .entryName = entry.name});
        }
    }
    // Now that the file has its name: moved in the moment before, the file
    // lies outside the output directory and goes again.
    const std::string movedWhileWritten = tree.MovedLevel();
    if (!movedWhileWritten.empty()) {
        tree.Remove(fileName);
        return RefuseMoved(entry, movedWhileWritten);
    }
    tree.Keep();
    if (known) writtenFiles[written] = entry.name;
    if (timeError != 0)
        interaction.ShowInfo({.id = MessageId::UtimeFailed,
                              .paths = {full},
                              .error = timeError,
                              .entry = entry.index,
                              .entryName = entry.name});
    return Result::done;
}
