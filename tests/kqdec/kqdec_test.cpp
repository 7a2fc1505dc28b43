// kqdec.exe as a user meets it. KQ5.DLL, loaded as a host program loads it,
// makes the self-extracting files; each one then runs as a process of its
// own, with a helper thread that answers its boxes, and the files it wrote
// are looked at afterwards. Tests in KqdecDialogTest show boxes or the
// progress window; those in KqdecTest run with -i and show nothing.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "archive/format/archive_format.h"
#include "archive_builder.h"
#include "box_user.h"
#include "dialog_driver.h"
#include "kq5_host.h"
#include "kqdec/stub_messages.h"
#include "test_files.h"
#include "ui/dialog_ids.h"
#include "ui/japanese_texts.h"
#include "ui/messages.h"
#include "util/crt_files.h"
#include "util/number_format.h"

namespace {

std::string StubPath() {
    return ProgramDirectory() + "kqdec.exe";
}

std::string Quote(const std::string& token) {
    return "\"" + token + "\"";
}

// --- Files with their modification times --------------------------------------

// The tree on disk (kq5_host.h), and the tree that the entries make, with
// the directories their names imply.
using ::TreeOf;
Tree TreeOf(const std::vector<Entry>& entries) {
    Tree tree;
    for (const Entry& e : entries) {
        // Character by character: a trail byte of 0x5C ends no directory.
        for (const char* at = e.name.c_str(); *at; at = CharNextA(at)) {
            if (*at == '\\')
                tree[e.name.substr(0, static_cast<size_t>(at - e.name.c_str()) + 1)] = "";
        }
        tree[e.name] = e.data;
    }
    return tree;
}

Times TimesOf(const std::vector<Entry>& entries) {
    Times times;
    for (const Entry& e : entries) times[e.name] = e.time;
    return times;
}

// Writes the entries below the directory, their directories first.
void MakeFiles(const std::string& directory, const std::vector<Entry>& entries) {
    for (const auto& item : TreeOf(entries)) {
        if (item.first.back() == '\\') {
            ASSERT_TRUE(CreateDirectoryA((directory + item.first).c_str(), nullptr)) << item.first;
        }
    }
    for (const Entry& e : entries) {
        ASSERT_TRUE(WriteWholeFile(directory + e.name, e.data)) << e.name;
        ASSERT_EQ(0, SetModificationTime((directory + e.name).c_str(), e.time, e.time)) << e.name;
    }
}

// The bytes of the table, each value 0 to 255 several times.
std::string AllBytes() {
    std::string bytes;
    for (int round = 0; round < 8; ++round) {
        for (int b = 0; b < 256; ++b) bytes += static_cast<char>((b * 7 + round) & 0xFF);
    }
    return bytes;
}

// Names with trail bytes of 0x5C ("ソ", "表"), which are no separators.
std::vector<Entry> JobEntries() {
    return {
        {"job\\grammar.lsp", ReadCorpusFile("canterbury/grammar.lsp"), 1000000000},
        {"job\\data\\table.bin", AllBytes(), 1234567890},
        {"job\\data\\empty.txt", "", 1300000000},
        {"job\\ソフト\\表.txt", "ソフトの表\r\n", 1400000001},
        {"job\\xargs.1", ReadCorpusFile("canterbury/xargs.1"), 1500000000},
    };
}
const char kJobFileCount[] = "5";

// Whatever was written is whole: no file that differs from its entry, no
// name that is not the archive's: a failed or cancelled extraction leaves
// no piece of a file behind.
void ExpectOnlyWholeFiles(const std::vector<Entry>& entries, const std::string& directory) {
    const Tree all = TreeOf(entries);
    for (const auto& item : TreeOf(directory)) {
        auto wanted = all.find(item.first);
        EXPECT_TRUE(wanted != all.end() && wanted->second == item.second) << item.first;
    }
}

// --- The user at the screen --------------------------------------------------------

const std::vector<std::string> kNoBoxes;

// The pixels of a rectangle of the device context, top-down rows, as 0xRRGGBB.
std::vector<uint32_t> PixelsOf(HDC source, int x, int y, int width, int height) {
    std::vector<uint32_t> pixels;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC memory = CreateCompatibleDC(source);
    HBITMAP bitmap = CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap && bits) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, width, height, source, x, y, SRCCOPY);
        GdiFlush();
        const auto* bgrx = static_cast<const uint32_t*>(bits);
        pixels.assign(bgrx, bgrx + static_cast<size_t>(width) * height);
        for (uint32_t& p : pixels) p &= 0xFFFFFF;
        SelectObject(memory, old);
    }
    if (bitmap) DeleteObject(bitmap);
    DeleteDC(memory);
    return pixels;
}

