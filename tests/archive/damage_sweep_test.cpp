// Damaged archives: cut at every length (or every hundredth for the larger
// ones) and with single bytes flipped, in plain, protected, self-extracting and
// large-mode archives of several segments. Whatever the damage, extraction
// ends with -1 and a message or with every file right; it never leaves a file
// that differs from what its entry holds, nor a temporary file, nor anything
// outside the output directory. With the check record, every bit of the
// header, the directory segment and the record is flipped, bits over the rest
// and cuts besides, and the outcome is stricter: only the original files,
// complete or not at all.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "../fuzz/reader_fuzz_entry.h"
#include "archive/format/archive_format.h"
#include "archive/read/archive_reader.h"
#include "archive/read/extraction.h"
#include "archive_builder.h"
#include "codec/byte_source.h"
#include "codec/stream_decoder.h"
#include "scripted_interaction.h"
#include "stream_layout.h"
#include "test_files.h"
#include "ui/japanese_texts.h"
#include "util/file_system.h"

namespace {

// Every protected variant uses it, and the interaction always answers it.
const char kPassword[] = "pw";
const char kStub[] = "MZ stub program";

// Several segments each (the batch limit is the largest file): notes.txt
// alone; table.bin with the empty file; tail.txt with last.txt.
std::vector<Entry> SmallEntries() {
    std::string table;
    for (int i = 0; i < 48; ++i) table += static_cast<char>(i * 37 + 5);
    return {
        {"notes.txt", "a line of text, a line of text, and one more line of text\r\n", 1000000000},
        {"data\\table.bin", table, 1100000000},
        {"data\\empty", "", 1200000000},
        {"data\\deep\\tail.txt", "tail tail tail", 1300000000},
        {"last.txt", "the last one", 1400000000},
    };
}

// grammar.lsp, xargs.1 and note.txt; fields.c with the empty file; tail.txt.
std::vector<Entry> CorpusEntries() {
    return {
        {"canterbury\\grammar.lsp", ReadCorpusFile("canterbury/grammar.lsp")},
        {"canterbury\\xargs.1", ReadCorpusFile("canterbury/xargs.1")},
        {"own\\note.txt", "a short note beside the corpus"},
        {"canterbury\\fields.c", ReadCorpusFile("canterbury/fields.c")},
        {"own\\empty", ""},
        {"own\\tail.txt", "the tail of the archive"},
    };
}

struct Variant {
    const char* name;
    bool corpus;  // CorpusEntries, else SmallEntries
    uint8_t flags;
    bool password;
    bool selfExtracting;
};

const Variant kVariants[] = {
    {"SmallPlain", false, 0, false, false},
    {"SmallPassword", false, 0, true, false},
    {"SmallSelfExtracting", false, 0, false, true},
    {"SmallLargeFullUpdate", false, kFlagLargeMode | kFlagFullUpdate, false, false},
    {"SmallSelfExtractingPassword", false, 0, true, true},
    {"CorpusPlain", true, 0, false, false},
    {"CorpusPasswordSelfExtracting", true, 0, true, true},
    {"CorpusLarge", true, kFlagLargeMode, false, false},
    {"CorpusFullUpdate", true, kFlagFullUpdate, false, false},
};

// Test names and traces show the variant by its name.
void PrintTo(const Variant& variant, std::ostream* os) {
    *os << variant.name;
}

// A deterministic sequence, the same in both builds.
class Sequence {
  public:
    explicit Sequence(uint32_t seed) : state(seed) {}
    uint32_t Next(uint32_t bound) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % bound;
    }

  private:
    uint32_t state;
};

// How a name looks on disk: Windows compares names without ASCII case and
// drops trailing dots and spaces of each component.
std::string HostForm(const std::string& name) {
#ifdef _WIN32
    std::string form;
    std::string component;
    auto flush = [&] {
        while (!component.empty() && (component.back() == '.' || component.back() == ' ')) {
            component.pop_back();
        }
        form += component;
        component.clear();
    };
    for (char c : name) {
        if (c == '\\') {
            flush();
            form += c;
        } else {
            component += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        }
    }
    flush();
    return form;
#else
    return name;
#endif
}

