/*
 * Turns argv into ToolOptions in one pass: the command word first, then options up to the first
 * word that is none, then the archive and its operands. The row of kCommands found for the command
 * word also says which options may follow it. Each option, long ones included, is reduced to one
 * letter, checked against that row and stored by a switch. Clashes between options are looked for
 * after the loop, so the order typed does not matter to them.
 */
#include "tool_options.h"

#include <cstring>

#include "api/front_end.h"
#include "tool_messages.h"
#include "ui/catalogue.h"

// The synopsis has to agree with kCommands: a command's lines show an option exactly when its
// letter is in that command's row, as -P stands only under c.
const char kToolUsage[] =
    "usage: kq5 c [-v] [-y] [-i] [-p[PASS] | -P[PASS]] [--password-file FILE] [-s[STUB]]\n"
    "             [-n] [-h] [-0..-9] [-C DIR] ARCHIVE INPUT...\n"
    "       kq5 x [-v] [-y] [-i] [-p[PASS]] [--password-file FILE] [--keep-setid] [-C DIR]\n"
    "             ARCHIVE [DIR] [NAME...]\n"
    "       kq5 d [-y] [-i] [-p[PASS]] [--password-file FILE] [-C DIR] ARCHIVE [DIR] [NAME...]\n"
    "       kq5 l [--tsv] [-y] [-i] [-p[PASS]] [--password-file FILE] ARCHIVE [NAME...]\n"
    "       kq5 t [-v] [-y] [-i] [-p[PASS]] [--password-file FILE] ARCHIVE [NAME...]\n"
    "       kq5 --help | --version\n";

// Begins with an empty line because it follows kToolUsage on the screen. Adjacent literals join
// into one text, so each line carries its own line end.
const char kToolHelp[] =
    "\n"
    "  c  create ARCHIVE, under exactly that name, from the inputs (nothing is added\n"
    "     to the name; several inputs go below a directory named after ARCHIVE\n"
    "     without its extension, \"archive\" for -). An input is stored under its\n"
    "     last component (\"docs/\" is the directory docs); an absolute one under its\n"
    "     whole path without the leading /. An archive larger than its input is\n"
    "     written all the same, with a notice.\n"
    "  x  extract ARCHIVE into DIR (default: the current directory), restoring times;\n"
    "     when files exist, overwrite them or compare the archive with them\n"
    "  d  compare ARCHIVE with the files in DIR (default: the current directory):\n"
    "     the names that differ or are missing on stdout, exit status 1 if any\n"
    "  l  list the files of ARCHIVE in archive order: mode (as tar tv), size,\n"
    "     modification time, name (a link's with -> and its target); then the\n"
    "     directories the archive keeps, each with / after it; then the count, the\n"
    "     bytes, the packed size (the archive's: its files share one stream, so\n"
    "     none has a packed size of its own), the ratio and the kind\n"
    "  t  test ARCHIVE: decode everything, write nothing\n"
    "\n"
    "  ARCHIVE -  standard input (x, d, l, t: kept in a private temporary file until\n"
    "             done), or standard output (c: written once the archive is complete,\n"
    "             never to a terminal)\n"
    "  DIR        must exist. After ARCHIVE it is DIR when it ends with / or when it\n"
    "             names no entry of the archive; otherwise it is the first NAME.\n"
    "             With -C DIR every word after ARCHIVE is a NAME.\n"
    "  NAME       an entry, a directory of entries, or a shell pattern (* and ? match\n"
    "             / too); only those are extracted, compared, listed or tested. A NAME\n"
    "             that selects nothing is an error, and nothing is done.\n"
    "\n"
    "  -v      (c, x, t) each file's name on stdout as it is taken, one a line\n"
    "  --tsv   (l) one line per entry: size, TAB, seconds since 1970 (UTC), TAB, name\n"
    "          with \\t, \\n, \\\\ and other control bytes as \\ooo, TAB, mode (octal,\n"
    "          empty if none kept), TAB, kind (file, link, dir), TAB, link target;\n"
    "          no totals line\n"
    "  -y      answer every question with yes\n"
    "  -i      no warnings, notices or progress line (the exit status tells)\n"
    "  -pPASS  password; without one a protected archive asks on the terminal\n"
    "  -PPASS  (c) protect with a public password made from PASS, and show it\n"
    "  --password-file FILE\n"
    "          the password is the first line of FILE (- for standard input,\n"
    "          /dev/fd/N for a descriptor); -p or -P alone choose the kind for c\n"
    "  -sSTUB  (c) make a self-extracting file with the stub program STUB\n"
    "          (default kqdec.exe, looked up beside kq5, then on PATH, then in\n"
    "          ../share/kq5/ beside the bin/ of kq5, where its package puts it)\n"
    "  --keep-setid\n"
    "          (x) restore setuid, setgid and sticky bits of the archive's modes\n"
    "          (without it they are dropped; modes come back under the umask)\n"
    "  -n      (c) no check record: the archive exactly as older versions wrote\n"
    "          it, without the CRC-32s that let x, t and l find damage, and\n"
    "          without modes, links or directories (links are followed)\n"
    "  -h      (c) follow symbolic links inside the inputs and store what they\n"
    "          name; without it a link is stored as a link (an INPUT that is a\n"
    "          link is followed either way)\n"
    "  -0..-9  (c) level: -0 (default) the files in listing order, as older versions;\n"
    "          -1 alike files side by side, compressed ones (.gz, .png, ...) last;\n"
    "          -2 also the stream modes that suit the files; -3 also each step\n"
    "          chosen by its cost in bits, -4 to -8 twice, -9 three times (slower,\n"
    "          smaller; up to eight segments at once, one on each core)\n"
    "  -C DIR  (c) read the inputs below DIR; (x, d) write or compare below DIR\n"
    "\n"
    "Options come before ARCHIVE. A password given with -p or -P is visible to\n"
    "other users of this machine (in the process list); --password-file is not.\n"
    "The password protection of the format is a byte XOR of the data with a\n"
    "4-byte key: an obfuscation, not encryption.\n"
    "\n"
    "Ctrl-C, SIGTERM and SIGHUP cancel: what was being written is removed, an\n"
    "archive of the same name stays as it was, and no file gets its name after.\n"
    "\n"
    "Exit status: 0 success, 1 failure, declined question, differences (d) or a\n"
    "NAME that selects nothing, 2 usage, 130 cancelled.\n";