// The system icon drawn here at the size given, on the background colour.
std::vector<uint32_t> DrawnIcon(LPCSTR icon, int width, int height, uint32_t background) {
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    RECT all = {0, 0, width, height};
    HBRUSH brush =
        CreateSolidBrush(RGB(background >> 16, (background >> 8) & 0xFF, background & 0xFF));
    FillRect(memory, &all, brush);
    DeleteObject(brush);
    DrawIconEx(memory, 0, 0, LoadIconA(nullptr, icon), width, height, 0, nullptr, DI_NORMAL);
    std::vector<uint32_t> pixels = PixelsOf(memory, 0, 0, width, height);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

bool NearlyEqual(uint32_t a, uint32_t b) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d > 8 || d < -8) return false;
    }
    return true;
}

BOOL CALLBACK FindIconStatic(HWND child, LPARAM parameter) {
    char className[32];
    if (GetClassNameA(child, className, sizeof className) && lstrcmpiA(className, "Static") == 0 &&
        (GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
        *reinterpret_cast<HWND*>(parameter) = child;
        return FALSE;
    }
    return TRUE;
}

// The system icon (IDI_WARNING, IDI_INFORMATION, ...) that a message box of
// another process shows, or null. The icon handle it holds belongs to that
// process and means nothing here, so the icon is told by its picture on the
// screen, which the screen lock keeps uncovered; tried again until the box
// has painted it.
LPCSTR ShownIcon(HWND box) {
    HWND icon = nullptr;
    EnumChildWindows(box, FindIconStatic, reinterpret_cast<LPARAM>(&icon));
    RECT client;
    if (!icon || !GetClientRect(icon, &client)) return nullptr;
    POINT corner = {0, 0};
    ClientToScreen(icon, &corner);
    const int width = client.right, height = client.bottom;
    if (width <= 0 || height <= 0) return nullptr;
    for (int attempt = 0; attempt < 50; ++attempt) {
        HDC screen = GetDC(nullptr);
        const std::vector<uint32_t> shown = PixelsOf(screen, corner.x, corner.y, width, height);
        ReleaseDC(nullptr, screen);
        if (shown.empty()) return nullptr;
        // The corner of every system icon is transparent: the box's background.
        for (LPCSTR candidate : {IDI_WARNING, IDI_INFORMATION, IDI_QUESTION, IDI_ERROR}) {
            const std::vector<uint32_t> drawn = DrawnIcon(candidate, width, height, shown[0]);
            size_t equal = 0;
            for (size_t i = 0; i < shown.size() && i < drawn.size(); ++i) {
                equal += NearlyEqual(shown[i], drawn[i]);
            }
            if (equal * 100 >= shown.size() * 98) return candidate;
        }
        Sleep(20);
    }
    return nullptr;
}

struct ChildWindows {
    DWORD process = 0;
    HWND box = nullptr;       // caption "KQ5.DLL": a message box or the password dialog
    HWND progress = nullptr;  // the progress window of the extraction
    std::set<std::string> others;
};

BOOL CALLBACK CollectChildWindow(HWND window, LPARAM parameter) {
    auto* found = reinterpret_cast<ChildWindows*>(parameter);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    char className[64];
    if (process != found->process || !IsWindowVisible(window) ||
        !GetClassNameA(window, className, sizeof className) || lstrcmpA(className, "#32770") != 0) {
        return TRUE;
    }
    const std::string caption = WindowText(window);
    if (caption == kBoxCaption) {
        found->box = window;
    } else if (caption == kDecodingCaption) {
        found->progress = window;
    } else {
        found->others.insert(caption);
    }
    return TRUE;
}

// What the user does in the other process's windows: types the passwords
// into the password dialogs in turn, answers the questions in turn (No
// beyond the answers given), presses OK in every other message box and, when
// asked to, Cancel in the progress window as soon as it is there.
struct UserScript {
    std::vector<std::string> passwords;
    std::vector<int> answers;  // IDYES or IDNO
    bool cancelProgress = false;
};

class ChildUser {
  public:
    ChildUser(DWORD process, UserScript script)
        : process(process), script(std::move(script)), thread([this] { Watch(); }) {}
    ~ChildUser() { Stop(); }
    ChildUser(const ChildUser&) = delete;
    ChildUser& operator=(const ChildUser&) = delete;

    void Stop() {
        stopping = true;
        if (thread.joinable()) thread.join();
    }

    std::vector<std::string> boxes;
    bool sawProgress = false;
    bool pressedCancel = false;
    std::set<std::string> otherCaptions;

  private:
    void Watch() {
        while (!stopping) {
            ChildWindows found;
            found.process = process;
            EnumWindows(CollectChildWindow, reinterpret_cast<LPARAM>(&found));
            otherCaptions.insert(found.others.begin(), found.others.end());
            if (found.progress) {
                sawProgress = true;
                if (script.cancelProgress && !pressedCancel) {
                    PressButton(found.progress, IDCANCEL);
                    pressedCancel = true;
                }
            }
            if (found.box) {
                Answer(found.box);
            } else {
                Sleep(10);
            }
        }
    }

    void Answer(HWND box) {
        if (GetDlgItem(box, PASSWORD_EDIT)) {
            boxes.push_back(PasswordDialog(DialogItemText(box, PROMPT_TEXT)));
            const std::string typed = passwordsTyped < script.passwords.size()
                                          ? script.passwords[passwordsTyped++]
                                          : std::string();
            SendDlgItemMessageA(box, PASSWORD_EDIT, WM_SETTEXT, 0,
                                reinterpret_cast<LPARAM>(typed.c_str()));
            PressButton(box, IDOK);
        } else {
            const std::string text = MessageBoxText(box);
            const LPCSTR icon = ShownIcon(box);
            const bool question = GetDlgItem(box, IDYES) && GetDlgItem(box, IDNO);
            boxes.push_back(question && icon == IDI_QUESTION ? Question(text)
                            : icon == IDI_WARNING            ? Warning(text)
                            : icon == IDI_INFORMATION        ? Info(text)
                                                             : "unknown box: " + text);
            int button = IDOK;
            if (question) {
                button =
                    answersGiven < script.answers.size() ? script.answers[answersGiven++] : IDNO;
            }
            PressButton(box, button);
        }
        WaitUntilClosed(box, 2000);
    }

    DWORD process;
    UserScript script;
    size_t passwordsTyped = 0;
    size_t answersGiven = 0;
    std::atomic<bool> stopping{false};
    std::thread thread;
};

// --- Running a program ----------------------------------------------------------

struct Outcome {
    DWORD exitCode = 99;
    std::vector<std::string> boxes;
    bool sawProgress = false;
    bool pressedCancel = false;
};

// No run takes more than a few seconds; one that hangs is ended and fails.
const DWORD kRunLimitMs = 10000;

// Runs the program with the arguments in the current directory given, the
// user acting on its windows, and waits for its end.
Outcome RunProgram(const std::string& exe, const std::string& arguments,
                   const std::string& currentDirectory, UserScript script = {}) {
    Outcome outcome;
    std::string commandLine = Quote(exe) + " " + arguments;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child = {};
    if (!CreateProcessA(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        currentDirectory.c_str(), &startup, &child)) {
        ADD_FAILURE() << "cannot start " << commandLine << ": " << GetLastError();
        return outcome;
    }
    {
        ChildUser user(child.dwProcessId, std::move(script));
        if (WaitForSingleObject(child.hProcess, kRunLimitMs) != WAIT_OBJECT_0) {
            ADD_FAILURE() << "still running after " << kRunLimitMs << " ms: " << commandLine;
            TerminateProcess(child.hProcess, 99);
            WaitForSingleObject(child.hProcess, 5000);
        }
        user.Stop();
        outcome.boxes = user.boxes;
        outcome.sawProgress = user.sawProgress;
        outcome.pressedCancel = user.pressedCancel;
        for (const std::string& caption : user.otherCaptions) {
            ADD_FAILURE() << "a window with the caption " << caption;
        }
    }
    GetExitCodeProcess(child.hProcess, &outcome.exitCode);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    return outcome;
}

// --- The fixture -------------------------------------------------------------

class KqdecTest : public ::testing::Test {
  protected:
    void SetUp() override {
        library = LoadLibraryA((ProgramDirectory() + KQ5_DLL_NAME).c_str());
        ASSERT_NE(nullptr, library);
        kq5 = Get<Kq5Function>("Kq5");
        check = Get<CheckArchiveFunction>("Kq5CheckArchive");
        count = Get<GetFileCountFunction>("Kq5GetFileCount");
        ASSERT_TRUE(kq5 && check && count);
        ASSERT_TRUE(Exists(StubPath())) << StubPath();
        // A stub of its own for -s with a path: kqdec.exe with bytes after
        // it, which change nothing of the program, so that the copy shows
        // which stub went in front.
        stub = ReadWholeFile(StubPath());
        const char marker[] = "\0the stub given by its path\0";
        givenStub = stub + std::string(marker, sizeof marker - 1);
        ASSERT_TRUE(WriteWholeFile(givenStubPath, givenStub));
    }
    void TearDown() override {
        if (library) FreeLibrary(library);
    }
    template <typename F>
    F Get(const char* name) {
        return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(library, name)));
    }

    // The self-extracting file of the entries, as "c -i -y" with the options
    // writes it: its bytes, read back, or empty when Kq5 failed.
    std::string MakeSelfExtracting(const std::vector<Entry>& entries, const std::string& options) {
        TempDirectory input, output;
        MakeFiles(input.Path(), entries);
        const std::string exe = output / "job.exe";
        const std::string command =
            "c -i -y " + options + " " + Quote(exe) + " " + Quote(input / "job");
        BoxUser user(IDOK);  // a box would be a failure, but must not hang the test
        const int result = kq5(nullptr, command.c_str(), nullptr, 0);
        EXPECT_EQ(kNoBoxes.size(), user.Stop().size()) << command;
        EXPECT_EQ(0, result) << command;
        EXPECT_EQ(std::set<std::string>{"job.exe"}, NamesOf(TreeOf(output.Path()))) << command;
        return result == 0 ? ReadWholeFile(exe) : std::string();
    }

    static std::set<std::string> NamesOf(const Tree& tree) {
        std::set<std::string> names;
        for (const auto& item : tree) names.insert(item.first);
        return names;
    }

    // The options of the create command that make a self-extracting file
    // with kqdec.exe found by name, or with the stub given by its path.
    static std::string StubByName() { return "-s"; }
    std::string StubByPath() const { return Quote("-s" + givenStubPath); }

    HMODULE library = nullptr;
    Kq5Function kq5 = nullptr;
    CheckArchiveFunction check = nullptr;
    GetFileCountFunction count = nullptr;
    // The current directory of every program run: nothing may land there.
    TempDirectory elsewhere;
    TempDirectory stubs;
    const std::string givenStubPath = stubs / "my stub.exe";
    std::string stub, givenStub;
};

