/*
 * Keeps a segment's decoded bytes readable by position after they leave the window, shared between
 * a spill file and the consumer that holds the current entry. Append moves end past all bytes that
 * leave but writes just those before heldStart, and ReadBack splits a request at the same
 * boundary. Release copies the held range into the spill at unchanged positions, or marks it lost.
 * Positions count from the segment's start, so Restart has to come before another segment's bytes.
 */
#include "archive/read/spilled_history.h"

#include <algorithm>

#include "archive/read/entry_consumer.h"
#include "archive/report/interaction.h"
#include "archive/report/message_parts.h"
#include "archive/report/messages.h"

namespace {

// The bytes of a released entry go over in pieces of this size.
constexpr uint32_t kCopyPiece = 1u << 20;

}  // namespace

void SpilledHistory::Restart() {
    spill.DropFrom(0);
    end = 0;
    holder = nullptr;
    lostStart = lostEnd = 0;
}

void SpilledHistory::Hold(EntryConsumer& consumer, uint32_t start) {
    holder = &consumer;
    heldStart = std::max(start, end);
}

bool SpilledHistory::Release(bool needed) {
    EntryConsumer* const consumer = holder;
    // Cleared before any copying, so that a failed release leaves no pointer to a consumer that is
    // about to let go.
    holder = nullptr;
    if (!consumer || end <= heldStart) return true;
    if (!needed) {
        lostStart = heldStart;
        lostEnd = end;
        return true;
    }
    const uint32_t piece = std::min(kCopyPiece, end - heldStart);
    // Allocated at the full piece size even for a small entry, because the buffer is kept and
    // later releases reuse it.
    if (!copied.Data() && !copied.Allocate(kCopyPiece)) {
        interaction.ShowWarning({.id = MessageId::DecodeMemoryFailed, .numbers = {kCopyPiece}});
        return false;
    }
    for (uint32_t at = heldStart; at < end; at += piece) {
        const uint32_t count = std::min(piece, end - at);
        if (!consumer->ReadBack(at - heldStart, copied.Data(), static_cast<int32_t>(count)) ||
            !Spill(at, copied.Data(), count)) {
            return false;
        }
    }
    return true;
}

bool SpilledHistory::Append(const uint8_t* bytes, uint32_t count) {
    // Only the bytes before the entry held: those of it stay with its consumer.
    const uint32_t spilled = holder ? std::min(count, heldStart - std::min(heldStart, end)) : count;
    // With end 900, heldStart 1000 and count 300, 100 bytes are written here and end becomes 1200.
    if (spilled > 0 && !Spill(end, bytes, spilled)) return false;
    end += count;
    return true;
}

bool SpilledHistory::Spill(uint32_t position, const uint8_t* bytes, uint32_t count) {
    if (spill.WriteAt(position, bytes, count)) return true;
    interaction.ShowWarning({.id = MessageId::OutputWriteFailed,
                             .paths = {SpillDirectory()},
                             .error = PlatformErrno()});
    return false;
}

bool SpilledHistory::Unreadable() {
    interaction.ShowWarning(
        {.id = MessageId::InputReadFailed, .paths = {SpillDirectory()}, .error = PlatformErrno()});
    return false;
}

bool SpilledHistory::ReadBack(uint32_t position, uint8_t* buffer, uint32_t count) {
    const uint32_t stop = position + count;
    // Never the spill's holes where bytes were let go.
    if (position < lostEnd && stop > lostStart) return Unreadable();
    // The clamp keeps the split inside the request: with heldStart 1000, a read of 300 at 900
    // takes 100 bytes from the spill and 200 from the holder.
    const uint32_t spilledEnd = holder ? std::clamp(heldStart, position, stop) : stop;
    if (spilledEnd > position) {
        if (spilledEnd > spill.End() || !spill.ReadAt(position, buffer, spilledEnd - position)) {
            return Unreadable();
        }
    }
    if (spilledEnd == stop) return true;
    return holder->ReadBack(spilledEnd - heldStart, buffer + (spilledEnd - position),
                            static_cast<int32_t>(stop - spilledEnd));
}