// The entries that the damaged archive holds by the reader's directory,
// decoded here without the reader, segment by segment: those of every
// segment up to the first one that does not decode. The stream runs from the
// header to streamEnd (the trailer of a self-extracting file is not part of it).
std::vector<Entry> HeldEntries(const std::string& archive, size_t headerAt, size_t streamEnd,
                               const ArchiveDirectory& directory) {
    std::vector<Entry> held;
    if (streamEnd < headerAt + kHeaderSize) return held;
    const ArchiveHeader header =
        DecodeHeader(reinterpret_cast<const uint8_t*>(archive.data()) + headerAt);
    std::string stream = archive.substr(headerAt + kHeaderSize, streamEnd - headerAt - kHeaderSize);
    if (header.flags & kFlagPassword) {
        PasswordKey key = DeriveKey(kPassword, std::strlen(kPassword));
        ApplyKey(key.key, reinterpret_cast<uint8_t*>(stream.data()), stream.size());
    }
    MemoryByteSource source(reinterpret_cast<const uint8_t*>(stream.data()),
                            static_cast<uint32_t>(stream.size()));
    StreamDecoder decoder(source, (header.flags & kFlagFullUpdate) != 0,
                          (header.flags & kFlagLargeMode) != 0);
    // In steps, so that a size made huge by the damage ends at the first step
    // that runs out of input.
    auto decode = [&decoder](int64_t size) -> std::unique_ptr<uint8_t[]> {
        std::unique_ptr<uint8_t[]> area(new (std::nothrow) uint8_t[size + 1]);
        if (!area) return area;
        decoder.Reset(area.get(), static_cast<int32_t>(size));
        for (int64_t pos = 0; pos < size;) {
            pos = std::min<int64_t>(pos + 20000, size);
            if (decoder.DecodeUntil(static_cast<int32_t>(pos)) != DecodeStatus::Ok) return nullptr;
        }
        return area;
    };
    if (!decode(header.directorySize)) return held;
    for (int32_t first = 0; first < directory.fileCount;) {
        const int32_t end =
            SegmentEnd(directory.sizes, directory.fileCount, first, directory.largestSize);
        int64_t length = 0;
        for (int32_t i = first; i < end; ++i) length += directory.sizes[i];
        std::unique_ptr<uint8_t[]> segment = decode(length);
        if (!segment) break;
        const char* data = reinterpret_cast<const char*>(segment.get());
        for (int32_t i = first; i < end; ++i) {
            held.push_back({directory.names[i], std::string(data, directory.sizes[i])});
            data += directory.sizes[i];
        }
        first = end;
    }
    return held;
}

// Failed checks so far: a sweep stops after a few failing cases, so that one
// fault does not flood the log.
int Failures() {
    return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
}

constexpr int kFailureLimit = 20;

// Writes the archive into a fresh case directory in temp, extracts it into
// out\\ there (every question Yes, the password given) and hands the result
// to examine; then checks that nothing appeared beside out\\ and deletes the
// case. verifyCheckRecord: as the reader's. Returns the result of Extract.
template <typename Examine>
Result ExtractInCase(const TempDirectory& temp, const std::string& archive, bool verifyCheckRecord,
                     Examine examine) {
    const std::string caseDir = temp / "case\\";
    const std::string out = caseDir + "out\\";
    const std::string path = caseDir + "damaged.kq5";
    Result result = Result::failed;
    if (!CreateDirectoryA((temp / "case").c_str(), nullptr) ||
        !CreateDirectoryA((caseDir + "out").c_str(), nullptr) || !WriteWholeFile(path, archive)) {
        ADD_FAILURE() << "cannot set up the case directory";
    } else {
        ScriptedInteraction user;
        user.yesToAll = true;
        user.password = kPassword;
        ArchiveReader reader(user);
        reader.VerifyCheckRecord(verifyCheckRecord);
        result = OpenAndExtract(reader, path.c_str(), out.c_str());
        examine(result, user, reader, out);
        std::vector<std::string> top;
        reader_fuzz::List(caseDir, "", false, top);
        std::sort(top.begin(), top.end());
        EXPECT_EQ((std::vector<std::string>{"damaged.kq5", "out"}), top)
            << "nothing is written beside the output directory";
    }
    PathString directory((temp / "case").c_str());
    DeleteTree(directory);
    return result;
}