// The same fixture for the tests that show boxes or the progress window.
using KqdecDialogTest = KqdecTest;

// --- The file itself -----------------------------------------------------------

TEST_F(KqdecTest, TheFileIsTheStubThenTheArchiveThenItsLengthAndTheQueriesAcceptIt) {
    ASSERT_GT(stub.size(), 1000u);
    struct Case {
        const char* what;
        std::string options;
        const std::string& stub;  // what must come first
    } cases[] = {
        {"stub found by name", StubByName(), stub},
        {"stub given by its path", StubByPath(), givenStub},
        {"protected", StubByName() + " -psecret", stub},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string bytes = MakeSelfExtracting(JobEntries(), c.options);
        ASSERT_GT(bytes.size(), c.stub.size() + kHeaderSize + kTrailerSize);
        EXPECT_TRUE(bytes.compare(0, c.stub.size(), c.stub) == 0);
        const auto* tail =
            reinterpret_cast<const uint8_t*>(bytes.data() + bytes.size() - kTrailerSize);
        EXPECT_EQ(bytes.size() - c.stub.size() - kTrailerSize, ReadBigEndian32(tail));
        EXPECT_TRUE(HasSignature(reinterpret_cast<const uint8_t*>(bytes.data() + c.stub.size())));

        TempDirectory place;
        const std::string exe = place / "job.exe";
        ASSERT_TRUE(WriteWholeFile(exe, bytes));
        EXPECT_TRUE(check(exe.c_str(), 0));
        EXPECT_EQ(5, count(exe.c_str()));
    }
}

