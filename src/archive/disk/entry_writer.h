// The consumer that writes each entry below the output directory.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "archive/disk/disk_consumer.h"
#include "archive/disk/output_file.h"
#include "util/crt_files.h"
#include "util/output_tree.h"

class Interaction;
struct Message;
struct ChosenDirectory;

// How the modes of the record come back (Linux; Windows has none): under
// the umask, as for a user who is not root, and without setuid, setgid
// and sticky unless asked for. The umask is read once, before any thread.
struct ModeRules {
    uint16_t umask = 022;
    bool keepSetId = false;

    // The mode to give for the record's mode bits.
    int Applied(uint16_t mode) const { return mode & ~umask & (keepSetId ? 07777 : 0777); }
};

class EntryWriter : public DiskConsumer {
  public:
    EntryWriter(Interaction& interaction, const std::string& outputDir, int32_t fileCount,
                int32_t dataSize, const ModeRules& modes = {});
    // The file is written under a temporary name beside its target and moved
    // over the target only when complete, so that a failure never destroys a
    // file that was there before. It is never written through a link, nor
    // over a file of this run; a link that takes the place of a directory
    // on the way meanwhile stops the run.
    Result Start(const DecodedEntry& entry) override;
    Result Piece(const uint8_t* bytes, int32_t count) override;
    Result Finish(const DecodedEntry& entry) override;
    void Abandon() override;
    // From the file being written.
    bool ReadsBack() const override { return true; }
    bool ReadBack(int64_t offset, uint8_t* buffer, int32_t count) override;
    // After every entry: the directories of the record (those chosen, or
    // all), made where missing, then given their modes and times deepest
    // first, so that nothing made below them changes those again.
    Result FinishTree(const std::vector<ChosenDirectory>& directories);

  private:
    // Stops at the entry: the levels made for it go again. The message
    // tells why.
    Result Refuse(const Message& message);
    // A level that moved from its place while the entry was written.
    Result RefuseMoved(const DecodedEntry& entry, const std::string& level);
    // The file at hand could not be written: it goes, and the levels made
    // for it.
    Result RefuseWrite();

    // A directory of the tree (name) that could not be entered.
    Result EnterRecorded(const std::string& name);
    Result RefuseDirectory(const OutputTree::Entered& entered, const std::string& name);

    const ModeRules modes;
    // The directories of the entry at hand, held from one entry to the next.
    OutputTree tree;
    // The entry at hand from Start to Finish: its file under the temporary
    // name, its full name and its name in its level.
    OutputFile file;
    DecodedEntry current;
    std::string full;
    std::string fileName;
    bool nameTaken = false;  // something had the file's name at Start
    // The files written so far, by their identity on disk, with the name of
    // the entry that wrote each (the reader's, valid for the whole run): no
    // entry may land on one of them again.
    std::map<FileIdentity, const char*> writtenFiles;
};
