// The files of one data segment too large to be held whole, as the
// encoder's SegmentSource: each read in parts where the encoder asks, and
// each file given its turn (opened, shown) when the reading first reaches
// it or a file after it. The check of each file's bytes is summed as the
// reading goes forward through it.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "archive/create/entry_inputs.h"
#include "codec/segment_source.h"

class SegmentFiles : public SegmentSource {
  public:
    // The files first ... end - 1 of sizes; turn(i) opens file i and shows
    // it, false after its message.
    SegmentFiles(EntryInputs& inputs, const int32_t* sizes, int32_t first, int32_t end,
                 std::function<bool(int32_t)> turn);
    ~SegmentFiles() override;

    bool Read(uint32_t position, uint8_t* buffer, uint32_t count) override;

    // Every file had its turn and was read through: the checks of its bytes
    // in crcs (indexed by entry), the files closed. False as Failed says.
    bool Finish(std::vector<uint32_t>& crcs);

    // What stopped the reading: a turn (its message shown), or a read of
    // file entry that gave read with the platform's error.
    struct Failure {
        bool failed = false;
        bool inTurn = false;
        int32_t entry = 0;
        EntryInputs::Read read = EntryInputs::Read::ok;
        int error = 0;
    };
    const Failure& Failed() const { return failure; }

  private:
    bool TurnUpTo(int32_t index);

    EntryInputs& inputs;
    const int32_t* sizes;
    int32_t first;
    int32_t end;
    std::function<bool(int32_t)> turn;
    std::vector<int64_t> starts;  // of each file in the segment, and its end
    std::vector<uint32_t> sums;   // the check of each file's first summed bytes
    std::vector<int64_t> summed;
    int32_t turned;  // the first file that has not had its turn
    Failure failure;
};