// --- Extraction ------------------------------------------------------------------

TEST_F(KqdecTest, ExtractsIntoTheGivenDirectoryOrBesideItself) {
    struct Case {
        const char* what;
        std::string creation;   // options of the create command
        const char* arguments;  // of the program, before the directory
        bool intoDirectory;     // a directory is given
        const char* folder;     // where the program is, below its temporary directory
        const char* name;       // of the program
    } cases[] = {
        {"stub found by name", StubByName(), "-y -i", true, "", "job.exe"},
        {"stub given by its path", StubByPath(), "-y -i", true, "", "job.exe"},
        {"found by name, beside itself", StubByName(), "-y -i", false, "", "job.exe"},
        {"given by its path, beside itself", StubByPath(), "-y -i", false, "", "job.exe"},
        {"password given", StubByName() + " -psecret", "-y -i -psecret", true, "", "job.exe"},
        {"password given, beside itself", StubByPath() + " -psecret", "-y -i -psecret", false, "",
         "job.exe"},
        // Trail bytes of 0x5C in the program's own path, its name too: the
        // directory it extracts into ends at a real separator only.
        {"beside itself as ソフト\\表.exe", StubByName(), "-y -i", false, "ソフト\\", "表.exe"},
    };
    const std::vector<Entry> entries = JobEntries();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string bytes = MakeSelfExtracting(entries, c.creation);
        ASSERT_FALSE(bytes.empty());
        TempDirectory place, out;
        const std::string folder = place / c.folder;
        if (folder != place.Path()) {
            ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
        }
        const std::string exe = folder + c.name;
        ASSERT_TRUE(WriteWholeFile(exe, bytes));
        std::string arguments = c.arguments;
        if (c.intoDirectory) arguments += " " + Quote(out.Path());

        Outcome outcome = RunProgram(exe, arguments, elsewhere.Path());
        EXPECT_EQ(0u, outcome.exitCode);
        EXPECT_EQ(kNoBoxes, outcome.boxes);
        EXPECT_FALSE(outcome.sawProgress) << "quiet";

        Times times;
        Tree written = TreeOf(c.intoDirectory ? out.Path() : folder, &times);
        if (c.intoDirectory) {
            EXPECT_EQ(std::set<std::string>{c.name}, NamesOf(TreeOf(folder)));
        } else {
            EXPECT_EQ(1u, written.erase(c.name));
            times.erase(c.name);
            EXPECT_TRUE(TreeOf(out.Path()).empty());
        }
        EXPECT_EQ(TreeOf(entries), written);
        EXPECT_EQ(TimesOf(entries), times);
        EXPECT_TRUE(ReadWholeFile(exe) == bytes) << "the program itself is left alone";
        EXPECT_TRUE(TreeOf(elsewhere.Path()).empty());
        for (const std::string& name : NamesOf(TreeOf(place.Path()))) {
            EXPECT_EQ(0u, name.find(c.folder)) << name << " is outside the program's directory";
        }
    }
}