enum class Damage {
    cut,           // must fail
    flip,          // may hold other contents than the archive was made of
    harmlessFlip,  // a byte the reader does not depend on: must succeed
};

class DamageSweep : public ::testing::TestWithParam<Variant> {
  protected:
    void SetUp() override {
        const Variant& v = GetParam();
        entries = v.corpus ? CorpusEntries() : SmallEntries();
        for (const Entry& e : entries) {
            if (e.name.compare(0, 10, "canterbury") == 0) {
                ASSERT_FALSE(e.data.empty()) << e.name;
            }
        }
        BuildOptions options;
        options.flags = v.flags;
        if (v.password) options.password = kPassword;
        options.selfExtracting = v.selfExtracting;
        options.stub = kStub;
        archive = BuildArchive(entries, options);
        headerAt = v.selfExtracting ? std::strlen(kStub) : 0;
        // Without this the sweep would prove nothing.
        ASSERT_EQ(Result::done, Extract(archive, Damage::harmlessFlip, "intact"))
            << "the intact archive";
    }

    // Extracts the damaged archive in a fresh case directory and checks what
    // every damaged archive must do. Returns the result of Extract.
    Result Extract(const std::string& damaged, Damage damage, const std::string& what,
                   std::vector<std::string>* written = nullptr) {
        SCOPED_TRACE(what);
        return ExtractInCase(temp, damaged, true,
                             [&](Result result, const ScriptedInteraction& user,
                                 const ArchiveReader& reader, const std::string& out) {
                                 CheckOutcome(result, user, reader, damaged, damage, out);
                                 if (written) reader_fuzz::List(out, "", true, *written);
                             });
    }

    void CheckOutcome(Result result, const ScriptedInteraction& user, const ArchiveReader& reader,
                      const std::string& damaged, Damage damage, const std::string& out) {
        if (result != Result::done) {
            EXPECT_EQ(Result::failed, result);
            EXPECT_FALSE(user.Texts("warning").empty() && user.Texts("info").empty())
                << "a failure always comes with a message";
        }
        if (damage == Damage::cut) {
            EXPECT_EQ(Result::failed, result) << "a cut archive never succeeds";
        } else if (damage == Damage::harmlessFlip) {
            EXPECT_EQ(Result::done, result);
        }

        // What each entry holds: what the archive was made of, unless a
        // flipped byte in the stream or the header changes it.
        std::vector<Entry> held;
        if (damage != Damage::flip) {
            held = entries;
        } else if (reader.Directory()) {
            const size_t streamEnd =
                damaged.size() - (GetParam().selfExtracting ? kTrailerSize : 0);
            held = HeldEntries(damaged, headerAt, streamEnd, *reader.Directory());
            if (result == Result::done) {
                EXPECT_EQ(static_cast<size_t>(reader.Directory()->fileCount), held.size())
                    << "the reader succeeded where the segments do not decode";
            }
        }

        std::vector<std::string> files;
        reader_fuzz::List(out, "", true, files);
        for (const std::string& file : files) {
            EXPECT_FALSE(reader_fuzz::IsTemporaryName(file)) << "a temporary file stays: " << file;
            std::string bytes;
            EXPECT_TRUE(ReadWholeFile(out + file, bytes)) << file;
            bool matched = false;
            bool named = false;
            for (const Entry& e : held) {
                if (HostForm(e.name) != HostForm(file)) continue;
                named = true;
                matched = matched || e.data == bytes;
            }
            EXPECT_TRUE(named) << "a file of no entry, or of a segment that does not decode: "
                               << file;
            EXPECT_TRUE(matched || !named) << "a file differs from its entry: " << file;
        }
        if (result == Result::done) {
            for (const Entry& e : held) {
                std::string bytes;
                EXPECT_TRUE(ReadWholeFile(out + e.name, bytes)) << "missing: " << e.name;
            }
            if (damage != Damage::flip) {
                EXPECT_EQ(held.size(), files.size());
            }
        }
    }

