#include "archive/create/segment_files.h"

#include <zlib.h>

#include <algorithm>

SegmentFiles::SegmentFiles(EntryInputs& inputs, const int32_t* sizes, int32_t first, int32_t end,
                           std::function<bool(int32_t)> turn)
    : inputs(inputs), sizes(sizes), first(first), end(end), turn(std::move(turn)), turned(first) {
    int64_t at = 0;
    for (int32_t i = first; i < end; ++i) {
        starts.push_back(at);
        at += sizes[i];
    }
    starts.push_back(at);
    sums.assign(static_cast<size_t>(end - first), static_cast<uint32_t>(crc32(0L, Z_NULL, 0)));
    summed.assign(static_cast<size_t>(end - first), 0);
}

SegmentFiles::~SegmentFiles() {
    for (int32_t i = first; i < turned; ++i) inputs.Release(static_cast<size_t>(i));
}

// Empty files get their turn and their check at once: nothing of them is read.
bool SegmentFiles::TurnUpTo(int32_t index) {
    for (; turned <= index && turned < end; ++turned) {
        if (!turn(turned)) {
            failure = {true, true, turned, EntryInputs::Read::ok, 0};
            return false;
        }
        if (sizes[turned] == 0) {
            uint8_t none = 0;
            int error = 0;
            const EntryInputs::Read read =
                inputs.ReadAll(static_cast<size_t>(turned), &none, &error);
            if (read != EntryInputs::Read::ok) {
                failure = {true, false, turned, read, error};
                ++turned;
                return false;
            }
        }
    }
    return true;
}

bool SegmentFiles::Read(uint32_t position, uint8_t* buffer, uint32_t count) {
    if (failure.failed) return false;
    while (count > 0) {
        // The last file that starts at or before position: a non-empty one.
        const auto after = std::upper_bound(starts.begin(), starts.end() - 1, int64_t{position});
        const int32_t k = static_cast<int32_t>(after - starts.begin()) - 1;
        const int32_t index = first + k;
        if (!TurnUpTo(index)) return false;
        const int64_t offset = position - starts[static_cast<size_t>(k)];
        const uint32_t piece =
            static_cast<uint32_t>(std::min<int64_t>(count, sizes[index] - offset));
        int error = 0;
        const EntryInputs::Read read =
            inputs.ReadAt(static_cast<size_t>(index), offset, buffer, piece, &error);
        if (read != EntryInputs::Read::ok) {
            failure = {true, false, index, read, error};
            return false;
        }
        // Summed in order only: a read that reaches past what is summed
        // carries the sum on.
        int64_t& done = summed[static_cast<size_t>(k)];
        if (offset <= done && done < offset + piece) {
            const uInt fresh = static_cast<uInt>(offset + piece - done);
            sums[static_cast<size_t>(k)] = static_cast<uint32_t>(
                crc32(sums[static_cast<size_t>(k)], buffer + (done - offset), fresh));
            done = offset + piece;
        }
        position += piece;
        buffer += piece;
        count -= piece;
    }
    return true;
}

bool SegmentFiles::Finish(std::vector<uint32_t>& crcs) {
    if (failure.failed || !TurnUpTo(end - 1)) return false;
    for (int32_t i = first; i < end; ++i) {
        const size_t k = static_cast<size_t>(i - first);
        // The coding reads every byte in order; anything else is a fault here.
        if (summed[k] != sizes[i]) {
            failure = {true, false, i, EntryInputs::Read::failed, 0};
            return false;
        }
        crcs[static_cast<size_t>(i)] = sums[k];
    }
    return true;
}