TEST_F(KqdecTest, AWrongPasswordEndsWithExitCodeOneAndWritesNothing) {
    const std::string bytes = MakeSelfExtracting(JobEntries(), StubByName() + " -psecret");
    ASSERT_FALSE(bytes.empty());
    TempDirectory place, out;
    const std::string exe = place / "job.exe";
    ASSERT_TRUE(WriteWholeFile(exe, bytes));
    const uint8_t right = DeriveKey("secret", 6).checkByte;
    for (const char* password : {"wrong", "SECRET", "secre", "secrets"}) {
        SCOPED_TRACE(password);
        // One the check byte lets through would be a damaged stream instead.
        ASSERT_NE(right, DeriveKey(password, std::strlen(password)).checkByte);
        Outcome outcome = RunProgram(
            exe, std::string("-y -i -p") + password + " " + Quote(out.Path()), elsewhere.Path());
        EXPECT_EQ(1u, outcome.exitCode);
        EXPECT_EQ(kNoBoxes, outcome.boxes);
        EXPECT_TRUE(TreeOf(out.Path()).empty());
        EXPECT_EQ(std::set<std::string>{"job.exe"}, NamesOf(TreeOf(place.Path())));
    }
}

// --- Boxes ------------------------------------------------------------------------

// Also for an archive without the check record: nothing else is said.
TEST_F(KqdecDialogTest, TheClosingBoxTellsTheCountAndTheDirectory) {
    const std::vector<Entry> entries = JobEntries();
    const std::string withRecord = MakeSelfExtracting(entries, StubByName());
    const std::string withoutRecord = MakeSelfExtracting(entries, StubByName() + " -n");
    ASSERT_FALSE(withRecord.empty());
    ASSERT_FALSE(withoutRecord.empty());
    const struct {
        bool intoDirectory;
        const std::string& bytes;
    } cases[] = {{true, withRecord}, {false, withRecord}, {true, withoutRecord}};
    for (const auto& [intoDirectory, bytes] : cases) {
        SCOPED_TRACE(intoDirectory ? "into a directory" : "beside itself");
        SCOPED_TRACE(&bytes == &withRecord ? "with the record" : "without the record");
        TempDirectory place, out;
        const std::string exe = place / "job.exe";
        ASSERT_TRUE(WriteWholeFile(exe, bytes));
        const std::string directory = intoDirectory ? out.Path() : place.Path();
        Outcome outcome =
            RunProgram(exe, intoDirectory ? "-y " + Quote(out.Path()) : "-y", elsewhere.Path());
        EXPECT_EQ(0u, outcome.exitCode);
        EXPECT_EQ(std::vector<std::string>{Info(
                      FormatText(kStubExtracted, kJobFileCount, directory.c_str()))},
                  outcome.boxes);
        Tree written = TreeOf(directory);
        written.erase("job.exe");
        EXPECT_EQ(TreeOf(entries), written);
    }
}

// A password other than the right one whose check byte is the same: two
// letters or digits, found by trying them.
std::string CollidingPassword(const std::string& right) {
    const uint8_t check = DeriveKey(right.c_str(), right.size()).checkByte;
    const std::string alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    for (char first : alphabet) {
        for (char second : alphabet) {
            const std::string candidate{first, second};
            if (candidate != right && DeriveKey(candidate.c_str(), 2).checkByte == check) {
                return candidate;
            }
        }
    }
    return "";
}

TEST_F(KqdecDialogTest, ThePasswordDialogAsksWhenNoneIsGiven) {
    const std::vector<Entry> entries = JobEntries();
    const std::string bytes = MakeSelfExtracting(entries, StubByName() + " -psecret");
    ASSERT_FALSE(bytes.empty());
    // It passes the check byte; the check record then says it may be wrong.
    const std::string colliding = CollidingPassword("secret");
    ASSERT_FALSE(colliding.empty());
    struct Case {
        const char* typed;
        const char* arguments;  // before the directory
        DWORD exitCode;
        std::vector<std::string> after;  // the boxes after the password dialog
    } cases[] = {
        {"secret", "-y -i", 0, {}},
        {"secret", "-y", 0, {"extracted"}},
        {"wrong", "-y -i", 1, {}},
        {"wrong",
         "-y",
         1,
         {Info(JapaneseFormat(MessageId::PasswordMismatch)), Info(kStubNothingExtracted)}},
        {"",
         "-y",
         1,
         {Info(JapaneseFormat(MessageId::PasswordNotEntered)), Info(kStubNothingExtracted)}},
        {colliding.c_str(), "-y", 1, {"record in doubt", Info(kStubNothingExtracted)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.arguments) + " typed: " + c.typed);
        TempDirectory place, out;
        const std::string exe = place / "job.exe";
        ASSERT_TRUE(WriteWholeFile(exe, bytes));
        UserScript user;
        user.passwords = {c.typed};
        Outcome outcome = RunProgram(exe, std::string(c.arguments) + " " + Quote(out.Path()),
                                     elsewhere.Path(), user);
        EXPECT_EQ(c.exitCode, outcome.exitCode);
        std::vector<std::string> expected = {
            PasswordDialog(JapaneseFormat(MessageId::PasswordPrompt))};
        for (const std::string& box : c.after) {
            expected.push_back(
                box == "extracted"
                    ? Info(FormatText(kStubExtracted, kJobFileCount, out.Path().c_str()))
                : box == "record in doubt"
                    ? Warning(FormatText(JapaneseFormat(MessageId::CheckRecordDamagedPassword),
                                         exe.c_str()))
                    : box);
        }
        EXPECT_EQ(expected, outcome.boxes);
        EXPECT_EQ(c.exitCode == 0 ? TreeOf(entries) : Tree{}, TreeOf(out.Path()));
        EXPECT_EQ(std::set<std::string>{"job.exe"}, NamesOf(TreeOf(place.Path())));
    }
}

