// kq5stream: a developer tool for raw compressed streams, one file at a time.
//
//   kq5stream encode [--full-update] [--large] [--passes N] [--segments N1,N2,...] IN OUT
//   kq5stream decode [--full-update] [--large] --segments N1,N2,... IN OUT
//   kq5stream bench [--full-update] [--large] [--passes N] FILE...
//   kq5stream reach [--full-update] [--large] [--passes N] [--window N] FILE...
//
// reach encodes each file as one segment and decodes it through a window of
// N bytes (default 64 MiB, the archive reader's), keeping half of it at each
// slide as the reader does, and tells how often and how far the copies
// reached back beyond the window.
//
// --passes N: the cost parse with at most N passes (0, the default, is the
// greedy parse); the streams decode alike. The archive's levels take theirs
// from src/archive/create/compression_level.h.
//
// encode feeds the encoder exactly as the creation driver does: a reset per
// segment, EncodeUntil with targets growing by a fixed step, Finish, and the
// destruction that writes the last bytes. decode prints the name of a result
// other than Ok and exits 1. Usage errors exit 2.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "codec/byte_sink.h"
#include "codec/byte_source.h"
#include "codec/segment_history.h"
#include "codec/stream_decoder.h"
#include "codec/stream_encoder.h"

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

struct Options {
    std::string command;
    bool fullUpdate = false;
    bool largeMode = false;
    int costPasses = 0;
    bool haveSegments = false;
    std::vector<int32_t> segments;
    std::vector<std::string> files;
    uint32_t window = 64u << 20;
};

void PrintUsage() {
    std::fprintf(stderr,
                 "usage: kq5stream encode [--full-update] [--large] [--passes N] "
                 "[--segments N1,N2,...] IN OUT\n"
                 "       kq5stream decode [--full-update] [--large] --segments N1,N2,... IN OUT\n"
                 "       kq5stream bench [--full-update] [--large] [--passes N] FILE...\n"
                 "       kq5stream reach [--full-update] [--large] [--passes N] [--window N] "
                 "FILE...\n");
}

// "N1,N2,...": sizes from 0 to 2^31 - 1.
bool ParseSegments(const std::string& text, std::vector<int32_t>& segments) {
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        const std::string part = text.substr(start, comma - start);
        if (part.empty() || part.size() > 10 ||
            part.find_first_not_of("0123456789") != std::string::npos) {
            return false;
        }
        const long long value = std::atoll(part.c_str());
        if (value > INT32_MAX) {
            return false;
        }
        segments.push_back(static_cast<int32_t>(value));
        if (comma == std::string::npos) {
            return true;
        }
        start = comma + 1;
    }
}

bool ParseOptions(int argc, char** argv, Options& options) {
    if (argc < 2) {
        return false;
    }
    options.command = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--full-update") {
            options.fullUpdate = true;
        } else if (arg == "--large") {
            options.largeMode = true;
        } else if (arg == "--passes" && options.command != "decode") {
            // 0 to 9: more passes than a few find nothing more.
            if (i + 1 >= argc || std::strlen(argv[i + 1]) != 1 || argv[i + 1][0] < '0' ||
                argv[i + 1][0] > '9') {
                return false;
            }
            options.costPasses = argv[++i][0] - '0';
        } else if (arg == "--segments" && options.command != "bench") {
            if (i + 1 >= argc || options.haveSegments ||
                !ParseSegments(argv[++i], options.segments)) {
                return false;
            }
            options.haveSegments = true;
        } else if (arg == "--window" && options.command == "reach") {
            if (i + 1 >= argc || std::atoll(argv[i + 1]) < 2 ||
                std::atoll(argv[i + 1]) > INT32_MAX) {
                return false;
            }
            options.window = static_cast<uint32_t>(std::atoll(argv[++i]));
        } else if (arg.size() > 1 && arg[0] == '-') {
            return false;
        } else {
            options.files.push_back(arg);
        }
    }
    if (options.command == "encode") {
        return options.files.size() == 2;
    }
    if (options.command == "decode") {
        return options.files.size() == 2 && options.haveSegments;
    }
    return (options.command == "bench" || options.command == "reach") && !options.files.empty();
}

bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    file.close();
    return !file.fail();
}

int64_t Sum(const std::vector<int32_t>& segments) {
    int64_t sum = 0;
    for (int32_t size : segments) {
        sum += size;
    }
    return sum;
}

// The stream of input cut into segments, coded as the creation driver codes
// an archive: targets grow by the larger of 20,000 bytes and a hundredth of
// the total. False when the code tables cannot be built.
bool EncodeStream(const std::vector<uint8_t>& input, const std::vector<int32_t>& segments,
                  bool fullUpdate, bool largeMode, int costPasses, MemoryByteSink& sink) {
    const int32_t total = static_cast<int32_t>(input.size());
    const int32_t step = std::max(total / 100, int32_t{20000});
    bool failed = false;
    {
        StreamEncoder encoder(sink, fullUpdate, largeMode, costPasses);
        if (!encoder.Ready()) {
            return false;
        }
        const uint8_t* start = input.data();
        for (int32_t size : segments) {
            encoder.Reset(start, size);
            for (int32_t position = 0; position < size;) {
                position = size - position > step ? position + step : size;
                encoder.EncodeUntil(position);
            }
            start += size;
        }
        failed = encoder.Finish() != FinishResult::Done;
    }
    return !failed;
}

const char* StatusName(DecodeStatus status) {
    switch (status) {
        case DecodeStatus::Ok:
            return "Ok";
        case DecodeStatus::AreaExceeded:
            return "AreaExceeded";
        // The tool has always named every damage alike.
        case DecodeStatus::BadReference:
        case DecodeStatus::Truncated:
        case DecodeStatus::BadCode:
        case DecodeStatus::NoMemory:
        case DecodeStatus::WindowFull:
        case DecodeStatus::HistoryLost:
            return "BadReference";
    }
    return "Unknown";
}

DecodeStatus DecodeStream(const std::vector<uint8_t>& stream, const std::vector<int32_t>& segments,
                          bool fullUpdate, bool largeMode, std::vector<uint8_t>& output) {
    MemoryByteSource source(stream.data(), static_cast<uint32_t>(stream.size()));
    StreamDecoder decoder(source, fullUpdate, largeMode);
    if (!decoder.Ready()) {
        return DecodeStatus::NoMemory;
    }
    // The decoder writes every byte of its areas, as the archive reader's
    // uninitialised buffer shows, so a buffer of the right size from an
    // earlier run is used as it is: filling it first would time the C
    // runtime's memset beside the decoder.
    output.resize(static_cast<size_t>(Sum(segments)));
    uint8_t* start = output.data();
    for (int32_t size : segments) {
        decoder.Reset(start, size);
        const DecodeStatus status = decoder.DecodeUntil(size);
        if (status != DecodeStatus::Ok) {
            return status;
        }
        start += size;
    }
    return DecodeStatus::Ok;
}

int RunEncode(const Options& options) {
    std::vector<uint8_t> input;
    if (!ReadFile(options.files[0], input)) {
        std::fprintf(stderr, "kq5stream: cannot read %s\n", options.files[0].c_str());
        return kExitFailure;
    }
    if (input.size() > INT32_MAX) {
        std::fprintf(stderr, "kq5stream: %s is larger than a stream can hold\n",
                     options.files[0].c_str());
        return kExitFailure;
    }
    std::vector<int32_t> segments = options.segments;
    if (!options.haveSegments) {
        segments.push_back(static_cast<int32_t>(input.size()));
    }
    if (Sum(segments) != static_cast<int64_t>(input.size())) {
        std::fprintf(stderr, "kq5stream: the segments add up to %lld bytes, the file has %zu\n",
                     static_cast<long long>(Sum(segments)), input.size());
        return kExitUsage;
    }
    MemoryByteSink sink;
    if (!EncodeStream(input, segments, options.fullUpdate, options.largeMode, options.costPasses,
                      sink)) {
        std::fprintf(stderr,
                     "kq5stream: %s cannot be encoded: a code would need 32 bits, or no memory\n",
                     options.files[0].c_str());
        return kExitFailure;
    }
    if (!WriteFile(options.files[1], sink.bytes)) {
        std::fprintf(stderr, "kq5stream: cannot write %s\n", options.files[1].c_str());
        return kExitFailure;
    }
    return 0;
}

