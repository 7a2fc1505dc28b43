// The command entry Kq5 of KQ5.DLL as a host program drives it: the library
// loaded at run time, a command text per call, every box answered from a
// helper thread, and the files on disk and in the library's private
// directory looked at afterwards. Tests in Kq5CommandDialogTest show boxes or
// the progress window; those in Kq5CommandTest show nothing.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cctype>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "archive/create/public_password.h"
#include "archive/format/archive_format.h"
#include "archive_builder.h"
#include "box_user.h"
#include "dialog_driver.h"
#include "kq5_host.h"
#include "stream_layout.h"
#include "test_files.h"
#include "ui/dialog_ids.h"
#include "ui/japanese_texts.h"
#include "ui/messages.h"
#include "util/number_format.h"
#include "util/utf_forms.h"
#include "wide_files.h"

namespace {

std::set<std::string> NamesOf(const Tree& tree) {
    std::set<std::string> names;
    for (const auto& entry : tree) names.insert(entry.first);
    return names;
}

// Writes the files of the tree below the directory; "name\" entries become
// directories.
void MakeTree(const std::string& directory, const Tree& tree) {
    for (const auto& entry : tree) {
        const std::string path = directory + entry.first;
        if (!entry.first.empty() && entry.first.back() == '\\') {
            ASSERT_TRUE(CreateDirectoryA(path.c_str(), nullptr)) << path;
        } else {
            ASSERT_TRUE(WriteWholeFile(path, entry.second)) << path;
        }
    }
}

// The tree with every name put below a prefix such as "arc\".
Tree Below(const std::string& prefix, const Tree& tree) {
    Tree moved = {{prefix, ""}};
    for (const auto& entry : tree) moved[prefix + entry.first] = entry.second;
    return moved;
}

// A wide command as the failures name it.
std::string Utf8Label(const std::u16string& command) {
    std::string label;
    Utf16ToUtf8(command, label);
    return label;
}

std::string Quote(const std::string& token) {
    return "\"" + token + "\"";
}

// Text that compresses, but not to nothing: words picked by a sequence of
// its own for each seed. Inputs must compress, or the driver asks whether to
// keep an output larger than its input.
std::string WordText(size_t size, uint32_t seed = 12345) {
    static const char* const words[] = {"archive ", "stream ",   "window ", "header ",   "segment ",
                                        "trailer ", "decoder\n", "kq5 ",    "password ", "stub "};
    std::string text;
    uint32_t state = seed;
    while (text.size() < size) {
        state = state * 1103515245u + 12345u;
        text += words[(state >> 16) % 10];
    }
    text.resize(size);
    return text;
}

// --- The user at the screen ----------------------------------------------

// One box as the user saw it.
struct Box {
    std::string text;       // a message box's text, or the prompt of the password dialog
    LPCSTR icon = nullptr;  // IDI_WARNING, IDI_INFORMATION, IDI_QUESTION
    bool password = false;  // the password dialog
    bool yesAndNo = false;
    bool hostEnabled = true;  // the host's window, read while the box is up
    BOOL running = FALSE;     // Kq5GetRunning, called while the box is up
};

// How the user answers the next box.
struct Reply {
    int button;                    // IDOK, IDYES, IDNO, IDCANCEL
    std::string password;          // typed into the password dialog before the button
    std::function<void()> before;  // runs while the box is up, before the answer
};

// Answers the boxes with the caption "KQ5.DLL" in the order of the replies;
// a box beyond them gets OK, No or Cancel, so that an unexpected box ends the
// call instead of waiting for the timeout. Progress windows are only noted.
class BoxRobot {
  public:
    BoxRobot(std::vector<Reply> replies, HWND host, GetRunningFunction running)
        : replies(std::move(replies)), host(host), running(running), thread([this] { Watch(); }) {}
    ~BoxRobot() { Stop(); }
    BoxRobot(const BoxRobot&) = delete;
    BoxRobot& operator=(const BoxRobot&) = delete;

    void Stop() {
        stopping = true;
        if (thread.joinable()) thread.join();
    }
    std::vector<Box> boxes;
    std::set<std::string> progressCaptions;

  private:
    struct Visible {
        HWND box = nullptr;
        std::set<std::string> others;
    };
    static BOOL CALLBACK Collect(HWND window, LPARAM parameter) {
        auto* visible = reinterpret_cast<Visible*>(parameter);
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        char className[64];
        if (process != GetCurrentProcessId() || !IsWindowVisible(window) ||
            !GetClassNameA(window, className, sizeof className) ||
            lstrcmpA(className, "#32770") != 0) {
            return TRUE;
        }
        // A window destroyed since it was listed reads as no caption; every
        // window of the library has one.
        const std::string caption = WindowText(window);
        if (caption.empty()) return TRUE;
        if (caption == kBoxCaption) {
            visible->box = window;
        } else {
            visible->others.insert(caption);
        }
        return TRUE;
    }

    void Watch() {
        while (!stopping) {
            Visible visible;
            EnumWindows(Collect, reinterpret_cast<LPARAM>(&visible));
            progressCaptions.insert(visible.others.begin(), visible.others.end());
            if (visible.box) {
                Answer(visible.box);
            } else {
                Sleep(10);
            }
        }
    }

    void Answer(HWND window) {
        Box box;
        box.password = GetDlgItem(window, PASSWORD_EDIT) != nullptr;
        box.text = box.password ? DialogItemText(window, PROMPT_TEXT) : MessageBoxText(window);
        box.icon = box.password ? nullptr : MessageBoxIcon(window);
        box.yesAndNo = GetDlgItem(window, IDYES) && GetDlgItem(window, IDNO);
        box.hostEnabled = host ? IsWindowEnabled(host) != FALSE : true;
        box.running = running();
        Reply reply = {box.password ? IDCANCEL : box.yesAndNo ? IDNO : IDOK, "", nullptr};
        if (boxes.size() < replies.size()) reply = replies[boxes.size()];
        boxes.push_back(box);
        if (reply.before) reply.before();
        if (box.password) {
            SendDlgItemMessageA(window, PASSWORD_EDIT, WM_SETTEXT, 0,
                                reinterpret_cast<LPARAM>(reply.password.c_str()));
        }
        PressButton(window, reply.button);
        WaitUntilClosed(window);
    }