TEST_F(KqdecDialogTest, CancelInTheProgressWindowEndsWithExitCodeTwo) {
    // Large enough that decoding takes a while after the window appears.
    const std::vector<Entry> entries = {
        {"job\\bible.txt", ReadCorpusFile("large/bible.txt"), 1000000000},
        {"job\\world192.txt", ReadCorpusFile("large/world192.txt"), 1100000000},
        {"job\\kennedy.xls", ReadCorpusFile("canterbury/kennedy.xls"), 1200000000},
    };
    for (const Entry& e : entries) ASSERT_FALSE(e.data.empty()) << e.name;
    const std::string bytes = MakeSelfExtracting(entries, StubByName());
    ASSERT_FALSE(bytes.empty());
    TempDirectory place, out;
    const std::string exe = place / "job.exe";
    ASSERT_TRUE(WriteWholeFile(exe, bytes));
    UserScript user;
    user.cancelProgress = true;
    Outcome outcome = RunProgram(exe, "-y " + Quote(out.Path()), elsewhere.Path(), user);
    EXPECT_TRUE(outcome.pressedCancel);
    EXPECT_EQ(2u, outcome.exitCode);
    EXPECT_EQ(std::vector<std::string>{Info(kStubNothingExtracted)}, outcome.boxes);
    ExpectOnlyWholeFiles(entries, out.Path());
    EXPECT_EQ(std::set<std::string>{"job.exe"}, NamesOf(TreeOf(place.Path())));
}

// The box that tells the end of a comparison, whose processing time varies:
// the text around the time must be exact.
bool IsCompareFinished(const std::string& box, const char* format) {
    const std::string pattern = Info(format);
    const size_t field = pattern.find("%s");
    const std::string head = pattern.substr(0, field), tail = pattern.substr(field + 2);
    return box.size() > head.size() + tail.size() && box.compare(0, head.size(), head) == 0 &&
           box.compare(box.size() - tail.size(), tail.size(), tail) == 0;
}

TEST_F(KqdecDialogTest, WithoutYesTheUserIsAskedAboutFilesThatAreThere) {
    const std::vector<Entry> entries = JobEntries();
    const std::string bytes = MakeSelfExtracting(entries, StubByName());
    ASSERT_FALSE(bytes.empty());
    std::vector<Entry> older = entries;
    older[0].data = "an older grammar";
    const std::string asked =
        Question(FormatText(JapaneseFormat(MessageId::FilesExist), kJobFileCount));
    struct Case {
        const char* what;
        const std::vector<Entry>& there;  // in the directory before the run
        std::vector<int> answers;
        DWORD exitCode;
        std::vector<std::string> boxes;  // "extracted" and "compared": see below
        const std::vector<Entry>& after;
    } cases[] = {
        {"overwritten", older, {IDYES}, 0, {asked, "extracted"}, entries},
        {"neither overwritten nor compared",
         older,
         {IDNO, IDNO},
         1,
         {asked, Question(JapaneseFormat(MessageId::AskCompare)),
          Info(JapaneseFormat(MessageId::EndWithoutOutput)), Info(kStubNothingExtracted)},
         older},
        // The comparison has told its outcome: no closing box after it.
        {"compared",
         entries,
         {IDNO, IDYES},
         0,
         {asked, Question(JapaneseFormat(MessageId::AskCompare)), "compared"},
         entries},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDirectory place, out;
        const std::string exe = place / "job.exe";
        ASSERT_TRUE(WriteWholeFile(exe, bytes));
        MakeFiles(out.Path(), c.there);
        UserScript user;
        user.answers = c.answers;
        Outcome outcome = RunProgram(exe, Quote(out.Path()), elsewhere.Path(), user);
        EXPECT_EQ(c.exitCode, outcome.exitCode);
        ASSERT_EQ(c.boxes.size(), outcome.boxes.size()) << testing::PrintToString(outcome.boxes);
        for (size_t i = 0; i < c.boxes.size(); ++i) {
            if (c.boxes[i] == "compared") {
                EXPECT_TRUE(IsCompareFinished(outcome.boxes[i],
                                              JapaneseFormat(MessageId::CompareFinishedEqual)))
                    << outcome.boxes[i];
            } else if (c.boxes[i] == "extracted") {
                EXPECT_EQ(Info(FormatText(kStubExtracted, kJobFileCount, out.Path().c_str())),
                          outcome.boxes[i]);
            } else {
                EXPECT_EQ(c.boxes[i], outcome.boxes[i]);
            }
        }
        Times times;
        EXPECT_EQ(TreeOf(c.after), TreeOf(out.Path(), &times));
        EXPECT_EQ(TimesOf(c.after), times);
    }
}

