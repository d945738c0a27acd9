// Command line of qdx.

#include "compare/compare_options.h"

#include <cstdio>

#include "platform/file.h"
#include "platform/fs.h"

namespace {

// Both signs count in every path, so drive-form names and host paths go through the same splitting
// code.
bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// Measures first with a null buffer, then writes into a string of exactly that size; the extra
// byte passed the second time is the terminator, which lands on the string's own. The pattern must
// hold one %s and nothing else to fill in. The copy is needed because a string_view need not end
// in a zero byte.
std::string Format(const char* pattern, std::string_view text) {
    std::string arg(text);
    int n = std::snprintf(nullptr, 0, pattern, arg.c_str());
    std::string out(static_cast<size_t>(n), '\0');
    std::snprintf(out.data(), out.size() + 1, pattern, arg.c_str());
    return out;
}

bool CanOpenForReading(const std::string& path) {
    File file;
    return file.Open(path, OpenMode::kRead) == kNoError;
}

// Applies one option letter; false for an unknown one.
bool ApplyOption(char letter, CompareOptions& options) {
    // Only 1 to 9 are taken here; "0" falls through to the switch and is rejected, so a typed
    // option cannot set the window to 0, which stands for the default.
    if (letter >= '1' && letter <= '9') {
        options.syncWindow = letter - '0';
        return true;
    }
    // Setting bit 0x20 folds capitals to small letters: "B" (0x42) becomes "b" (0x62). The zero
    // byte of a lone "-" becomes a blank and ends in the default case.
    switch (letter | 0x20) {
        case 'b':
            options.batch = true;
            return true;
        case 'c':
            options.caseInsensitive = true;
            return true;
        case 'd':
            options.highlightDiffs = true;
            return true;
        case 'e':
            options.suppressEmpty = true;
            return true;
        case 'h':
            options.hexMode = true;
            return true;
        case 'n':
            options.lineNumbersHidden = true;
            return true;
        case 's':
            options.longScan = true;
            return true;
        case 'w':
            options.compressWhite = true;
            return true;
        case 'z':
            options.quiet = true;
            return true;
        default:
            return false;
    }
}

}  // namespace

bool IsOptionArgument(std::string_view arg) {
    if (arg.empty()) return false;
    if (arg[0] == '-') return true;
    // From here the argument begins with "/". "/tmp/new.txt" has a second slash and is a path
    // without a look at the disk; "/b" is an option unless a file or directory of that name
    // exists.
    if (arg[0] != '/') return false;
    // A host path: an existing file or directory, or a path with more than one component
    // ("/home/me/*.old", "/tmp/new.txt"), which no option looks like.
    if (arg.find('/', 1) != std::string_view::npos) return false;
    FileStatus status;
    return QueryPathInfo(arg, status) != kNoError;
}

SplitPath SplitPathName(std::string_view path) {
    SplitPath out;
    // The parts come off the front in order, drive, directory, then name and extension, and joined
    // again they give the input: "C:\WORK\A.TXT" splits into "C:", "\WORK\", "A" and ".TXT".
    if (path.size() >= 2 && path[1] == ':' &&
        ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'))) {
        out.drive = std::string(path.substr(0, 2));
        path.remove_prefix(2);
    }
    size_t lastSep = std::string_view::npos;
    for (size_t i = 0; i < path.size(); ++i)
        if (IsSeparator(path[i])) lastSep = i;
    if (lastSep != std::string_view::npos) {
        out.dir = std::string(path.substr(0, lastSep + 1));
        path.remove_prefix(lastSep + 1);
    }
    // A leading dot belongs to the name (".profile" has no extension).
    size_t dot = path.rfind('.');
    // With several dots the last one counts, so "a.b.c" gives "a.b" and ".c". Without an extension
    // ext stays empty, dot and all.
    if (dot == std::string_view::npos || dot == 0) {
        out.name = std::string(path);
    } else {
        out.name = std::string(path.substr(0, dot));
        out.ext = std::string(path.substr(dot));
    }
    return out;
}