int RunDecode(const Options& options) {
    std::vector<uint8_t> stream;
    if (!ReadFile(options.files[0], stream) || stream.size() > UINT32_MAX) {
        std::fprintf(stderr, "kq5stream: cannot read %s\n", options.files[0].c_str());
        return kExitFailure;
    }
    if (Sum(options.segments) > INT32_MAX) {
        std::fprintf(stderr, "kq5stream: the segments add up to more than a stream can hold\n");
        return kExitUsage;
    }
    std::vector<uint8_t> output;
    const DecodeStatus status =
        DecodeStream(stream, options.segments, options.fullUpdate, options.largeMode, output);
    if (status != DecodeStatus::Ok) {
        std::printf("%s\n", StatusName(status));
        return kExitFailure;
    }
    if (!WriteFile(options.files[1], output)) {
        std::fprintf(stderr, "kq5stream: cannot write %s\n", options.files[1].c_str());
        return kExitFailure;
    }
    return 0;
}

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// The best time of several runs: at least three, and more while the runs
// so far took less than half a second in all.
template <typename Run>
double BestTime(Run run) {
    double best = 1e30;
    double spent = 0;
    for (int runs = 0; runs < 3 || (spent < 0.5 && runs < 100); ++runs) {
        const auto start = std::chrono::steady_clock::now();
        run();
        const double seconds = Seconds(std::chrono::steady_clock::now() - start);
        best = std::min(best, seconds);
        spent += seconds;
    }
    return best;
}

double MegabytesPerSecond(double bytes, double seconds) {
    return seconds > 0 ? bytes / seconds / 1e6 : 0;
}

void PrintRow(const char* name, double inSize, double outSize, double encodeSeconds,
              double decodeSeconds) {
    std::printf("%-32s %12.0f %12.0f %7.2f%% %10.2f %10.2f\n", name, inSize, outSize,
                inSize > 0 ? outSize / inSize * 100 : 0.0,
                MegabytesPerSecond(inSize, encodeSeconds),
                MegabytesPerSecond(inSize, decodeSeconds));
}

int RunBench(const Options& options) {
    std::printf("modes: %s%s; cost passes %d; MB = 10^6 bytes; best of several runs\n",
                options.fullUpdate ? "fullUpdate" : "plain",
                options.largeMode ? " + largeMode" : "", options.costPasses);
    std::printf("%-32s %12s %12s %8s %10s %10s\n", "file", "input", "stream", "ratio", "enc MB/s",
                "dec MB/s");
    double totalIn = 0;
    double totalOut = 0;
    double totalEncode = 0;
    double totalDecode = 0;
    for (const std::string& path : options.files) {
        std::vector<uint8_t> input;
        if (!ReadFile(path, input) || input.size() > INT32_MAX) {
            std::fprintf(stderr, "kq5stream: cannot read %s\n", path.c_str());
            return kExitFailure;
        }
        const std::vector<int32_t> segments = {static_cast<int32_t>(input.size())};
        MemoryByteSink sink;
        bool encoded = true;
        const double encodeSeconds = BestTime([&] {
            sink.bytes.clear();
            encoded = EncodeStream(input, segments, options.fullUpdate, options.largeMode,
                                   options.costPasses, sink);
        });
        if (!encoded) {
            std::fprintf(
                stderr,
                "kq5stream: %s cannot be encoded: a code would need 32 bits, or no memory\n",
                path.c_str());
            return kExitFailure;
        }
        std::vector<uint8_t> output;
        DecodeStatus status = DecodeStatus::Ok;
        const double decodeSeconds = BestTime([&] {
            status =
                DecodeStream(sink.bytes, segments, options.fullUpdate, options.largeMode, output);
        });
        if (status != DecodeStatus::Ok || output != input) {
            std::fprintf(stderr, "kq5stream: %s does not come back (%s)\n", path.c_str(),
                         StatusName(status));
            return kExitFailure;
        }
        const size_t slash = path.find_last_of("/\\");
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        PrintRow(name.c_str(), static_cast<double>(input.size()),
                 static_cast<double>(sink.bytes.size()), encodeSeconds, decodeSeconds);
        totalIn += static_cast<double>(input.size());
        totalOut += static_cast<double>(sink.bytes.size());
        totalEncode += encodeSeconds;
        totalDecode += decodeSeconds;
    }
    PrintRow("total", totalIn, totalOut, totalEncode, totalDecode);
    return 0;
}