// --- Files that are no whole self-extracting file ----------------------------------

// What the program is given instead of a whole self-extracting file, and the
// warning it must give about it.
enum class Refusal { notAnArchive, damagedStream, damagedRecord, usage };

struct Refused {
    const char* what;
    std::string bytes;  // the program file
    std::string extra;  // arguments after the output directory
    Refusal refusal;
};

// Cut in the middle of the stream, with a trailer that fits the cut file.
std::string CutInTheMiddle(const std::string& whole, size_t stubSize) {
    const size_t streamStart = stubSize + kHeaderSize;
    std::string cut =
        whole.substr(0, streamStart + (whole.size() - kTrailerSize - streamStart) / 2);
    uint8_t trailer[kTrailerSize];
    WriteBigEndian32(static_cast<uint32_t>(cut.size() - stubSize), trailer);
    cut.append(reinterpret_cast<const char*>(trailer), kTrailerSize);
    return cut;
}

// The job's self-extracting file (and the same without the check record),
// spoilt in each of the ways, and the stub on its own.
std::vector<Refused> RefusedFiles(const std::string& whole, const std::string& withoutRecord) {
    const std::string stub = ReadWholeFile(StubPath());
    const size_t streamStart = stub.size() + kHeaderSize;
    const size_t streamLength = whole.size() - kTrailerSize - streamStart;
    std::string flipped = whole;
    for (size_t i = 0; i < 32; ++i) flipped[streamStart + streamLength / 2 + i] ^= 0xFF;
    // Header flag bit 3 cleared, the record left in place; and the same with
    // a data bit flipped.
    std::string unannounced = whole;
    unannounced[stub.size() + 6] &= static_cast<char>(~kFlagCheckRecord);
    std::string unannouncedFlipped = unannounced;
    unannouncedFlipped[streamStart + streamLength / 2] ^= 0x10;
    return {
        {"the stub alone", stub, "", Refusal::notAnArchive},
        {"cut through the trailer", whole.substr(0, whole.size() - 2), "", Refusal::notAnArchive},
        {"bytes flipped in the stream", flipped, "", Refusal::damagedStream},
        {"stream cut short: no check record at its end", CutInTheMiddle(whole, stub.size()), "",
         Refusal::damagedRecord},
        {"stream cut short, archive without the record", CutInTheMiddle(withoutRecord, stub.size()),
         "", Refusal::damagedStream},
        {"flag bit 3 cleared, the record in place", unannounced, "", Refusal::damagedRecord},
        {"flag bit 3 cleared, the record in place, a data bit flipped", unannouncedFlipped, "",
         Refusal::damagedRecord},
        {"an argument after the directory", whole, " more", Refusal::usage},
    };
}

TEST_F(KqdecDialogTest, WhatIsNoWholeSelfExtractingFileIsRefusedWithAWarning) {
    const std::vector<Entry> entries = JobEntries();
    const std::string whole = MakeSelfExtracting(entries, StubByName());
    const std::string withoutRecord = MakeSelfExtracting(entries, StubByName() + " -n");
    ASSERT_FALSE(whole.empty());
    ASSERT_FALSE(withoutRecord.empty());
    for (const Refused& r : RefusedFiles(whole, withoutRecord)) {
        SCOPED_TRACE(r.what);
        TempDirectory place, out;
        const std::string exe = place / "kqdec.exe";
        ASSERT_TRUE(WriteWholeFile(exe, r.bytes));
        Outcome outcome = RunProgram(exe, "-y " + Quote(out.Path()) + r.extra, elsewhere.Path());
        EXPECT_EQ(1u, outcome.exitCode);
        std::vector<std::string> expected;
        switch (r.refusal) {
            case Refusal::notAnArchive:
                expected = {
                    Warning(FormatText(JapaneseFormat(MessageId::NotAnArchive), exe.c_str())),
                    Info(kStubNothingExtracted)};
                break;
            case Refusal::damagedStream: {
                // A text of a damaged stream or of a file whose CRC does not
                // match, as the damage falls.
                std::set<std::string> damaged = {
                    Warning(JapaneseFormat(MessageId::AreaExceededExtract)),
                    Warning(JapaneseFormat(MessageId::MissingDataExtract))};
                for (const Entry& e : entries) {
                    damaged.insert(Warning(
                        FormatText(JapaneseFormat(MessageId::EntryDamaged), e.name.c_str())));
                }
                const std::string& first = outcome.boxes.empty() ? "" : outcome.boxes[0];
                expected = {damaged.count(first) ? first : "a damaged stream's warning",
                            Info(kStubNothingExtracted)};
                break;
            }
            case Refusal::damagedRecord:
                expected = {
                    Warning(FormatText(JapaneseFormat(MessageId::CheckRecordDamaged), exe.c_str())),
                    Info(kStubNothingExtracted)};
                break;
            case Refusal::usage:
                expected = {Warning(FormatText(kStubUsage, "more"))};
                break;
        }
        EXPECT_EQ(expected, outcome.boxes);
        ExpectOnlyWholeFiles(entries, out.Path());
        if (r.refusal != Refusal::damagedStream) {
            EXPECT_TRUE(TreeOf(out.Path()).empty());
        }
        EXPECT_EQ(std::set<std::string>{"kqdec.exe"}, NamesOf(TreeOf(place.Path())));
    }
}

