// A cancel raised while the cost parse of a segment runs: the parse stops
// early, EncodeUntil returns without the segment coded, and Finish does not
// call the stream whole; in the caller's thread as on parse workers, with
// segments queued behind the current one.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>

#include "codec/stream_encoder.h"
#include "encoder_test_helpers.h"

namespace {

// Words from a small vocabulary in a pseudo-random order: text the cost
// parse takes seconds over, where a whole parse cannot pass unnoticed.
std::string Words(size_t size) {
    static const char* const kWords[] = {"archive ", "segment ", "parse ", "window ",
                                         "lane ",    "slot ",    "copy ",  "literal "};
    std::string text;
    uint32_t state = 12345;
    while (text.size() < size) {
        state = state * 1103515245u + 12345u;
        text += kWords[(state >> 16) % 8];
        if ((state >> 8) % 7 == 0) text += static_cast<char>('a' + (state >> 20) % 26);
    }
    text.resize(size);
    return text;
}

TEST(EncoderCancelTest, ARunningParseStopsOnTheFlag) {
    const std::string data = Words(4 << 20);
    const int32_t half = static_cast<int32_t>(data.size() / 2);
    for (int workers : {1, 3}) {
        SCOPED_TRACE(workers);
        RecordingSink sink;
        std::atomic<bool> cancel{false};
        StreamEncoder encoder(sink, false, false, 3, workers);
        ASSERT_TRUE(encoder.Ready());
        encoder.WatchCancel(&cancel);
        encoder.Queue(Bytes(data), half);
        encoder.Queue(Bytes(data) + half, half);
        encoder.Next();
        // The parse is under way, a hundredth of it done.
        encoder.EncodeUntil(half / 100);
        EXPECT_FALSE(encoder.Stopped());
        cancel = true;
        // Without the stop this would wait for the whole parse, then code
        // the segment: the stream would be whole.
        encoder.EncodeUntil(half);
        // What the creation driver asks after its last step: a stop there
        // is the cancel, not a failure to build the codes.
        EXPECT_TRUE(encoder.Stopped());
        EXPECT_EQ(encoder.Finish(), FinishResult::NoCodeTables);
    }
}

}  // namespace
