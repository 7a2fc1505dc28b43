#include "archive/create/entry_inputs.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "archive/report/message_parts.h"

namespace {

// What goes to the spill file at a time.
constexpr uint32_t kSpillChunk = 1u << 20;

}  // namespace

struct EntryInputs::Slot {
    State state = State::unopened;
    InputFile file;
    OwnedArray<uint8_t> kept;
    uint32_t keptCount = 0;   // the file's first bytes, in kept
    uint32_t capacity = 0;    // of kept
    bool held = false;        // open, and counted in heldOpen
    int64_t spillOffset = 0;  // where a spilled file's bytes start
    InputFile::Opened opened = InputFile::Opened::ok;
    Read read = Read::ok;
    int error = 0;
};

EntryInputs::EntryInputs(const std::vector<FileList::Entry>& entries, int64_t mostKeptBytes,
                         int mostHeldOpen)
    : entries(entries), mostKeptBytes(mostKeptBytes), mostHeldOpen(mostHeldOpen) {}

EntryInputs::~EntryInputs() = default;

EntryInputs::Slot& EntryInputs::SlotAt(size_t index) {
    // The slots are made at the first use, when the scan is done.
    while (slots.size() < entries.size()) slots.push_back(std::make_unique<Slot>());
    return *slots[index];
}

void EntryInputs::Reorder(const std::vector<size_t>& order) {
    if (!order.empty()) SlotAt(0);
    std::vector<std::unique_ptr<Slot>> reordered;
    reordered.reserve(order.size());
    for (size_t i : order) reordered.push_back(std::move(slots[i]));
    slots = std::move(reordered);
}

void EntryInputs::OpenOnce(size_t index) {
    Slot& slot = SlotAt(index);
    const FileList::Entry& entry = entries[index];
    if (entry.isLink) return KeepLinkTarget(slot, entry.linkTarget);
    slot.opened = slot.file.Open(entry.path.c_str(), entry.scanned);
    if (slot.opened == InputFile::Opened::ok) {
        slot.state = State::open;
        return;
    }
    if (slot.opened == InputFile::Opened::failed) slot.error = PlatformErrno();
    slot.state = State::failed;
}

// A link's bytes are its target, read by the scan: kept whole at once.
void EntryInputs::KeepLinkTarget(Slot& slot, const std::string& target) {
    const uint32_t size = static_cast<uint32_t>(target.size());
    if (!slot.kept.Allocate(size)) {
        slot.error = ENOMEM;
        slot.read = Read::failed;
        slot.state = State::failed;
        return;
    }
    std::memcpy(slot.kept.Data(), target.data(), size);
    keptBytes += size;
    slot.capacity = size;
    slot.keptCount = size;
    slot.state = State::whole;
}

void EntryInputs::Close(Slot& slot, State state) {
    slot.file.Close();
    slot.state = state;
    if (slot.held) --heldOpen;
    slot.held = false;
}

void EntryInputs::Forget(Slot& slot) {
    slot.kept.Release();
    keptBytes -= slot.capacity;
    slot.keptCount = 0;
    slot.capacity = 0;
}

void EntryInputs::Keep(size_t index, uint32_t upTo) {
    Slot& slot = SlotAt(index);
    if (slot.state != State::open) return;
    if (slot.keptCount < upTo) {
        if (slot.capacity < upTo) {
            // Short of memory the file is simply read later, at its turn.
            if (!slot.kept.Reallocate(upTo)) return;
            keptBytes += upTo - slot.capacity;
            slot.capacity = upTo;
        }
        const size_t wanted = upTo - slot.keptCount;
        const size_t got = slot.file.Read(slot.kept.Data() + slot.keptCount, wanted);
        slot.keptCount += static_cast<uint32_t>(got);
        if (slot.file.failed()) return Fail(slot, Read::failed);
        if (got != wanted) return Fail(slot, Read::changed);
    }
    if (slot.keptCount < entries[index].scanned.size) return;
    // Every byte of the scan is here: more now makes it another file.
    const bool grown = slot.file.HasMore();
    if (slot.file.failed()) return Fail(slot, Read::failed);
    if (grown) return Fail(slot, Read::changed);
    Close(slot, State::whole);
}

void EntryInputs::Fail(Slot& slot, Read read) {
    slot.read = read;
    if (read == Read::failed) slot.error = PlatformErrno();
    Close(slot, State::failed);
}

bool EntryInputs::Spill(size_t index) {
    Slot& slot = SlotAt(index);
    if (spillChunk.Data() == nullptr && !spillChunk.Allocate(kSpillChunk)) return false;
    const int64_t start = spill.End();
    if (!spill.Append(slot.kept.Data(), slot.keptCount)) return false;
    int64_t left = entries[index].scanned.size - slot.keptCount;
    while (left > 0) {
        const size_t wanted = static_cast<size_t>(std::min<int64_t>(left, kSpillChunk));
        const size_t got = slot.file.Read(spillChunk.Data(), wanted);
        // What the input itself does wrong is told at its turn, as always.
        if (slot.file.failed()) return Fail(slot, Read::failed), true;
        if (got != wanted) return Fail(slot, Read::changed), true;
        if (!spill.Append(spillChunk.Data(), got)) {
            spill.DropFrom(start);
            if (!slot.file.SeekTo(slot.keptCount)) Fail(slot, Read::failed);
            return false;
        }
        left -= static_cast<int64_t>(got);
    }
    const bool grown = slot.file.HasMore();
    if (slot.file.failed()) return Fail(slot, Read::failed), true;
    if (grown) return Fail(slot, Read::changed), true;
    Forget(slot);
    slot.spillOffset = start;
    Close(slot, State::spilled);
    return true;
}