    std::vector<Reply> replies;
    HWND host;
    GetRunningFunction running;
    std::atomic<bool> stopping{false};
    std::thread thread;
};

const std::vector<std::string> kNoBoxes;

std::string Describe(const Box& box) {
    if (box.password) return PasswordDialog(box.text);
    if (box.icon == IDI_WARNING) return Warning(box.text);
    if (box.icon == IDI_INFORMATION) return Info(box.text);
    if (box.icon == IDI_QUESTION && box.yesAndNo) return Question(box.text);
    return "unknown box: " + box.text;
}

// --- The host's window -----------------------------------------------------

// What the host's window saw of one call: the WM_ENABLE messages it got and,
// at each tick of its timer, whether it was enabled, what Kq5GetRunning said
// and which progress window was there.
struct HostLog {
    GetRunningFunction running = nullptr;
    std::vector<bool> enables;  // wParam of each WM_ENABLE
    struct Tick {
        bool enabled;
        BOOL running;
        std::string progressCaption;  // empty: none
    };
    std::vector<Tick> ticks;
    std::atomic<int> tickCount{0};
};

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* log = reinterpret_cast<HostLog*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (log && message == WM_ENABLE) log->enables.push_back(wParam != FALSE);
    if (log && message == WM_TIMER) {
        std::string progress;
        for (const char* caption : {kEncodingCaption, kDecodingCaption}) {
            if (FindWindowA("#32770", caption)) progress = caption;
        }
        log->ticks.push_back({IsWindowEnabled(window) != FALSE, log->running(), progress});
        ++log->tickCount;
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// A host program's top-level window, never shown: enabling and disabling
// work on it all the same, and it takes nobody's focus.
class HostWindow {
  public:
    explicit HostWindow(GetRunningFunction running) {
        log.running = running;
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = HostProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "Kq5CommandTestHost";
        RegisterClassA(&windowClass);  // fails harmlessly when already there
        window = CreateWindowExA(0, "Kq5CommandTestHost", "host", WS_OVERLAPPEDWINDOW, 0, 0, 300,
                                 200, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&log));
    }
    ~HostWindow() { DestroyWindow(window); }
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    HWND window;
    HostLog log;
};

// --- The fixture -----------------------------------------------------------

struct Outcome {
    int result = -2;
    std::vector<std::string> boxes;
    std::vector<Box> seen;
    std::set<std::string> progressCaptions;
};

class Kq5CommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::set<std::string> before = WorkDirectories();
        library = LoadLibraryA(LibraryPath().c_str());
        ASSERT_NE(nullptr, library) << LibraryPath();
        for (const std::string& d : WorkDirectories()) {
            if (!before.count(d)) workDirectory = d;
        }
        ASSERT_FALSE(workDirectory.empty());
        kq5 = Get<Kq5Function>("Kq5");
        kq5w = Get<Kq5WFunction>("Kq5W");
        running = Get<GetRunningFunction>("Kq5GetRunning");
        // Relative names in the commands are the test's own files.
        char current[MAX_PATH];
        ASSERT_NE(0u, GetCurrentDirectoryA(MAX_PATH, current));
        previousDirectory = current;
        ASSERT_TRUE(SetCurrentDirectoryA(temp.Path().c_str()));
    }
    void TearDown() override {
        SetCurrentDirectoryA(previousDirectory.c_str());
        if (library) FreeLibrary(library);
    }
    template <typename F>
    F Get(const char* name) {
        return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(library, name)));
    }

    // One call of Kq5 with the replies to its boxes. Afterwards the call is
    // over and the private directory holds nothing.
    Outcome Run(const std::string& command, std::vector<Reply> replies = {}, HWND host = nullptr) {
        return RunCall(command, std::move(replies), host, [&] {
            char output[64] = "not emptied";
            return kq5(host, command.c_str(), output, sizeof output);
        });
    }
    // The same through Kq5W, whose output buffer gets an empty text in
    // WCHARs and nothing else.
    Outcome RunW(const std::u16string& command, std::vector<Reply> replies = {}) {
        return RunCall("W: " + Utf8Label(command), std::move(replies), nullptr, [&] {
            WCHAR output[3] = {L'a', L'b', L'\0'};
            const int result = kq5w(nullptr, reinterpret_cast<LPCWSTR>(command.c_str()), output, 3);
            EXPECT_EQ(L'\0', output[0]);
            EXPECT_EQ(L'b', output[1]);
            return result;
        });
    }
    Outcome RunCall(const std::string& command, std::vector<Reply> replies, HWND host,
                    const std::function<int()>& call) {
        Outcome outcome;
        {
            BoxRobot robot(std::move(replies), host, running);
            outcome.result = call();
            robot.Stop();
            outcome.seen = robot.boxes;
            outcome.progressCaptions = robot.progressCaptions;
        }
        for (const Box& box : outcome.seen) outcome.boxes.push_back(Describe(box));
        EXPECT_FALSE(running()) << command;
        EXPECT_TRUE(TreeOf(workDirectory).empty()) << command;
        return outcome;
    }

    // The archive's files as a quiet extraction into a fresh directory
    // writes them.
    Tree Extracted(const std::string& archive, const std::string& options = "") {
        TempDirectory check;
        Outcome outcome = Run("x -i " + options + " " + Quote(archive) + " " + Quote(check.Path()));
        EXPECT_EQ(0, outcome.result) << archive;
        EXPECT_EQ(kNoBoxes, outcome.boxes) << archive;
        return TreeOf(check.Path());
    }

    HMODULE library = nullptr;
    Kq5Function kq5 = nullptr;
    Kq5WFunction kq5w = nullptr;
    GetRunningFunction running = nullptr;
    std::string workDirectory;
    TempDirectory temp;
    std::string previousDirectory;
};

// The same fixture for the tests that show boxes or the progress window.
using Kq5CommandDialogTest = Kq5CommandTest;

const std::vector<Entry> kEntries = {
    {"docs\\a.txt", "alpha alpha alpha", 1000000000},
    {"docs\\b.txt", "", 1000000002},
    {"c.bin", std::string("\0\1\2\3", 4), 1000000004},
};
const Tree kEntryTree = {
    {"docs\\", ""},
    {"docs\\a.txt", "alpha alpha alpha"},
    {"docs\\b.txt", ""},
    {"c.bin", std::string("\0\1\2\3", 4)},
};

// --- Extraction ------------------------------------------------------------