    // The first length bytes of the file; with keepTrailer, of the archive
    // behind the stub, followed by a trailer that points at its header again.
    std::string Cut(size_t length, bool keepTrailer) const {
        std::string cut = archive.substr(0, length);
        if (keepTrailer) {
            uint8_t trailer[kTrailerSize];
            WriteBigEndian32(static_cast<uint32_t>(length - headerAt), trailer);
            cut.append(reinterpret_cast<const char*>(trailer), kTrailerSize);
        }
        return cut;
    }

    TempDirectory temp;
    std::vector<Entry> entries;
    std::string archive;
    size_t headerAt = 0;
};

// Every length from empty to one byte short (the larger archives every 100
// bytes, and every byte of their first and last 64): the stream, the header,
// the stub or the trailer is incomplete. A self-extracting file is also cut
// behind its stub with a trailer that still finds the header, so that the
// cut stream is decoded there too.
TEST_P(DamageSweep, EveryCutFailsAndKeepsOnlyCompleteFiles) {
#ifdef _WIN32
    // Under Wine a case costs a few milliseconds of file calls.
    const size_t stride = GetParam().corpus ? 997 : 17;
    const size_t edge = 16;
#else
    const size_t stride = GetParam().corpus ? 100 : 1;
    const size_t edge = 64;
#endif
    auto chosen = [&](size_t cut, size_t size) {
        return cut % stride == 0 || cut < edge || cut + edge >= size;
    };
    for (size_t cut = 0; cut < archive.size() && Failures() < kFailureLimit; ++cut) {
        if (!chosen(cut, archive.size())) continue;
        (void)Extract(Cut(cut, false), Damage::cut, "cut at " + std::to_string(cut));
    }
    if (!GetParam().selfExtracting) return;
    const size_t embeddedEnd = archive.size() - kTrailerSize;
    for (size_t cut = headerAt; cut < embeddedEnd && Failures() < kFailureLimit; ++cut) {
        if (!chosen(cut - headerAt, embeddedEnd - headerAt)) continue;
        (void)Extract(Cut(cut, true), Damage::cut,
                      "cut at " + std::to_string(cut) + ", trailer kept");
    }
}

// The last byte of the stream belongs to its last segment alone: the files
// of the earlier segments are written, those of the last are not.
TEST_P(DamageSweep, ACutInTheLastSegmentKeepsTheFilesOfTheEarlierOnes) {
    std::vector<int32_t> sizes;
    for (const Entry& e : entries) sizes.push_back(static_cast<int32_t>(e.data.size()));
    const int32_t count = static_cast<int32_t>(sizes.size());
    const int32_t limit = BatchLimit(sizes.data(), count);
    int32_t lastFirst = 0;
    for (int32_t first = 0; first < count; first = SegmentEnd(sizes.data(), count, first, limit)) {
        lastFirst = first;
    }
    ASSERT_GT(lastFirst, 0);

    const bool selfExtracting = GetParam().selfExtracting;
    const size_t streamEnd = archive.size() - (selfExtracting ? kTrailerSize : 0);
    std::vector<std::string> written;
    EXPECT_EQ(Result::failed,
              Extract(Cut(streamEnd - 1, selfExtracting), Damage::cut, "last byte", &written));
    std::vector<std::string> expected;
    for (int32_t i = 0; i < lastFirst; ++i) expected.push_back(HostForm(entries[i].name));
    for (std::string& name : written) name = HostForm(name);
    std::sort(expected.begin(), expected.end());
    std::sort(written.begin(), written.end());
    EXPECT_EQ(expected, written);
}