void EntryInputs::Unspill(size_t index, uint32_t upTo) {
    Slot& slot = SlotAt(index);
    if (slot.state != State::spilled || slot.keptCount >= upTo) return;
    // Short of memory, or with the spill unreadable, the sample is only
    // shorter; the read for the archive says what failed.
    if (!slot.kept.Reallocate(upTo)) return;
    keptBytes += upTo - slot.capacity;
    slot.capacity = upTo;
    if (spill.ReadAt(slot.spillOffset, slot.kept.Data(), upTo)) slot.keptCount = upTo;
}

size_t EntryInputs::Peek(size_t index, const uint8_t** bytes, size_t count) {
    Slot& slot = SlotAt(index);
    if (slot.state == State::unopened) OpenOnce(index);
    const int64_t size = entries[index].scanned.size;
    const uint32_t wanted =
        static_cast<uint32_t>(std::min<int64_t>(static_cast<int64_t>(count), size));
    Keep(index, wanted);
    Unspill(index, wanted);
    *bytes = slot.kept.Data();
    return std::min<size_t>(count, slot.keptCount);
}

void EntryInputs::Hold(size_t index) {
    Slot& slot = SlotAt(index);
    if (slot.state != State::open || slot.held) return;
    const int64_t size = entries[index].scanned.size;
    if (keptBytes + size - slot.capacity <= mostKeptBytes) {
        Keep(index, static_cast<uint32_t>(size));
        if (slot.state != State::open) return;
    }
    if (heldOpen < mostHeldOpen) {
        slot.held = true;
        ++heldOpen;
        return;
    }
    // Neither fits: its bytes go to the spill file, so that it is never
    // opened again; when the spill cannot take them, it stays open beyond
    // the limit (and a later open may fail, saying why).
    if (!Spill(index) && slot.state == State::open) {
        slot.held = true;
        ++heldOpen;
    }
}

InputFile::Opened EntryInputs::Open(size_t index, int* error) {
    Slot& slot = SlotAt(index);
    if (slot.state == State::unopened) OpenOnce(index);
    *error = slot.error;
    return slot.opened;
}

EntryInputs::Read EntryInputs::ReadAt(size_t index, int64_t offset, uint8_t* buffer, size_t count,
                                      int* error) {
    Slot& slot = SlotAt(index);
    const int64_t size = entries[index].scanned.size;
    *error = slot.error;
    if (slot.state == State::spilled) {
        if (spill.ReadAt(slot.spillOffset + offset, buffer, count)) return Read::ok;
        *error = PlatformErrno();
        return Read::failed;
    }
    if (slot.state != State::whole && slot.state != State::open) return slot.read;
    if (offset < slot.keptCount) {
        const size_t kept = std::min(count, static_cast<size_t>(slot.keptCount - offset));
        std::memcpy(buffer, slot.kept.Data() + offset, kept);
        offset += static_cast<int64_t>(kept);
        buffer += kept;
        count -= kept;
    }
    if (count == 0 || slot.state == State::whole) return Read::ok;
    const size_t got = slot.file.ReadAt(offset, buffer, count);
    // Once the last byte is in, a byte more makes it another file.
    uint8_t beyond;
    const bool whole = got == count && (offset + static_cast<int64_t>(got) < size ||
                                        slot.file.ReadAt(size, &beyond, 1) == 0);
    if (slot.file.failed()) {
        *error = PlatformErrno();
        Fail(slot, Read::failed);
        return Read::failed;
    }
    if (!whole) {
        Fail(slot, Read::changed);
        return Read::changed;
    }
    return Read::ok;
}

void EntryInputs::Release(size_t index) {
    Slot& slot = SlotAt(index);
    Forget(slot);
    Close(slot, slot.state == State::failed ? State::failed : State::taken);
}

EntryInputs::Read EntryInputs::ReadAll(size_t index, uint8_t* buffer, int* error) {
    Slot& slot = SlotAt(index);
    const size_t size = static_cast<size_t>(entries[index].scanned.size);
    Read result = slot.read;
    *error = slot.error;
    if (slot.state == State::whole || slot.state == State::open) {
        if (slot.keptCount > 0) std::memcpy(buffer, slot.kept.Data(), slot.keptCount);
    }
    if (slot.state == State::spilled && !spill.ReadAt(slot.spillOffset, buffer, size)) {
        result = Read::failed;
        *error = PlatformErrno();
    }
    if (slot.state == State::open) {
        // Exactly the size of the scan: more or fewer bytes by now make it
        // another file than the one the directory block describes.
        const size_t rest = size - slot.keptCount;
        const size_t got = slot.file.Read(buffer + slot.keptCount, rest);
        const bool whole = got == rest && !slot.file.HasMore();
        if (slot.file.failed()) {
            result = Read::failed;
            *error = PlatformErrno();
        } else if (!whole) {
            result = Read::changed;
        }
    }
    Forget(slot);
    Close(slot, State::taken);
    return result;
}