TEST_F(Kq5CommandTest, ExtractsIntoTheBaseDirectoryOrTheCurrentOne) {
    const std::string archive = BuildArchive(kEntries);
    struct Case {
        const char* command;
        const char* into;  // where the files land, relative to the current directory
    } cases[] = {
        {"x -i arc.kq5 out\\", "out\\"},
        {"x -i arc.kq5 out/", "out\\"},  // a forward slash ends a base directory too
        {"x -i arc.kq5", ""},
        {"x -i arc.kq5 out", ""},  // an input name: the whole archive goes here
        {"xa -i arc.kq5 out\\ ignored names", "out\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        TempDirectory current;
        ASSERT_TRUE(SetCurrentDirectoryA(current.Path().c_str()));
        ASSERT_TRUE(WriteWholeFile(current / "arc.kq5", archive));
        ASSERT_TRUE(CreateDirectoryA((current / "out").c_str(), nullptr));

        Outcome outcome = Run(c.command);
        EXPECT_EQ(0, outcome.result);
        EXPECT_EQ(kNoBoxes, outcome.boxes);
        Tree expected = {{"arc.kq5", archive}, {"out\\", ""}};
        for (const auto& entry : kEntryTree) expected[c.into + entry.first] = entry.second;
        EXPECT_EQ(expected, TreeOf(current.Path()));
        ASSERT_TRUE(SetCurrentDirectoryA(temp.Path().c_str()));
    }
}

// Archives made by hand, each refused with the warning that names what is
// wrong; only a first file of one file written twice stays.
TEST_F(Kq5CommandDialogTest, HostileArchivesAreRefusedNamingWhatIsWrong) {
    const std::vector<Entry> three = {{"a", "1"}, {"b", "22"}, {"c", "333"}};
    // Three sizes of 1 GiB over the six bytes of data the header announces.
    const std::string gigabytes = GigabyteSizesBlock(three);
    BuildOptions lying;
    lying.directoryBlock = &gigabytes;
    // 238 million empty names in a directory block of 2 GiB: more than a
    // 32-bit process can hold; a 64-bit one holds it and refuses the first
    // (empty) name.
    const int32_t many = 238000000, manyBytes = 9 * many;
    const std::string manyNamesWarning =
        sizeof(void*) == 4 ? Warning(FormatText(JapaneseFormat(MessageId::DecodeMemoryFailed),
                                                Thousands(manyBytes).c_str()))
                           : Warning(FormatText(JapaneseFormat(MessageId::RefusedName), ""));
    struct Case {
        const char* what;
        std::string archive;
        std::string warning;
        Tree written;
    } cases[] = {
        // The platform reads 0x80 as a character of its own: "CON" follows a "\".
        {"a device behind 0x80",
         BuildArchive({{"fine.txt", "f"}, {"\x80\\CON", "c"}}),
         Warning(FormatText(JapaneseFormat(MessageId::RefusedName), "\\200\\CON")),
         {}},
        // The format reads 0xFA as a character of its own.
        {"a device behind 0xFA",
         BuildArchive({{"fine.txt", "f"}, {"\xFA\\CON", "c"}}),
         Warning(FormatText(JapaneseFormat(MessageId::RefusedName), "\xFA\\CON")),
         {}},
        {"a device with an extension",
         BuildArchive({{"aux.c", "int x;"}}),
         Warning(FormatText(JapaneseFormat(MessageId::RefusedName), "aux.c")),
         {}},
        {"a colon",
         BuildArchive({{"12:00 notes.txt", "noon"}}),
         Warning(FormatText(JapaneseFormat(MessageId::RefusedName), "12:00 notes.txt")),
         {}},
        {"sizes beyond the data",
         BuildArchive(three, lying),
         Warning(JapaneseFormat(MessageId::MissingDataExtract)),
         {}},
        {"238 million names", EmptyNamesArchive(many), manyNamesWarning, {}},
        {"one file in two cases",
         BuildArchive({{"d\\Name.txt", "first"}, {"D\\NAME.txt", "second"}}),
         Warning(
             FormatText(JapaneseFormat(MessageId::SameFileTwice), "D\\NAME.txt", "d\\Name.txt")),
         {{"d\\", ""}, {"d\\Name.txt", "first"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDirectory place;
        ASSERT_TRUE(WriteWholeFile(place / "arc.kq5", c.archive));
        ASSERT_TRUE(CreateDirectoryA((place / "out").c_str(), nullptr));
        Outcome outcome = Run("x -y " + Quote(place / "arc.kq5") + " " + Quote(place / "out\\"));
        EXPECT_EQ(-1, outcome.result);
        EXPECT_EQ(std::vector<std::string>{c.warning}, outcome.boxes);
        EXPECT_EQ(c.written, TreeOf(place / "out\\"));
    }
}

// --- Creation from one input -------------------------------------------------

// An archive the library made (with its check record, the default),
// damaged in a sample of ways over each of its parts: each quiet extraction
// either fails, leaving no file that is not exactly its original, or gives
// exactly the original files (flag bit 3 cleared reads as an archive without
// the record, its data intact).
TEST_F(Kq5CommandTest, ADamagedArchiveGivesTheOriginalFilesOrNone) {
    const Tree input = {
        {"job\\", ""},          {"job\\report.txt", WordText(3000)},
        {"job\\data\\", ""},    {"job\\data\\table.bin", std::string("\0\x01\xFE\xFF table", 10)},
        {"job\\empty.txt", ""},
    };
    MakeTree(temp.Path(), input);
    const std::string stub = "MZ a few bytes that stand in for the stub";
    ASSERT_TRUE(WriteWholeFile(temp / "stub.bin", stub));
    struct Case {
        std::string options;
        const char* archive;
        size_t headerAt;
    } cases[] = {
        {"", "job.kq5", 0},
        {Quote("-s" + temp / "stub.bin"), "job.exe", stub.size()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archive);
        ASSERT_EQ(0, Run("c -i " + c.options + " " + c.archive + " job").result);
        const std::string archive = ReadWholeFile(temp / c.archive);
        ASSERT_TRUE(DeleteFileA((temp / c.archive).c_str()));
        ASSERT_GT(archive.size(), c.headerAt + 6);
        ASSERT_TRUE(archive[c.headerAt + 6] & kFlagCheckRecord) << "with the record by default";
        const StreamLayout parts = MeasureLayout(archive, c.headerAt, c.headerAt != 0);
        ASSERT_FALSE(parts.directory.empty());
        ASSERT_LT(parts.directoryEnd + 8, parts.recordStart);
        // The extension with the index of two segments, then the fixed
        // record of three files.
        const size_t fixed = parts.streamEnd - 28;
        ASSERT_EQ(36u, fixed - parts.recordStart) << "two segments";

        // Bits of the header (signature, flags: large mode, the record and
        // its extension, sizes, count), the code tables, the directory, the
        // data, each field of the extension and of the record, the trailer; cuts at the record, one
        // byte short, inside the stream and inside the header.
        const size_t h = c.headerAt;
        const size_t tables = h + kHeaderSize, directory = parts.tablesEnd;
        const size_t data = parts.directoryEnd, record = parts.recordStart;
        const size_t dataBytes = record - data;
        const std::vector<std::pair<size_t, int>> flips = {
            {h, 0},
            {h + 6, 0},
            {h + 6, 3},
            {h + 6, 6},
            {h + 11, 0},
            {h + 15, 1},
            {h + 19, 0},
            {tables, 7},
            {(tables + directory) / 2, 2},
            {directory, 0},
            {(directory + data) / 2, 5},
            {data - 1, 6},
            {data + 1, 1},
            {data + dataBytes / 3, 4},
            {data + 2 * dataBytes / 3, 3},
            {record - 1, 0},
            {record, 0},       // the index's tag
            {record + 7, 3},   // its length
            {record + 15, 0},  // the first segment's start
            {fixed - 11, 2},   // the extension's length
            {fixed - 6, 6},    // its own CRC
            {fixed - 1, 1},    // its signature
            {fixed + 5, 2},    // the first file's CRC
            {fixed + 19, 0},   // the length
            {fixed + 21, 6},   // the record's own CRC
            {fixed + 26, 1},   // the signature
            {parts.streamEnd - 1, 0},
            {archive.size() - 1, 1},
        };
        std::vector<std::pair<std::string, std::string>> damaged;
        for (const auto& flip : flips) {
            std::string bytes = archive;
            bytes[flip.first] = static_cast<char>(bytes[flip.first] ^ (1 << flip.second));
            damaged.push_back(
                {"byte " + std::to_string(flip.first) + " bit " + std::to_string(flip.second),
                 bytes});
        }
        for (size_t length : {record, archive.size() - 1, (directory + record) / 2, h + 10}) {
            damaged.push_back({"cut at " + std::to_string(length), archive.substr(0, length)});
        }
        for (const auto& d : damaged) {
            SCOPED_TRACE(d.first);
            TempDirectory place;
            ASSERT_TRUE(WriteWholeFile(place / c.archive, d.second));
            ASSERT_TRUE(CreateDirectoryA((place / "out").c_str(), nullptr));
            Outcome outcome =
                Run("x -i -y " + Quote(place / c.archive) + " " + Quote(place / "out\\"));
            EXPECT_EQ(kNoBoxes, outcome.boxes);
            const Tree written = TreeOf(place / "out\\");
            if (outcome.result == 0) {
                EXPECT_EQ(input, written);
            } else {
                EXPECT_EQ(-1, outcome.result);
                for (const auto& file : written) {
                    const auto original = input.find(file.first);
                    EXPECT_TRUE(original != input.end() && original->second == file.second)
                        << "not an original file: " << file.first;
                }
            }
            std::set<std::string> beside = {c.archive, "out\\"};
            for (const auto& file : written) beside.insert("out\\" + file.first);
            EXPECT_EQ(beside, NamesOf(TreeOf(place.Path())));
        }
    }
}

TEST_F(Kq5CommandTest, CreatesInPlaceOrUnderAnotherName) {
    const Tree input = {{"f.txt", WordText(3000, 1)}};
    struct Case {
        const char* command;
        const char* archive;  // the only new file in the current directory
    } cases[] = {
        {"c -i f.kq5 f.txt", "f.kq5"},
        // The same name to the system: written in place, under the driver's name.
        {"c -i F.KQ5 f.txt", "f.kq5"},
        {"c -i other.kq5 f.txt", "other.kq5"},
        {"c -i other.zip f.txt", "other.zip"},  // another name keeps its extension
        {"c -i nested\\other.kq5 f.txt", "nested\\other.kq5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        TempDirectory current;
        ASSERT_TRUE(SetCurrentDirectoryA(current.Path().c_str()));
        MakeTree(current.Path(), input);
        ASSERT_TRUE(CreateDirectoryA((current / "nested").c_str(), nullptr));

        Outcome outcome = Run(c.command);
        EXPECT_EQ(0, outcome.result);
        EXPECT_EQ(kNoBoxes, outcome.boxes);
        Tree after = TreeOf(current.Path());
        std::set<std::string> expected = {"f.txt", "nested\\", c.archive};
        EXPECT_EQ(expected, NamesOf(after));
        EXPECT_EQ(input, Extracted(current / c.archive));
        ASSERT_TRUE(SetCurrentDirectoryA(temp.Path().c_str()));
    }
}

TEST_F(Kq5CommandDialogTest, AnExistingOutputIsReplacedOnlyWhenTheUserAgrees) {
    const std::string old = "an older file of that name";
    const std::string otherPath = temp / "other.kq5";
    const std::string inPlacePath = temp / "f.kq5";
    struct Case {
        const char* command;
        const char* existing;  // the file there before
        int answer;            // 0: no question expected
        int result;
        std::string question;  // the one box
    } cases[] = {
        {"c -i other.kq5 f.txt", "other.kq5", IDYES, 0,
         FormatText(JapaneseFormat(MessageId::OutputExists), otherPath.c_str())},
        {"c -i other.kq5 f.txt", "other.kq5", IDNO, -1,
         FormatText(JapaneseFormat(MessageId::OutputExists), otherPath.c_str())},
        {"c -i -y other.kq5 f.txt", "other.kq5", 0, 0, ""},
        {"c -y other.kq5 f.txt", "other.kq5", 0, 0, ""},
        // In place the driver asks, about the same name: one question, not two.
        {"c -i f.kq5 f.txt", "f.kq5", IDYES, 0,
         FormatText(JapaneseFormat(MessageId::OutputExists), inPlacePath.c_str())},
        {"c -i f.kq5 f.txt", "f.kq5", IDNO, -1,
         FormatText(JapaneseFormat(MessageId::OutputExists), inPlacePath.c_str())},
    };
    const Tree input = {{"f.txt", WordText(3000, 2)}};
    MakeTree(temp.Path(), input);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + (c.answer == IDNO ? " (No)" : ""));
        ASSERT_TRUE(WriteWholeFile(temp / c.existing, old));

        std::vector<Reply> replies;
        if (c.answer) replies.push_back({c.answer, "", nullptr});
        Outcome outcome = Run(c.command, replies);
        EXPECT_EQ(c.result, outcome.result);
        std::vector<std::string> expected;
        if (c.answer) expected.push_back(Question(c.question));
        EXPECT_EQ(expected, outcome.boxes);
        EXPECT_EQ((std::set<std::string>{"f.txt", c.existing}), NamesOf(TreeOf(temp.Path())));
        if (c.result == 0) {
            EXPECT_EQ(input, Extracted(temp / c.existing));
        } else {
            EXPECT_EQ(old, ReadWholeFile(temp / c.existing)) << "left untouched";
        }
        ASSERT_TRUE(DeleteFileA((temp / c.existing).c_str()));
    }
}

TEST_F(Kq5CommandDialogTest, AnArchiveUnderAnotherNameIsWrittenWhereItWasAskedFor) {
    MakeTree(temp.Path(), {{"f.txt", WordText(3000, 1)}});
    // The requested name's directory does not exist: the warning names the
    // requested file, and nothing stays behind.
    const std::string target = temp / "missing\\other.kq5";
    Outcome outcome = Run("c missing\\other.kq5 f.txt");
    EXPECT_EQ(-1, outcome.result);
    EXPECT_EQ(std::vector<std::string>{Warning(
                  FormatText(JapaneseFormat(MessageId::OutputOpenFailed), target.c_str()))},
              outcome.boxes);
    EXPECT_EQ(std::set<std::string>{"f.txt"}, NamesOf(TreeOf(temp.Path())));
}

// --- Creation from several inputs ----------------------------------------------

TEST_F(Kq5CommandTest, SeveralInputsAreArchivedUnderTheArchiveName) {
    const Tree files = {
        {"a.txt", WordText(3000, 1)},
        {"b.txt", WordText(3000, 2)},
        {".hidden", WordText(3000, 3)},
        {"sub\\", ""},
        {"sub\\x.txt", WordText(3000, 4)},
        {"sub\\deeper\\", ""},
        {"sub\\deeper\\y.txt", WordText(3000, 5)},
        {"sub\\.dot", WordText(3000, 6)},
        {"data\\", ""},
        {"data\\f.txt", WordText(3000, 7)},
        {"base\\", ""},
        {"base\\a.txt", WordText(3000, 8)},
        {"base\\b.txt", WordText(3000, 9)},
    };
    struct Case {
        const char* command;
        const char* archive;  // what appears in the current directory
        Tree contents;        // of the archive, below "arc\"
    } cases[] = {
        {"c -i arc.kq5 a.txt b.txt",
         "arc.kq5",
         {{"a.txt", files.at("a.txt")}, {"b.txt", files.at("b.txt")}}},
        // The extension given is replaced by the driver's.
        {"c -i arc.zip a.txt b.txt",
         "arc.kq5",
         {{"a.txt", files.at("a.txt")}, {"b.txt", files.at("b.txt")}}},
        // A directory written with its separator (not first: that would be
        // the base directory) gives its contents; dot names are archived
        // like any other.
        {"c -i arc.kq5 .hidden sub\\",
         "arc.kq5",
         {{".hidden", files.at(".hidden")},
          {"x.txt", files.at("sub\\x.txt")},
          {".dot", files.at("sub\\.dot")},
          {"deeper\\", ""},
          {"deeper\\y.txt", files.at("sub\\deeper\\y.txt")}}},
        {"c -i arc.kq5 sub a.txt",
         "arc.kq5",
         {{"sub\\", ""},
          {"sub\\x.txt", files.at("sub\\x.txt")},
          {"sub\\.dot", files.at("sub\\.dot")},
          {"sub\\deeper\\", ""},
          {"sub\\deeper\\y.txt", files.at("sub\\deeper\\y.txt")},
          {"a.txt", files.at("a.txt")}}},
        // A leading separator is no root: the name is appended to the base.
        {"c -i arc.kq5 a.txt \\data\\f.txt",
         "arc.kq5",
         {{"a.txt", files.at("a.txt")}, {"f.txt", files.at("data\\f.txt")}}},
        {"c -i arc.kq5 base\\ a.txt b.txt",
         "arc.kq5",
         {{"a.txt", files.at("base\\a.txt")}, {"b.txt", files.at("base\\b.txt")}}},
    };
    MakeTree(temp.Path(), files);
    // A read-only input is read like any other.
    ASSERT_TRUE(SetFileAttributesA((temp / "b.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        Outcome outcome = Run(c.command);
        EXPECT_EQ(0, outcome.result);
        EXPECT_EQ(kNoBoxes, outcome.boxes);
        std::set<std::string> names = NamesOf(files);
        names.insert(c.archive);
        EXPECT_EQ(names, NamesOf(TreeOf(temp.Path())));
        EXPECT_EQ(Below("arc\\", c.contents), Extracted(temp / c.archive));
        ASSERT_TRUE(DeleteFileA((temp / c.archive).c_str()));
    }
}

// Every level through the command entry: each archive extracts to the
// tree, -0 writes what no option writes, and -9 (the cost parse) writes in
// the order and modes of -2, no larger.
TEST_F(Kq5CommandTest, EveryLevelExtractsExactly) {
    Tree files = {{"tree\\", ""}, {"tree\\a\\", ""}, {"tree\\b\\", ""}};
    for (const char* name : {"alice29.txt", "fields.c", "kennedy.xls", "sum", "xargs.1"}) {
        const std::string bytes = ReadCorpusFile(std::string("canterbury/") + name);
        ASSERT_FALSE(bytes.empty()) << name;
        files[std::string("tree\\a\\") + name] = bytes;
    }
    files["tree\\b\\alice29.txt"] = files.at("tree\\a\\alice29.txt");
    files["tree\\b\\noise.gz"] = std::string("\x1f\x8b") + WordText(5000, 3);
    MakeTree(temp.Path(), files);
    std::map<std::string, std::string> archives;
    for (const char* level : {"", "-0", "-1", "-2", "-9"}) {
        SCOPED_TRACE(level);
        const std::string archive = std::string("level") + level + ".kq5";
        Outcome outcome = Run(std::string("c -i ") + level + " " + archive + " tree");
        EXPECT_EQ(0, outcome.result);
        EXPECT_EQ(kNoBoxes, outcome.boxes);
        EXPECT_EQ(files, Extracted(temp / archive));
        archives[level] = ReadWholeFile(temp / archive);
    }
    EXPECT_EQ(archives.at(""), archives.at("-0"));
    EXPECT_EQ(archives.at("-2").substr(0, 20), archives.at("-9").substr(0, 20));
    EXPECT_NE(archives.at("-2"), archives.at("-9"));
    EXPECT_LE(archives.at("-9").size(), archives.at("-2").size());
    EXPECT_NE(archives.at("-0"), archives.at("-1"));
}

TEST_F(Kq5CommandTest, ABaseDirectoryTokenServesASingleInputToo) {
    const std::string wanted = WordText(3000, 2);
    MakeTree(temp.Path(), {{"f.txt", WordText(3000, 1)}, {"base\\", ""}, {"base\\f.txt", wanted}});
    // The base is used as written, so the input is "base\f.txt" and the
    // archive name differs from the driver's: made aside, then copied.
    Outcome outcome = Run("c -i one.kq5 base\\ f.txt");
    EXPECT_EQ(0, outcome.result);
    EXPECT_EQ(kNoBoxes, outcome.boxes);
    EXPECT_EQ((Tree{{"f.txt", wanted}}), Extracted(temp / "one.kq5"));
    EXPECT_FALSE(Exists(temp / "f.kq5"));
    EXPECT_FALSE(Exists(temp / "base\\f.kq5"));
}

TEST_F(Kq5CommandDialogTest, SeveralInputsAreReadWhereTheyAreNotCopied) {
    const Tree wanted = {
        {"a.txt", WordText(3000, 1)}, {"sub\\", ""}, {"sub\\b.txt", WordText(3000, 2)}};
    MakeTree(temp.Path(), wanted);
    ASSERT_TRUE(WriteWholeFile(temp / "arc.kq5", "an older archive"));
    // The question about the older archive comes once every input is
    // examined: the private directory holds nothing of them then.
    Tree duringQuestion = {{"not looked at", ""}};
    Reply yes = {IDYES, "", [&] { duringQuestion = TreeOf(workDirectory); }};
    Outcome outcome = Run("c arc.kq5 a.txt sub", {yes, {IDOK, "", nullptr}});
    EXPECT_EQ(0, outcome.result);
    ASSERT_FALSE(outcome.boxes.empty());
    EXPECT_EQ(
        Question(FormatText(JapaneseFormat(MessageId::OutputExists), (temp / "arc.kq5").c_str())),
        outcome.boxes[0]);
    EXPECT_TRUE(duringQuestion.empty());
    EXPECT_EQ(Below("arc\\", wanted), Extracted(temp / "arc.kq5"));
}

// --- Refusals ------------------------------------------------------------------

// Every file that the scan finds is archived whole, or the call fails with
// one warning that names it by the user's own path: nothing is written, and
// the older file of the archive's name stays as it was.
TEST_F(Kq5CommandDialogTest, WhatCannotBeArchivedWholeIsRefusedByItsName) {
    struct Case {
        const char* what;
        std::string command;
        std::vector<std::u16string> directories, files;  // below the current directory
        std::string archive;                             // there before, and kept
        const char* warning;                             // its text, the paths relative
        std::vector<std::string> fields;
    } cases[] = {
        {"accented letters",
         "c -y arc.kq5 tree",
         {u"tree"},
         {u"tree/plain.txt", u"tree/na\u00EFve-\u00FC.txt"},
         "arc.kq5",
         JapaneseFormat(MessageId::NameWithoutForm),
         {"tree\\na<U+00EF>ve-<U+00FC>.txt"}},
        {"an emoji",
         "c -y arc.kq5 tree",
         {u"tree"},
         {u"tree/plain.txt", u"tree/\U0001F600.txt"},
         "arc.kq5",
         JapaneseFormat(MessageId::NameWithoutForm),
         {"tree\\<U+1F600>.txt"}},
        {"a directory's name",
         "c -y arc.kq5 tree",
         {u"tree", u"tree/dir-\u00FC"},
         {u"tree/plain.txt", u"tree/dir-\u00FC/inner.txt"},
         "arc.kq5",
         JapaneseFormat(MessageId::NameWithoutForm),
         {"tree\\dir-<U+00FC>"}},
        {"a best fit beside its target",
         "c -y tree.kq5 tree",
         {u"tree"},
         {u"tree/\uFF5E.txt", u"tree/\u301C.txt"},
         "tree.kq5",
         JapaneseFormat(MessageId::NameWithoutForm),
         {"tree\\<U+301C>.txt"}},
        {"a yen sign",
         "c -y arc.kq5 tree",
         {u"tree"},
         {u"tree/x\u00A5y.txt"},
         "arc.kq5",
         JapaneseFormat(MessageId::NameWithoutForm),
         {"tree\\x<U+00A5>y.txt"}},
        {"one of several inputs",
         "c -y ab.kq5 one two",
         {u"one", u"two"},
         {u"one/a.txt", u"two/\U0001F600.txt"},
         "ab.kq5",
         JapaneseFormat(MessageId::NameWithoutForm),
         {"two\\<U+1F600>.txt"}},
        {"two inputs of one name",
         "c -y ab.kq5 one\\f.txt two\\f.txt",
         {u"one", u"two"},
         {u"one/f.txt", u"two/f.txt"},
         "ab.kq5",
         JapaneseFormat(MessageId::SameArchiveName),
         {"one\\f.txt", "two\\f.txt", "\1ab\\f.txt"}},
        {"a missing input",
         "c -y ab.kq5 one missing.txt",
         {u"one"},
         {u"one/a.txt"},
         "ab.kq5",
         JapaneseFormat(MessageId::InputStatFailed),
         {"missing.txt"}},
        {"the output is the input",
         "c -y a.txt a.txt",
         {},
         {u"a.txt"},
         "a.txt",
         JapaneseFormat(MessageId::ExeInputRefused),
         {"a.txt", "\1"}},
        {"the output is a directory",
         "c -y out tree",
         {u"tree", u"out"},
         {u"tree/plain.txt"},
         "",
         JapaneseFormat(MessageId::OutputNotARegularFile),
         {"out"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDirectory current;
        ASSERT_TRUE(SetCurrentDirectoryA(current.Path().c_str()));
        WideNamedFiles made;
        for (const std::u16string& d : c.directories)
            ASSERT_TRUE(made.Directory(current.Path(), d));
        for (const std::u16string& f : c.files) {
            ASSERT_TRUE(made.File(current.Path(), f, WordText(3000, 3)));
        }
        if (!c.archive.empty() && !Exists(current / c.archive)) {
            ASSERT_TRUE(WriteWholeFile(current / c.archive, "the older archive"));
        }
        const std::string before = c.archive.empty() ? "" : ReadWholeFile(current / c.archive);
        const std::vector<std::string> listed = ListDirectory(current.Path());
        // Fields are paths in the current directory; "\1" marks one as it is.
        std::vector<std::string> fields;
        for (const std::string& field : c.fields) {
            fields.push_back(field.rfind("\1", 0) == 0 ? field.substr(1) : current / field);
        }
        while (fields.size() < 3) fields.push_back("");
        const std::string text =
            FormatText(c.warning, fields[0].c_str(), fields[1].c_str(), fields[2].c_str());

        Outcome outcome = Run(c.command);
        EXPECT_EQ(-1, outcome.result);
        EXPECT_EQ(std::vector<std::string>{Warning(text)}, outcome.boxes);
        EXPECT_EQ(listed, ListDirectory(current.Path())) << "nothing written";
        if (!c.archive.empty()) {
            EXPECT_EQ(before, ReadWholeFile(current / c.archive));
        }
        ASSERT_TRUE(SetCurrentDirectoryA(temp.Path().c_str()));
    }
}

TEST_F(Kq5CommandTest, AStubThatIsNotFoundEndsTheCallBeforeTheWindowIsTouched) {
    MakeTree(temp.Path(), {{"f.txt", "an input for a self-extracting file"}});
    HostWindow host(running);
    ASSERT_NE(nullptr, host.window);
    for (const char* command : {"c -snothere.exe arc f.txt", "c -snothere.exe -y arc f.txt a.txt",
                                "x -snothere.exe arc.kq5"}) {
        SCOPED_TRACE(command);
        Outcome outcome = Run(command, {}, host.window);
        EXPECT_EQ(-1, outcome.result);
        EXPECT_EQ(kNoBoxes, outcome.boxes);
        EXPECT_TRUE(host.log.enables.empty()) << "the host's window was disabled";
        EXPECT_TRUE(IsWindowEnabled(host.window));
        EXPECT_EQ(std::set<std::string>{"f.txt"}, NamesOf(TreeOf(temp.Path())));
    }
}

TEST_F(Kq5CommandDialogTest, NamesThatDoNotFitTheBuffersAreRefused) {
    MakeTree(temp.Path(),
             {{"f.txt", "short"}, {"a.txt", "short"}, {"arc.kq5", BuildArchive(kEntries)}});
    const std::string longName(300, 'n');
    const std::string cwd = temp.Path();
    struct Case {
        std::string command;
        std::string named;  // whose beginning the warning shows
    } cases[] = {
        {"c other.kq5 " + longName + ".txt", cwd + longName},
        {"c " + longName + ".kq5 f.txt", longName},
        {"c " + longName + ".kq5 f.txt a.txt", longName},
        {"x arc.kq5 " + longName + "\\", longName},
    };
    const Tree before = TreeOf(temp.Path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command.substr(0, 20));
        Outcome outcome = Run(c.command);
        EXPECT_EQ(-1, outcome.result);
        const std::string beginning = c.named.substr(0, 64) + "...";
        EXPECT_EQ(std::vector<std::string>{Warning(
                      FormatText(JapaneseFormat(MessageId::NameTooLong), beginning.c_str()))},
                  outcome.boxes);
        EXPECT_EQ(before, TreeOf(temp.Path()));
    }
}

// --- Passwords -----------------------------------------------------------------

TEST_F(Kq5CommandDialogTest, APasswordGivenWithTheCommandProtectsAndOpens) {
    const Tree input = {{"f.txt", WordText(3000, 1)}};
    MakeTree(temp.Path(), input);
    Outcome created = Run("c -i -psecret f.kq5 f.txt");
    EXPECT_EQ(0, created.result);
    EXPECT_EQ(kNoBoxes, created.boxes) << "the password is not asked for";

    EXPECT_EQ(input, Extracted(temp / "f.kq5", "-psecret"));

    ASSERT_TRUE(CreateDirectoryA((temp / "wrong").c_str(), nullptr));
    Outcome wrong = Run("x -pwrong f.kq5 wrong\\");
    EXPECT_EQ(-1, wrong.result);
    EXPECT_EQ(std::vector<std::string>{Info(JapaneseFormat(MessageId::PasswordMismatch))},
              wrong.boxes);
    EXPECT_TRUE(TreeOf(temp / "wrong\\").empty());
}

TEST_F(Kq5CommandDialogTest, APublicPasswordIsShownEvenWhenQuiet) {
    const Tree input = {{"f.txt", WordText(3000, 1)}};
    MakeTree(temp.Path(), input);
    const PasswordKey key = DeriveKey("secret", 6);
    const std::string published = MakePublicPassword(key);
    Outcome created = Run("c -i -Psecret f.kq5 f.txt", {{IDOK, "", nullptr}});
    EXPECT_EQ(0, created.result);
    EXPECT_EQ(std::vector<std::string>{Info(FormatText(
                  JapaneseFormat(MessageId::ExtractionPasswordNotice), published.c_str()))},
              created.boxes);
    // What the box told is what opens the archive.
    EXPECT_EQ(input, Extracted(temp / "f.kq5", "-p" + published));
}

// --- The caller's window ---------------------------------------------------------

TEST_F(Kq5CommandDialogTest, TheHostsWindowIsDisabledWhileABoxIsUp) {
    MakeTree(temp.Path(), {{"f.txt", WordText(3000, 1)}, {"other.kq5", "there before"}});
    HostWindow host(running);
    ASSERT_NE(nullptr, host.window);
    ASSERT_NE(0u, SetTimer(host.window, 1, 10, nullptr));
    // The answer waits for the host's timer, which ticks inside the box's loop.
    Reply yes = {IDYES, "", [&] {
                     for (int i = 0; i < 500 && host.log.tickCount < 2; ++i) Sleep(10);
                 }};
    Outcome outcome = Run("c -i other.kq5 f.txt", {yes}, host.window);
    KillTimer(host.window, 1);
    EXPECT_EQ(0, outcome.result);
    ASSERT_EQ(1u, outcome.seen.size());
    EXPECT_FALSE(outcome.seen[0].hostEnabled);
    EXPECT_TRUE(outcome.seen[0].running);
    ASSERT_GE(host.log.ticks.size(), 2u);
    for (const HostLog::Tick& tick : host.log.ticks) {
        EXPECT_FALSE(tick.enabled);
        EXPECT_TRUE(tick.running);
    }
    EXPECT_EQ((std::vector<bool>{false, true}), host.log.enables);
    EXPECT_TRUE(IsWindowEnabled(host.window));
    EXPECT_FALSE(running());
}

TEST_F(Kq5CommandDialogTest, TheHostsWindowIsDisabledWhileTheProgressWindowPumps) {
    // Large enough for many progress updates, each of which pumps the
    // thread's messages and with them the host's timer.
    const std::string big = WordText(3 << 20);
    MakeTree(temp.Path(), {{"big.txt", big}});
    ASSERT_TRUE(CreateDirectoryA((temp / "out").c_str(), nullptr));
    struct Case {
        const char* command;
        const char* caption;
    } cases[] = {
        {"c big.kq5 big.txt", kEncodingCaption},
        {"x big.kq5 out\\", kDecodingCaption},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        HostWindow host(running);
        ASSERT_NE(nullptr, host.window);
        ASSERT_NE(0u, SetTimer(host.window, 1, 10, nullptr));
        Outcome outcome = Run(c.command, {}, host.window);
        KillTimer(host.window, 1);
        EXPECT_EQ(0, outcome.result);
        EXPECT_EQ(kNoBoxes, outcome.boxes);
        int withProgress = 0;
        for (const HostLog::Tick& tick : host.log.ticks) {
            EXPECT_FALSE(tick.enabled);
            EXPECT_TRUE(tick.running);
            withProgress += tick.progressCaption == c.caption;
        }
        EXPECT_GT(withProgress, 0) << host.log.ticks.size() << " ticks";
        EXPECT_EQ((std::vector<bool>{false, true}), host.log.enables);
        EXPECT_TRUE(IsWindowEnabled(host.window));
    }
    EXPECT_EQ(big, ReadWholeFile(temp / "out\\big.txt"));
}

// --- A host's whole job ------------------------------------------------------------

// The finishing text of a compare, whose processing time varies: the text
// around it must be exact and the time a number with two decimals.
bool IsFinishedText(const std::string& text, const char* format) {
    const std::string pattern = format;
    const size_t field = pattern.find("%s");
    const std::string head = pattern.substr(0, field), tail = pattern.substr(field + 2);
    if (text.size() < head.size() + tail.size() + 4 || text.compare(0, head.size(), head) != 0 ||
        text.compare(text.size() - tail.size(), tail.size(), tail) != 0) {
        return false;
    }
    const std::string time = text.substr(head.size(), text.size() - head.size() - tail.size());
    const size_t point = time.find('.');
    if (point == std::string::npos || point == 0 || time.size() - point != 3) return false;
    for (size_t i = 0; i < time.size(); ++i) {
        if (i != point && !isdigit(static_cast<unsigned char>(time[i]))) return false;
    }
    return true;
}

TEST_F(Kq5CommandDialogTest, AHostCreatesChecksExtractsAndCompares) {
    const Tree input = {
        {"job\\", ""},          {"job\\report.txt", WordText(5000)},
        {"job\\data\\", ""},    {"job\\data\\table.bin", std::string("\0\x01\xFE\xFF table", 10)},
        {"job\\empty.txt", ""},
    };
    MakeTree(temp.Path(), input);
    const std::string stub = "MZ a few bytes that stand in for the stub";
    ASSERT_TRUE(WriteWholeFile(temp / "stub.bin", stub));
    auto check = Get<CheckArchiveFunction>("Kq5CheckArchive");
    auto count = Get<GetFileCountFunction>("Kq5GetFileCount");
    struct Case {
        std::string options;
        const char* archive;
        bool selfExtracting;
    } cases[] = {
        {"-psecret", "job.kq5", false},
        {"-psecret " + Quote("-s" + temp / "stub.bin"), "job.exe", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archive);
        const std::string archive = temp / c.archive;
        Outcome created = Run("c -i " + c.options + " " + c.archive + " job");
        EXPECT_EQ(0, created.result);
        EXPECT_EQ(kNoBoxes, created.boxes);
        const std::string bytes = ReadWholeFile(archive);
        EXPECT_EQ(c.selfExtracting, bytes.compare(0, stub.size(), stub) == 0);
        std::set<std::string> names = NamesOf(input);
        names.insert({"stub.bin", c.archive});
        EXPECT_EQ(names, NamesOf(TreeOf(temp.Path())));

        EXPECT_TRUE(check(archive.c_str(), 0));
        EXPECT_EQ(3, count(archive.c_str()));

        TempDirectory fresh;
        const std::string extract = "x -psecret " + Quote(archive) + " " + Quote(fresh.Path());
        Outcome extracted = Run("x -i -psecret " + Quote(archive) + " " + Quote(fresh.Path()));
        EXPECT_EQ(0, extracted.result);
        EXPECT_EQ(kNoBoxes, extracted.boxes);
        EXPECT_EQ(input, TreeOf(fresh.Path()));

        // Not overwritten but compared: the files are the archive's.
        Outcome compared =
            Run(extract, {{IDNO, "", nullptr}, {IDYES, "", nullptr}, {IDOK, "", nullptr}});
        EXPECT_EQ(0, compared.result);
        ASSERT_EQ(3u, compared.boxes.size());
        EXPECT_EQ(Question(FormatText(JapaneseFormat(MessageId::FilesExist), "3")),
                  compared.boxes[0]);
        EXPECT_EQ(Question(JapaneseFormat(MessageId::AskCompare)), compared.boxes[1]);
        EXPECT_EQ(IDI_INFORMATION, compared.seen[2].icon);
        EXPECT_TRUE(
            IsFinishedText(compared.seen[2].text, JapaneseFormat(MessageId::CompareFinishedEqual)))
            << compared.seen[2].text;
        EXPECT_EQ(std::set<std::string>{kDecodingCaption}, compared.progressCaptions);
        EXPECT_EQ(input, TreeOf(fresh.Path()));
        ASSERT_TRUE(DeleteFileA(archive.c_str()));
    }
}

// --- The wide entry ----------------------------------------------------------

// A wide command as the ANSI entry takes it, in code page 932.
std::string Cp932(const std::u16string& text) {
    std::string cp932(2 * text.size() + 1, '\0');
    const int bytes =
        WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, reinterpret_cast<LPCWSTR>(text.c_str()), -1,
                            cp932.data(), static_cast<int>(cp932.size()), nullptr, nullptr);
    EXPECT_GT(bytes, 0);
    cp932.resize(bytes > 0 ? static_cast<size_t>(bytes) - 1 : 0);
    return cp932;
}

// The setting of a wide command test: an archive of Japanese names, a tree to
// archive with times of its own (so that two archives of it are the same
// bytes), and directories to extract into, one of them the best fit of "〜".
Tree WideCaseSetting(const std::string& directory, const std::string& archive) {
    const Tree tree = {
        {"ソース\\", ""},
        {"ソース\\表.txt", WordText(2000, 7)},
        {"ソース\\b.bin", std::string("\0\1\2", 3)},
        {"out\\", ""},
        {"出力\\", ""},
        {"～\\", ""},
        {"arc.kq5", archive},
    };
    MakeTree(directory, tree);
    FILETIME time = {0x5A2F0000u, 0x01D4F000u};
    for (const auto& entry : tree) {
        if (entry.first.back() == '\\') continue;
        HANDLE file = CreateFileA((directory + entry.first).c_str(), FILE_WRITE_ATTRIBUTES, 0,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_NE(INVALID_HANDLE_VALUE, file) << entry.first;
        EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &time));
        CloseHandle(file);
    }
    return TreeOf(directory);
}

const std::vector<Entry> kJapaneseEntries = {
    {"表\\ソ.txt", "so so so", 1000000000},
    {"c.bin", std::string("\0\1\2\3", 4), 1000000004},
};

// Each command, written once, runs through Kq5 (as code page 932) and Kq5W
// (as UTF-16) in two settings alike: the same result, the same files after.
TEST_F(Kq5CommandTest, TheWideEntryRunsWhatTheAnsiEntryRuns) {
    const std::string archive = BuildArchive(kJapaneseEntries);
    struct Case {
        const char16_t* command;
        int result;
    } cases[] = {
        {u"c -i new.kq5 ソース", 0},
        {u"c -i 新しい.kq5 ソース\\ 表.txt b.bin", 0},
        {u"c -i -pひみつ 鍵.kq5 ソース\\ 表.txt", 0},
        {u"x -i arc.kq5 out\\", 0},
        {u"x -i arc.kq5 出力\\", 0},
        {u"x -i \"arc.kq5\" \"～\\\"", 0},
        {u"q arc.kq5", -1},
        {u"x -i 無い.kq5 out\\", -1},
        {u"c -i", -1},
    };
    for (const Case& c : cases) {
        const std::string ansi = Cp932(c.command);
        SCOPED_TRACE(ansi);
        Tree before, after[2];
        int results[2];
        for (int wide = 0; wide < 2; ++wide) {
            TempDirectory current;
            ASSERT_TRUE(SetCurrentDirectoryA(current.Path().c_str()));
            before = WideCaseSetting(current.Path(), archive);
            Outcome outcome = wide ? RunW(c.command) : Run(ansi);
            results[wide] = outcome.result;
            EXPECT_EQ(kNoBoxes, outcome.boxes);
            after[wide] = TreeOf(current.Path());
            ASSERT_TRUE(SetCurrentDirectoryA(temp.Path().c_str()));
        }
        EXPECT_EQ(c.result, results[0]);
        EXPECT_EQ(c.result, results[1]);
        EXPECT_EQ(c.result == 0, after[0] != before) << "a command done writes files";
        EXPECT_EQ(after[0], after[1]);
    }
}

// A quiet command with a character that code page 932 cannot spell runs
// nothing, as the ANSI entry runs nothing for a file it cannot open; never
// the best fit ("〜" as "～", "¥" as "\"), which would name other files.
TEST_F(Kq5CommandTest, AWideCommandThatCodePage932CannotSpellWritesNothing) {
    const std::string archive = BuildArchive(kJapaneseEntries);
    const char16_t* const commands[] = {
        u"c -i \U0001F600.kq5 ソース", u"c -i new.kq5 ソース\\ 표.txt",
        u"c -i \u00A5new.kq5 ソース",  u"c -i -p\u301C new.kq5 ソース",
        u"x -i arc.kq5 \u301C\\",      u"x -i arc.kq5 out\\\u00A5",
    };
    for (const char16_t* command : commands) {
        SCOPED_TRACE(Utf8Label(command));
        TempDirectory current;
        ASSERT_TRUE(SetCurrentDirectoryA(current.Path().c_str()));
        WideCaseSetting(current.Path(), archive);
        WideNamedFiles korean;
        ASSERT_TRUE(korean.File(current.Path() + "ソース\\", u"\uD45C.txt", "korean"));
        const Tree withKorean = TreeOf(current.Path());
        Outcome outcome = RunW(command);
        EXPECT_EQ(-1, outcome.result);
        EXPECT_EQ(kNoBoxes, outcome.boxes);
        EXPECT_EQ(withKorean, TreeOf(current.Path()));
        ASSERT_TRUE(SetCurrentDirectoryA(temp.Path().c_str()));
    }
}

// Without -i the refusal is the ANSI entry's warning for a file it cannot
// open, naming the token that cannot be spelt with "?" for what is lost (a
// password by its option alone); text that is no command shows nothing.
TEST_F(Kq5CommandDialogTest, AWideCommandThatCannotBeSpeltIsRefusedLikeAFileNotThere) {
    const std::string archive = BuildArchive(kJapaneseEntries);
    const auto cannotOpen = [](const std::string& name) {
        return std::vector<std::string>{
            Warning(FormatText(JapaneseFormat(MessageId::ArchiveOpenFailed), name.c_str()))};
    };
    struct Case {
        const char16_t* command;
        std::vector<std::string> boxes;
    } cases[] = {
        {u"x \U0001F600.kq5 out\\", cannotOpen("?.kq5")},
        {u"c new.kq5 ソース\\ 표.txt", cannotOpen("?.txt")},
        {u"c -p\uD55C\uAD6D new.kq5 ソース", cannotOpen("-p")},
        {u"q \U0001F600", kNoBoxes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8Label(c.command));
        TempDirectory current;
        ASSERT_TRUE(SetCurrentDirectoryA(current.Path().c_str()));
        const Tree before = WideCaseSetting(current.Path(), archive);
        Outcome outcome = RunW(c.command);
        EXPECT_EQ(-1, outcome.result);
        EXPECT_EQ(c.boxes, outcome.boxes);
        EXPECT_EQ(before, TreeOf(current.Path()));
        ASSERT_TRUE(SetCurrentDirectoryA(temp.Path().c_str()));
    }
    // The ANSI entry's own words for an archive that is not there.
    EXPECT_EQ(cannotOpen("?.kq5"), Run("x ?.kq5 out\\").boxes);
}

}  // namespace