// Single bytes flipped: each header byte (and trailer byte) by 0x01 and
// 0x80, then a deterministic choice of positions and values over the whole
// file. The version bytes, the check byte of an unprotected archive and the
// stub carry nothing the reader uses: those flips must not matter.
TEST_P(DamageSweep, AFlippedByteFailsWithAMessageOrGivesWhatTheArchiveHolds) {
    const Variant& v = GetParam();
    auto harmless = [&](size_t pos) {
        if (pos < headerAt) return true;
        size_t inHeader = pos - headerAt;
        return inHeader == 4 || inHeader == 5 || (inHeader == 7 && !v.password);
    };
    struct Flip {
        size_t pos;
        uint8_t value;
    };
    std::vector<Flip> flips;
    for (size_t i = 0; i < kHeaderSize; ++i) {
        flips.push_back({headerAt + i, 0x01});
        flips.push_back({headerAt + i, 0x80});
    }
    if (v.selfExtracting) {
        for (size_t i = archive.size() - kTrailerSize; i < archive.size(); ++i) {
            flips.push_back({i, 0x01});
            flips.push_back({i, 0x80});
        }
    }
#ifdef _WIN32
    const int chosen = v.corpus ? 8 : 12;
#else
    const int chosen = v.corpus ? 300 : 400;
#endif
    Sequence sequence(static_cast<uint32_t>(archive.size()) * 2654435761u);
    for (int i = 0; i < chosen; ++i) {
        size_t pos = sequence.Next(static_cast<uint32_t>(archive.size()));
        flips.push_back({pos, static_cast<uint8_t>(1 + sequence.Next(255))});
    }
    for (const Flip& flip : flips) {
        if (Failures() >= kFailureLimit) break;
        std::string damaged = archive;
        damaged[flip.pos] = static_cast<char>(damaged[flip.pos] ^ flip.value);
        (void)Extract(damaged, harmless(flip.pos) ? Damage::harmlessFlip : Damage::flip,
                      "byte " + std::to_string(flip.pos) + " xor " + std::to_string(flip.value));
    }
}

INSTANTIATE_TEST_SUITE_P(Archives, DamageSweep, ::testing::ValuesIn(kVariants),
                         [](const ::testing::TestParamInfo<Variant>& info) {
                             return std::string(info.param.name);
                         });

// With the check record the outcome is strict: a damaged copy either fails
// with a warning, leaving no file that is not exactly its original entry, or
// extracts exactly the original entries (flag bit 3 flipped off reads as an
// archive without the record, whose data is intact).
const Variant kRecordVariants[] = {
    {"CorpusPlain", true, 0, false, false},
    {"CorpusPassword", true, 0, true, false},
    {"CorpusSelfExtracting", true, 0, false, true},
    {"SmallSelfExtractingPassword", false, 0, true, true},
    {"SmallLargeMode", false, kFlagLargeMode, false, false},
    {"SmallFullUpdate", false, kFlagFullUpdate, false, false},
};

// How densely each part is swept: natively every bit but of the code tables;
// under Wine, where a case costs some milliseconds of file calls, a sample.
// Strides of bits are odd, so that every bit position of a byte comes up.
struct Density {
    size_t headerStride, recordStride, directoryStride, tableStride;
    int dataFlips;
    size_t smallCutStride, corpusCutStride;  // in bytes
};
#ifdef _WIN32
constexpr Density kDensity = {5, 13, 13, 197, 30, 41, 397};
#else
constexpr Density kDensity = {1, 1, 1, 11, 1000, 7, 37};
#endif

// What a damaged copy must do besides the strict outcome.
enum class Demand { nothingMore, extracts, failsWritingNothing };

class RecordDamageSweep : public ::testing::TestWithParam<Variant> {
  protected:
    void SetUp() override {
        const Variant& v = GetParam();
        entries = v.corpus ? CorpusEntries() : SmallEntries();
        BuildOptions options;
        options.flags = v.flags;
        if (v.password) options.password = kPassword;
        options.selfExtracting = v.selfExtracting;
        options.stub = kStub;
        options.checkRecord = true;
        options.segmentIndex = true;
        archive = BuildArchive(entries, options);
        layout = MeasureLayout(archive, v.selfExtracting ? std::strlen(kStub) : 0, v.selfExtracting,
                               options.password);
        ASSERT_EQ(DirectoryBlock(entries), layout.directory);
        ASSERT_LT(layout.directoryEnd, layout.recordStart) << "data between directory and record";
        ASSERT_EQ(Result::done, Check(archive, "intact")) << "the intact archive";
    }

