// The files of a create run, each opened once for the whole run: the kind
// check, the stream modes' sample and the read for the archive share that
// one open, so a file cannot be swapped between them. What is read before a
// file's turn is kept: the whole of a file while the kept bytes stay within
// kMostKeptBytes (it is closed then), else the file stays open to its read,
// at most kMostHeldOpen of them; past both its bytes go to a spill file of
// the run's own and it is closed, or, when the spill cannot be written, it
// stays open beyond the limit. The stream modes' sample reads on
// through its few files (at most one per sample piece) and leaves them open
// to their read, beside that limit. A symbolic link kept as one is its
// target, which the scan read: it is never opened. What went wrong at the open or on
// the way is reported when the file's turn comes, as if it were read then.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "archive/create/file_list.h"
#include "codec/owned_array.h"
#include "util/input_file.h"
#include "util/spill_file.h"

inline constexpr int64_t kMostKeptBytes = int64_t{64} << 20;
inline constexpr int kMostHeldOpen = 256;

class EntryInputs {
  public:
    // One file per entry of the list, in its order, once the scan has filled
    // it; the list outlives this. The limits are for tests to make small.
    explicit EntryInputs(const std::vector<FileList::Entry>& entries,
                         int64_t mostKeptBytes = kMostKeptBytes, int mostHeldOpen = kMostHeldOpen);
    ~EntryInputs();

    // The entries in a new order: position i now holds the one at order[i].
    void Reorder(const std::vector<size_t>& order);

    // Up to count first bytes of the entry's file at bytes: fewer when the
    // file is shorter or cannot be read (the read for the archive says why).
    size_t Peek(size_t index, const uint8_t** bytes, size_t count);
    // After the kind check: the whole file kept, or the file left open, as
    // the limits allow.
    void Hold(size_t index);

    // The file taken for the archive: its open's result, with the platform's
    // errno when it failed.
    InputFile::Opened Open(size_t index, int* error);
    enum class Read {
        ok,
        failed,   // the platform's errno says why
        changed,  // not the scan's size now
    };
    // Then all its bytes, exactly its scanned size, into buffer; the file is
    // closed and nothing of it kept.
    Read ReadAll(size_t index, uint8_t* buffer, int* error);
    // Or, for a segment too large to be held whole, count of its bytes from
    // offset on, as often as asked, until Release closes it: the same checks
    // as ReadAll, the size once the last byte is read.
    Read ReadAt(size_t index, int64_t offset, uint8_t* buffer, size_t count, int* error);
    void Release(size_t index);

  private:
    enum class State {
        unopened,
        open,     // bytes are left to read
        whole,    // every byte is kept, the file closed
        spilled,  // every byte is in the spill file, the file closed
        failed,   // closed; what failed is kept for the file's turn
        taken,    // read for the archive
    };
    struct Slot;
    Slot& SlotAt(size_t index);
    void OpenOnce(size_t index);
    void KeepLinkTarget(Slot& slot, const std::string& target);
    // Reads on until upTo first bytes are kept, while the file is open.
    void Keep(size_t index, uint32_t upTo);
    // The whole file into the spill file and closed; false, with the file
    // still open where it stood, when the spill could not be written.
    bool Spill(size_t index);
    // The first upTo bytes of a spilled file back in memory, for the sample.
    void Unspill(size_t index, uint32_t upTo);
    void Close(Slot& slot, State state);
    // Closed with what went wrong, for the file's turn.
    void Fail(Slot& slot, Read read);
    void Forget(Slot& slot);

    const std::vector<FileList::Entry>& entries;
    const int64_t mostKeptBytes;
    const int mostHeldOpen;
    std::vector<std::unique_ptr<Slot>> slots;
    int64_t keptBytes = 0;
    int heldOpen = 0;
    SpillFile spill;
    OwnedArray<uint8_t> spillChunk;  // the bytes on their way to the spill
};
