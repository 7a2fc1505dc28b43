// kq5_bench: our codec beside zlib, bzip2, xz and zstd on the shared corpus.
//
//   kq5_bench [CORPUS_DIR]
//
// For every data set and codec a child process of this program compresses
// and decompresses each file of the set (best of several runs each) and
// reports sizes, times and its peak memory; a process's peak only grows, so
// every codec gets a process of its own. The parent prints Markdown tables.
#include <sys/resource.h>
#include <unistd.h>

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

#include "codecs.h"

namespace {

struct DataSet {
    const char* name;
    std::vector<const char*> files;  // relative to the corpus directory
};

const DataSet kSets[] = {
    {"large/bible.txt", {"large/bible.txt"}},
    {"large/world192.txt", {"large/world192.txt"}},
    {"Canterbury (11 files)",
     {"canterbury/alice29.txt", "canterbury/asyoulik.txt", "canterbury/cp.html",
      "canterbury/fields.c", "canterbury/grammar.lsp", "canterbury/kennedy.xls",
      "canterbury/lcet10.txt", "canterbury/plrabn12.txt", "canterbury/ptt5", "canterbury/sum",
      "canterbury/xargs.1"}},
    {"artificial (4 files)",
     {"artificial/a.txt", "artificial/aaa.txt", "artificial/alphabet.txt",
      "artificial/random.txt"}},
    {"misc/pi.txt", {"misc/pi.txt"}},
};

struct Result {
    double inBytes = 0;
    double outBytes = 0;
    double compressSeconds = 0;
    double decompressSeconds = 0;
    long peakKilobytes = 0;
    long baselineKilobytes = 0;
};

long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

bool ReadFile(const std::string& path, Buffer& bytes) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

// Best of at least three runs, more while all runs so far took under a second.
template <typename Run>
double BestTime(Run run, bool& ok) {
    double best = 1e30;
    double spent = 0;
    for (int runs = 0; runs < 3 || (spent < 1.0 && runs < 200); ++runs) {
        const auto start = std::chrono::steady_clock::now();
        ok = run() && ok;
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        best = std::min(best, seconds);
        spent += seconds;
    }
    return best;
}

// The child: one codec over one data set.
int RunChild(const std::string& corpus, size_t setIndex, size_t codecIndex) {
    size_t codecCount = 0;
    const Codec& codec = Codecs(codecCount)[codecIndex];
    const DataSet& set = kSets[setIndex];
    std::vector<Buffer> inputs;
    for (const char* file : set.files) {
        inputs.emplace_back();
        if (!ReadFile(corpus + "/" + file, inputs.back())) {
            std::fprintf(stderr, "kq5_bench: cannot read %s/%s\n", corpus.c_str(), file);
            return 1;
        }
    }
    Result result;
    result.baselineKilobytes = PeakKilobytes();
    Buffer packed;
    Buffer unpacked;
    for (const Buffer& input : inputs) {
        bool ok = true;
        result.compressSeconds += BestTime([&] { return codec.compress(input, packed); }, ok);
        result.decompressSeconds +=
            BestTime([&] { return codec.decompress(packed, input.size(), unpacked); }, ok);
        if (!ok || unpacked != input) {
            std::fprintf(stderr, "kq5_bench: %s fails on a file of %s\n", codec.name, set.name);
            return 1;
        }
        result.inBytes += static_cast<double>(input.size());
        result.outBytes += static_cast<double>(packed.size());
    }
    result.peakKilobytes = PeakKilobytes();
    std::printf("%.0f %.0f %.9f %.9f %ld %ld\n", result.inBytes, result.outBytes,
                result.compressSeconds, result.decompressSeconds, result.peakKilobytes,
                result.baselineKilobytes);
    return 0;
}

bool RunInChild(const std::string& self, const std::string& corpus, size_t setIndex,
                size_t codecIndex, Result& result) {
    const std::string command = "'" + self + "' --child " + std::to_string(setIndex) + " " +
                                std::to_string(codecIndex) + " '" + corpus + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return false;
    }
    const int fields = std::fscanf(
        pipe, "%lf %lf %lf %lf %ld %ld", &result.inBytes, &result.outBytes, &result.compressSeconds,
        &result.decompressSeconds, &result.peakKilobytes, &result.baselineKilobytes);
    return pclose(pipe) == 0 && fields == 6;
}

double Rate(double bytes, double seconds) {
    return seconds > 0 ? bytes / seconds / 1e6 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--child") == 0) {
        return RunChild(argv[4], std::strtoul(argv[2], nullptr, 10),
                        std::strtoul(argv[3], nullptr, 10));
    }
    if (argc > 2) {
        std::fprintf(stderr, "usage: kq5_bench [CORPUS_DIR]\n");
        return 2;
    }
    const std::string corpus = argc == 2 ? argv[1] : KQ5_CORPUS_DIR;
    const std::string self = "/proc/self/exe";
    char selfPath[4096] = {};
    const ssize_t length = readlink(self.c_str(), selfPath, sizeof selfPath - 1);
    const std::string program = length > 0 ? std::string(selfPath, length) : argv[0];

    size_t codecCount = 0;
    const Codec* codecs = Codecs(codecCount);
    std::printf(
        "size = compressed / original; MB/s of original bytes (10^6); memory = peak RSS "
        "of the codec's process, in parentheses above the loaded files\n");
    for (size_t s = 0; s < sizeof kSets / sizeof kSets[0]; ++s) {
        std::printf("\n### %s\n\n", kSets[s].name);
        std::printf("| codec | size | compress MB/s | decompress MB/s | peak memory KiB |\n");
        std::printf("|---|---:|---:|---:|---:|\n");
        for (size_t c = 0; c < codecCount; ++c) {
            Result r;
            if (!RunInChild(program, corpus, s, c, r)) {
                std::printf("| %s | failed | | | |\n", codecs[c].name);
                continue;
            }
            std::printf("| %s | %.2f%% | %.2f | %.2f | %ld (%ld) |\n", codecs[c].name,
                        r.outBytes / r.inBytes * 100, Rate(r.inBytes, r.compressSeconds),
                        Rate(r.inBytes, r.decompressSeconds), r.peakKilobytes,
                        r.peakKilobytes - r.baselineKilobytes);
            std::fflush(stdout);
        }
    }
    return 0;
}