    // Extracts a damaged copy and checks the strict outcome, and what the
    // damage demands besides; passwordRefusal: the damage lies where a wrong
    // password is an answer too (the flags, the check byte). Returns the
    // result of Extract.
    Result Check(const std::string& damaged, const std::string& what,
                 Demand demand = Demand::nothingMore, bool passwordRefusal = false) {
        SCOPED_TRACE(what);
        return ExtractInCase(
            temp, damaged, true,
            [&](Result result, const ScriptedInteraction& user, const ArchiveReader&,
                const std::string& out) {
                if (result != Result::done) {
                    EXPECT_EQ(Result::failed, result);
                    const bool refused =
                        passwordRefusal &&
                        user.Has("info", JapaneseFormat(MessageId::PasswordMismatch));
                    EXPECT_TRUE(!user.Texts("warning").empty() || refused)
                        << "a failure comes with a warning";
                }
                const size_t files = ExpectOnlyOriginals(out, result == Result::done);
                if (demand == Demand::extracts) {
                    EXPECT_EQ(Result::done, result) << "damage where the reader never looks";
                } else if (demand == Demand::failsWritingNothing) {
                    EXPECT_EQ(Result::failed, result);
                    EXPECT_EQ(0u, files) << "written before the record was found wanting";
                }
            });
    }

    // Every file in out is exactly the original entry of its name, and with
    // complete every original entry is there. Returns the number of files.
    size_t ExpectOnlyOriginals(const std::string& out, bool complete) const {
        std::map<std::string, const Entry*> originals;
        for (const Entry& e : entries) originals[HostForm(e.name)] = &e;
        std::vector<std::string> files;
        reader_fuzz::List(out, "", true, files);
        for (const std::string& file : files) {
            EXPECT_FALSE(reader_fuzz::IsTemporaryName(file)) << "a temporary file stays: " << file;
            const auto original = originals.find(HostForm(file));
            if (original == originals.end()) {
                ADD_FAILURE() << "a file of no original entry: " << file;
                continue;
            }
            std::string bytes;
            EXPECT_TRUE(ReadWholeFile(out + file, bytes)) << file;
            EXPECT_TRUE(bytes == original->second->data) << "differs from the original: " << file;
        }
        if (complete) {
            EXPECT_EQ(entries.size(), files.size()) << "not every original entry";
        }
        return files.size();
    }

    // Flips every stride-th bit of the bytes [from, to) in turn.
    void FlipBits(size_t from, size_t to, size_t stride) {
        for (size_t bit = 8 * from; bit < 8 * to && Failures() < kFailureLimit; bit += stride) {
            FlipBit(bit);
        }
    }

    void FlipBit(size_t bit) {
        const size_t pos = bit / 8;
        const uint8_t mask = static_cast<uint8_t>(1u << (bit % 8));
        std::string damaged = archive;
        damaged[pos] = static_cast<char>(damaged[pos] ^ mask);
        // What the reader ignores: the stub, the version bytes 4-5, bits 4,
        // 5 and 7 of the flags, an unprotected archive's check byte. Bit 3
        // or 6 flipped off leaves a record or its extension the header does
        // not announce: damage.
        const size_t inHeader = pos - layout.headerAt;
        const bool recordFlag = pos >= layout.headerAt && inHeader == 6 &&
                                (mask == kFlagCheckRecord || mask == kFlagCheckExtension);
        const bool ignored = pos < layout.headerAt || inHeader == 4 || inHeader == 5 ||
                             (inHeader == 6 && (mask & 0xB0) != 0) ||
                             (inHeader == 7 && !GetParam().password);
        const bool flagsOrCheckByte = pos >= layout.headerAt && (inHeader == 6 || inHeader == 7);
        (void)Check(damaged, "byte " + std::to_string(pos) + " bit " + std::to_string(bit % 8),
                    ignored      ? Demand::extracts
                    : recordFlag ? Demand::failsWritingNothing
                                 : Demand::nothingMore,
                    flagsOrCheckByte);
    }

