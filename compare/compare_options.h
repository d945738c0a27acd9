#pragma once
// The compare options and the command line of qdx: options with "-" or "/", the two file
// names and the rules that derive the second name from the first.

#include <string>
#include <string_view>
#include <vector>

constexpr int kDefaultSyncWindow = 4;
constexpr int kShortSyncScan = 100;
constexpr int kLongSyncScan = 600;
constexpr int kDefaultTabWidth = 4;
// Names built for a directory given as file2 stay below this length.
constexpr size_t kMaxDerivedPathLength = 260;

// Exit codes of the program.
constexpr int kExitIdentical = 0;
constexpr int kExitDifferent = 1;
constexpr int kExitBadInput = 2;
constexpr int kExitOutOfMemory = 3;

struct CompareOptions {
    bool batch = false;
    bool caseInsensitive = false;
    bool highlightDiffs = false;
    bool suppressEmpty = false;
    bool hexMode = false;
    bool lineNumbersHidden = false;
    bool longScan = false;
    bool compressWhite = false;
    bool quiet = false;
    bool horizontalSplit = false;  // vertical split (side by side) by default
    int syncWindow = 0;            // 0: kDefaultSyncWindow
    int tabWidth = kDefaultTabWidth;

    int Window() const { return syncWindow > 0 ? syncWindow : kDefaultSyncWindow; }
    int ScanRange() const { return longScan ? kLongSyncScan : kShortSyncScan; }
};

struct CommandLine {
    CompareOptions options;
    std::string file1;
    std::string file2;  // derived when not given
    int nameCount = 0;
    bool valid = true;
    std::string messages;  // console text, shown unless quiet
};

// Whether an argument is an option. An argument beginning with "/" is a host path, not an
// option, when it names an existing file or directory or has more than one component.
bool IsOptionArgument(std::string_view arg);

// Parses the arguments after the program name. Fills options and names, derives file2, and
// collects the console messages (invalid options, too many names, the usage text).
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The second file name: file1 with ".bak" when file2 is empty; otherwise file2 with "*" as
// name and ".*" as extension taken from file1, or, when that cannot be opened, file2 taken as
// a directory holding a file of file1's name.
std::string DeriveSecondName(const std::string& file1, const std::string& file2);

// A name split as the system splits paths: drive ("C:"), directory (up to and including the
// last separator), name, extension (from the last "." of the last component, "." included).
struct SplitPath {
    std::string drive;
    std::string dir;
    std::string name;
    std::string ext;
};
SplitPath SplitPathName(std::string_view path);

std::string UsageText();