namespace {

// Each command word, and the options it takes: letters of "vyipPsnC" with
// '0' for the levels, 'f' for --password-file, 'T' for --tsv and 'K' for
// --keep-setid. ("-h" as the command word is the help; after "c" it is an
// option.)
struct CommandEntry {
    const char* word;
    ToolCommand command;
    const char* options;
};
// A new option needs its letter in the rows that take it, a way through the parsing loop and a
// case in the switch. Without that case it would land in the default, which sets the level.
const CommandEntry kCommands[] = {{"c", ToolCommand::create, "vyipPsnh0Cf"},
                                  {"x", ToolCommand::extract, "vyipCfK"},
                                  {"d", ToolCommand::compare, "yipCf"},
                                  {"l", ToolCommand::list, "yipfT"},
                                  {"t", ToolCommand::test, "vyipf"},
                                  {"--help", ToolCommand::help, ""},
                                  {"-h", ToolCommand::help, ""},
                                  {"--version", ToolCommand::version, ""}};

const CommandEntry* FindCommand(const std::string& word) {
    for (const CommandEntry& each : kCommands) {
        if (word == each.word) return &each;
    }
    return nullptr;
}

}  // namespace

// Options are stored while they are read, so after a false return the structure may be partly
// filled and only complaint is of use.
bool ReadToolOptions(int argc, char** argv, ToolOptions& options, std::string& complaint) {
    complaint.clear();
    if (argc < 2) return false;
    const std::string word = argv[1];
    const CommandEntry* command = FindCommand(word);
    if (!command) {
        // A mistyped command such as "z" gets the usage alone. An empty word may be tested too, as
        // word[0] of an empty std::string is the null character.
        if (word[0] == '-') complaint = Worded(N_("unknown option %s"), word);
        return false;
    }
    options.command = command->command;
    if (options.command == ToolCommand::help || options.command == ToolCommand::version) {
        // Both commands stand alone: "kq5 --help c" complains about the c.
        if (argc == 2) return true;
        complaint = Worded(N_("unexpected %s"), argv[2]);
        return false;
    }
    const char* allowed = command->options;
    int i = 2;
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        // Stepping over "--" lets an archive's name begin with a dash: after "l -- -old" the
        // archive is "-old".
        if (arg == "--") {
            ++i;
            break;
        }
        // The first operand ends the options, and i stays on it as the archive. An empty argument
        // ends them as well.
        if (arg.size() < 2 || arg[0] != '-') break;  // "-" is an archive
        char letter = arg[1];
        // The text joined to the letter: "abc" for "-pabc", empty for "-p".
        std::string value = arg.substr(2);
        const bool takesValue = arg == "--password-file" || arg == "-C";
        // 16 is the length of "--password-file=" with its equals sign. A bare "-C" takes the next
        // word as its value, while "-Cdocs" goes on to the letter test below and keeps "docs".
        if (arg.compare(0, 16, "--password-file=") == 0 || takesValue) {
            letter = arg == "-C" ? 'C' : 'f';
            // The next word is used up whatever it looks like: "-C -v" names the directory "-v".
            // With no word left the value is empty and gets the same complaint as one given empty.
            value = takesValue ? (i + 1 < argc ? argv[++i] : "") : arg.substr(16);
            if (value.empty()) {
                complaint = Worded(N_("option %s needs an argument"), arg);
                return false;
            }
        } else if (arg == "--tsv") {
            // T and K are reached only through the long names: the letter list below has neither,
            // so "-T" is an unknown option.
            letter = 'T';
        } else if (arg == "--keep-setid") {
            letter = 'K';
        } else if (letter == '-' || !std::strchr("vyipPsnhC0123456789", letter) ||
                   (std::strchr("vyinh0123456789", letter) && arg.size() > 2)) {
            // Flags stand alone: "-yi" is no "-y -i".
            complaint = Worded(N_("unknown option %s"), arg);
            return false;
        }
        // The ten levels share one character in the table, while letter keeps the digit: "-3" is
        // looked up as '0' and LevelOfOption still gets '3'.
        const char kind = IsLevelOption(letter) ? '0' : letter;
        // Tested before the switch, so an option that the command does not take is never stored.
        if (!std::strchr(allowed, kind)) {
            complaint = Worded(N_("option %s does not apply to %s"), arg, command->word);
            return false;
        }
        switch (kind) {
            case 'v':
                options.verbose = true;
                break;
            case 'T':
                options.tabs = true;
                break;
            case 'K':
                options.keepSetId = true;
                break;
            case 'y':
                options.yes = true;
                break;
            case 'i':
                options.quiet = true;
                break;
            case 'p':
            case 'P':
                // Kind and text are replaced together, so the last of several -p and -P wins:
                // "-pabc -P" ends with an empty password.
                options.passwordMode = PasswordModeOfOption(kind);
                options.password = value;
                break;
            case 'f':
                options.passwordFile = value;
                break;
            case 's':
                options.hasStub = true;
                options.stub = value;
                break;
            case 'n':
                options.checkRecord = false;
                break;
            case 'h':
                options.followLinks = true;
                break;
            case 'C':
                // The value is not empty here: a bare "-C" without one was refused above, and
                // "-Cdocs" brings its own text.
                options.hasDirectory = true;
                options.directory = value;
                break;
            default:
                // Only '0' gets here, since every other character that a row allows has its own
                // case. The last level given wins.
                options.level = LevelOfOption(letter);
                break;
        }
    }
    // Only a password's text clashes with the file: "-p --password-file FILE" passes, because a
    // bare -p leaves the password empty.
    if (!options.passwordFile.empty() && !options.password.empty()) {
        complaint = Worded(N_("a password from -p or -P and one from --password-file"));
        return false;
    }
    // The options ran out with no archive after them, and the usage alone is the answer.
    if (i >= argc) return false;
    options.archive = argv[i];
    // Nothing from here on is read as an option: in "x a.kq5 -v" the "-v" is an operand. With
    // nothing after the archive both pointers equal argv + argc and the list is empty.
    options.operands.assign(argv + i + 1, argv + argc);
    // c needs at least one input; the other commands may go without operands.
    if (options.command == ToolCommand::create && options.operands.empty()) return false;
    if (options.archive == "-" && options.passwordFile == "-") {
        complaint = Worded(N_("the archive and the password cannot both come from standard input"));
        return false;
    }
    return true;
}