    TempDirectory temp;
    std::vector<Entry> entries;
    std::string archive;
    StreamLayout layout;
};

TEST_P(RecordDamageSweep, EveryBitOfTheHeaderTheRecordAndTheTrailer) {
    FlipBits(layout.headerAt, layout.headerAt + kHeaderSize, kDensity.headerStride);
    FlipBits(layout.recordStart, archive.size(), kDensity.recordStride);
}

// The directory's own codes, after the code tables.
TEST_P(RecordDamageSweep, EveryBitOfTheDirectory) {
    FlipBits(layout.tablesEnd, layout.directoryEnd, kDensity.directoryStride);
}

// The code tables (some hundred bytes) that every segment is decoded with.
TEST_P(RecordDamageSweep, BitsOfTheCodeTables) {
    FlipBits(layout.headerAt + kHeaderSize, layout.tablesEnd, kDensity.tableStride);
}

// Bits spread deterministically over the rest: the stub and the data.
TEST_P(RecordDamageSweep, BitsSpreadOverTheStubAndTheData) {
    const size_t stubBits = 8 * layout.headerAt;
    const size_t dataBits = 8 * (layout.recordStart - layout.directoryEnd);
    Sequence sequence(static_cast<uint32_t>(archive.size()) * 2246822519u);
    for (int i = 0; i < kDensity.dataFlips && Failures() < kFailureLimit; ++i) {
        const size_t pick = sequence.Next(static_cast<uint32_t>(stubBits + dataBits));
        FlipBit(pick < stubBits ? pick : 8 * layout.directoryEnd + (pick - stubBits));
    }
}

// A cut removes the record's tail: Open fails before anything is written. A
// self-extracting file is also cut behind its stub with a trailer that still
// finds its header.
TEST_P(RecordDamageSweep, ACutFailsBeforeAnythingIsWritten) {
    const size_t stride = GetParam().corpus ? kDensity.corpusCutStride : kDensity.smallCutStride;
    for (size_t length = 0; length < archive.size() && Failures() < kFailureLimit;
         length += stride) {
        (void)Check(archive.substr(0, length), "cut at " + std::to_string(length),
                    Demand::failsWritingNothing);
    }
    if (!GetParam().selfExtracting) return;
    for (size_t length = layout.headerAt; length < layout.streamEnd && Failures() < kFailureLimit;
         length += stride) {
        std::string damaged = archive.substr(0, length);
        uint8_t trailer[kTrailerSize];
        WriteBigEndian32(static_cast<uint32_t>(length - layout.headerAt), trailer);
        damaged.append(reinterpret_cast<const char*>(trailer), kTrailerSize);
        (void)Check(damaged, "cut at " + std::to_string(length) + ", trailer kept",
                    Demand::failsWritingNothing);
    }
}

// A reader that does not know the record follows the format without it: the
// record is only bytes after the stream, and every file comes out.
TEST_P(RecordDamageSweep, AReaderWithoutTheRecordExtractsTheOriginal) {
    (void)ExtractInCase(temp, archive, false,
                        [&](Result result, const ScriptedInteraction& user,
                            const ArchiveReader& reader, const std::string& out) {
                            EXPECT_EQ(Result::done, result);
                            EXPECT_TRUE(reader.AnnouncesCheckRecord());
                            EXPECT_TRUE(user.Texts("warning").empty());
                            ExpectOnlyOriginals(out, true);
                        });
}

INSTANTIATE_TEST_SUITE_P(Archives, RecordDamageSweep, ::testing::ValuesIn(kRecordVariants),
                         [](const ::testing::TestParamInfo<Variant>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