// The bytes that left the window, read from the input itself, with a count
// of the copies that needed them and of how far back they reached.
class ReachHistory : public SegmentHistory {
  public:
    ReachHistory(const std::vector<uint8_t>& input, const StreamDecoder& decoder)
        : input(input), decoder(decoder) {}
    bool ReadBack(uint32_t position, uint8_t* buffer, uint32_t count) override {
        // A copy that goes on after a slide asks again: one read per piece.
        ++reads;
        bytes += count;
        farthest =
            std::max<uint64_t>(farthest, static_cast<uint32_t>(decoder.Produced()) - position);
        std::memcpy(buffer, input.data() + position, count);
        return true;
    }
    const std::vector<uint8_t>& input;
    const StreamDecoder& decoder;
    uint64_t reads = 0;
    uint64_t bytes = 0;
    uint64_t farthest = 0;
};

int RunReach(const Options& options) {
    std::printf("%-40s %12s %10s %12s %12s\n", "file", "bytes", "read-backs", "bytes back",
                "farthest");
    for (const std::string& name : options.files) {
        std::vector<uint8_t> input;
        if (!ReadFile(name, input) || input.size() > INT32_MAX) {
            std::fprintf(stderr, "kq5stream: cannot read %s\n", name.c_str());
            return kExitFailure;
        }
        const int32_t size = static_cast<int32_t>(input.size());
        MemoryByteSink sink;
        if (!EncodeStream(input, {size}, options.fullUpdate, options.largeMode, options.costPasses,
                          sink)) {
            std::fprintf(stderr, "kq5stream: %s cannot be encoded\n", name.c_str());
            return kExitFailure;
        }
        MemoryByteSource source(sink.bytes.data(), static_cast<uint32_t>(sink.bytes.size()));
        StreamDecoder decoder(source, options.fullUpdate, options.largeMode);
        ReachHistory history(input, decoder);
        const uint32_t window = std::min(options.window, static_cast<uint32_t>(size));
        std::vector<uint8_t> area(window == 0 ? 1 : window);
        decoder.ResetWindowed(area.data(), window, size, history);
        DecodeStatus status;
        while ((status = decoder.DecodeUntil(size)) == DecodeStatus::WindowFull) {
            decoder.Slide(window - window / 2);
        }
        const uint32_t start = decoder.WindowStart();
        if (status != DecodeStatus::Ok || std::memcmp(area.data(), input.data() + start,
                                                      static_cast<size_t>(size) - start) != 0) {
            std::fprintf(stderr, "kq5stream: %s does not decode through the window\n",
                         name.c_str());
            return kExitFailure;
        }
        std::printf("%-40s %12d %10llu %12llu %12llu\n", name.c_str(), size,
                    static_cast<unsigned long long>(history.reads),
                    static_cast<unsigned long long>(history.bytes),
                    static_cast<unsigned long long>(history.farthest));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        PrintUsage();
        return kExitUsage;
    }
    if (options.command == "encode") {
        return RunEncode(options);
    }
    if (options.command == "decode") {
        return RunDecode(options);
    }
    if (options.command == "reach") {
        return RunReach(options);
    }
    return RunBench(options);
}