TEST_F(KqdecTest, WhatIsNoWholeSelfExtractingFileEndsWithExitCodeOneQuietly) {
    const std::vector<Entry> entries = JobEntries();
    const std::string whole = MakeSelfExtracting(entries, StubByName());
    const std::string withoutRecord = MakeSelfExtracting(entries, StubByName() + " -n");
    ASSERT_FALSE(whole.empty());
    ASSERT_FALSE(withoutRecord.empty());
    for (const Refused& r : RefusedFiles(whole, withoutRecord)) {
        // The usage box is the program's own answer to its command line.
        if (r.refusal == Refusal::usage) continue;
        SCOPED_TRACE(r.what);
        TempDirectory place, out;
        const std::string exe = place / "kqdec.exe";
        ASSERT_TRUE(WriteWholeFile(exe, r.bytes));
        Outcome outcome = RunProgram(exe, "-y -i " + Quote(out.Path()) + r.extra, elsewhere.Path());
        EXPECT_EQ(1u, outcome.exitCode);
        EXPECT_EQ(kNoBoxes, outcome.boxes);
        ExpectOnlyWholeFiles(entries, out.Path());
        EXPECT_EQ(std::set<std::string>{"kqdec.exe"}, NamesOf(TreeOf(place.Path())));
    }
}

// --- Archives made by hand -----------------------------------------------------------

TEST_F(KqdecDialogTest, HostileArchivesAreRefusedNamingWhatIsWrong) {
    const std::vector<Entry> three = {{"a", "1"}, {"b", "22"}, {"c", "333"}};
    // Three sizes of 1 GiB over the six bytes of data the header announces.
    const std::string gigabytes = GigabyteSizesBlock(three);
    // 238 million empty names: 2 GiB of directory.
    const int32_t many = 238000000, manyBytes = 9 * many;
    struct Case {
        const char* what;
        std::vector<Entry> entries;
        const std::string* block;
        bool huge;
        std::string warning;
        std::map<std::string, std::string> written;
    } cases[] = {
        {"a device behind 0x80",
         {{"fine.txt", "f"}, {"\x80\\CON", "c"}},
         nullptr,
         false,
         FormatText(JapaneseFormat(MessageId::RefusedName), "\\200\\CON"),
         {}},
        {"sizes beyond the data",
         three,
         &gigabytes,
         false,
         JapaneseFormat(MessageId::MissingDataExtract),
         {}},
        {"238 million names",
         {},
         nullptr,
         true,
         FormatText(JapaneseFormat(MessageId::DecodeMemoryFailed), Thousands(manyBytes).c_str()),
         {}},
        {"one file in two cases",
         {{"Name.txt", "first"}, {"NAME.txt", "second"}},
         nullptr,
         false,
         FormatText(JapaneseFormat(MessageId::SameFileTwice), "NAME.txt", "Name.txt"),
         {{"Name.txt", "first"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BuildOptions options;
        options.selfExtracting = true;
        options.stub = stub;
        options.directoryBlock = c.block;
        TempDirectory place, out;
        const std::string exe = place / "job.exe";
        ASSERT_TRUE(WriteWholeFile(
            exe, c.huge ? EmptyNamesArchive(many, options) : BuildArchive(c.entries, options)));
        for (const char* quiet : {"", "-i "}) {
            SCOPED_TRACE(quiet);
            Outcome outcome =
                RunProgram(exe, std::string("-y ") + quiet + Quote(out.Path()), elsewhere.Path());
            EXPECT_EQ(1u, outcome.exitCode);
            const std::vector<std::string> boxes =
                quiet[0]
                    ? kNoBoxes
                    : std::vector<std::string>{Warning(c.warning), Info(kStubNothingExtracted)};
            EXPECT_EQ(boxes, outcome.boxes);
            EXPECT_EQ(Tree(c.written.begin(), c.written.end()), TreeOf(out.Path()));
            EXPECT_EQ(std::set<std::string>{"job.exe"}, NamesOf(TreeOf(place.Path())));
        }
    }
}

}  // namespace