std::string DeriveSecondName(const std::string& file1, const std::string& file2) {
    SplitPath one = SplitPathName(file1);
    // The extension of file1 is replaced, not added to: CONFIG.SYS gives CONFIG.bak in the same
    // directory.
    if (file2.empty()) return one.drive + one.dir + one.name + ".bak";

    SplitPath two = SplitPathName(file2);
    // Only a name that is exactly "*" or an extension that is exactly ".*" is replaced. With file1
    // A.TXT, "B.*" becomes B.TXT and "*.old" becomes A.old; "B*.old" stays as typed.
    if (two.name == "*") two.name = one.name;
    if (two.ext == ".*") two.ext = one.ext;
    std::string rebuilt = two.drive + two.dir + two.name + two.ext;
    // Opening the name decides between file and directory. A file2 that does not exist also goes
    // on to the directory rule, so its result is the joined name.
    if (CanOpenForReading(rebuilt)) return rebuilt;

    // file2 names a directory.
    std::string dir = file2;
    // Drive-form names go on with "\\", host paths with "/".
    bool driveForm = !two.drive.empty() || file2.find('\\') != std::string::npos;
    // dir is not empty here, since an empty file2 has already returned, so back() is valid.
    if (!IsSeparator(dir.back()) && dir.size() < kMaxDerivedPathLength - 1)
        dir += driveForm ? '\\' : '/';
    std::string joined = dir + one.name + one.ext;
    // A joined name of 260 characters or more is dropped and file2 goes back as typed, wildcards
    // included.
    if (joined.size() >= kMaxDerivedPathLength) return file2;
    return joined;
}

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    std::string names[2];
    for (const std::string& arg : args) {
        if (IsOptionArgument(arg)) {
            // Only the character after the sign is looked at: "-bc" sets b alone.
            char letter = arg.size() > 1 ? arg[1] : '\0';
            if (!ApplyOption(letter, line.options)) {
                // An error does not stop the loop, so one run reports every bad argument.
                line.messages += Format("\n  Invalid option %s found on the command line\n", arg);
                line.valid = false;
            }
            continue;
        }
        if (line.nameCount < 2) {
            names[line.nameCount] = arg;
        } else {
            line.messages += Format("\nToo many file names (%s)\n", arg);
            line.valid = false;
        }
        // Surplus names are counted too, so nameCount can pass 2 while the test above keeps the
        // array index in range.
        ++line.nameCount;
    }
    // On this exit both file names stay empty, but the options read so far are kept, quiet among
    // them.
    if (!line.valid || line.nameCount == 0) {
        line.valid = false;
        line.messages += UsageText();
        return line;
    }
    line.file1 = names[0];
    line.file2 = DeriveSecondName(names[0], names[1]);
    return line;
}

std::string UsageText() {
    return "\n"
           "  QDX - side-by-side text file compare, part of VorlaPeak\n"
           "\n"
           "  command line usage: QDX  [-options]  file1  [file2, or a different path]\n"
           "\n"
           "  options (\"-\" or \"/\", either case):\n"
           "    -b   batch mode; no display, no user input\n"
           "    -c   case insensitive compare\n"
           "    -d   differing chars highlighting mode\n"
           "    -e   suppress empty lines\n"
           "    -h   hex mode\n"
           "    -s   sync scan +500 lines\n"
           "    -w   compress white space\n"
           "\n"
           "  file2 may be a file, a directory (holding a file of file1's name) or left out\n"
           "  (file1 with the extension .bak); \"*\" may stand for file1's name, \".*\" for its\n"
           "  extension.\n"
           "\n"
           "  exit codes in batch mode:\n"
           "    0   files identical\n"
           "    1   files not identical\n"
           "    2   file not found or invalid command line\n"
           "    3   out of memory\n";
}
