/*
 * Sorts each command-line word into a switch, a file specification or a start path, by its first
 * characters. ReadCommandLine goes through the words once, from left to right, so a later switch
 * overrides an earlier one, and whatever is neither a switch nor starts with "*." goes to
 * AddStartPath. Results land in gProcess and gLogSettings; the returned flags carry what can only
 * be acted on later.
 */
#include "manager/startup/command_line.h"

#include <algorithm>
#include <cctype>

#include "core/logging.h"
#include "platform/fs.h"

namespace {

// The parser also accepts /3 and /DEB, which are not listed here.
const char* const kUsageLines[] = {
    "Usage: VPW [/2 | /4 | /5 | /6] [/Eeditor.EXE] [/Vviewer.EXE] [options] [A..Z]",
    "       options:",
    "       /KV  Kavro keyboard compatibility",
    "       /L1  Log 1st Level only",
    "       /LT  Log Tree only",
    "       /LF  Log Full disk",
    "       /ZF  Use last Filespec",
    "       /VP  Logs the last Treespec in the history",
};

std::string UpperCased(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool IsExistingHostPath(const std::string& word) {
    FileStatus status;
    // The length test keeps a lone "/" from being taken as the root directory.
    return word.size() > 1 && QueryPathInfo(word, status) == kNoError;
}

// A start path word: trailing blanks trimmed, upper-cased, its effect on the log method.
void AddStartPath(std::string word, bool logMethodSwitch) {
    while (!word.empty() && word.back() == ' ') word.pop_back();
    if (word.empty()) return;
    word = UpperCased(word);
    if (word.find('.') != std::string::npos) {
        gLogSettings.logMethod = kLogRootOnly;
        bool startsWithLetter = std::isalpha(static_cast<unsigned char>(word[0]));
        // A dotted word that does not begin with a letter, such as "..\WORK", is replaced by the
        // current drive's letter alone; "C:\A.B" is kept whole.
        gProcess.startPaths.push_back(startsWithLetter ? word
                                                       : std::string(1, gProcess.currentDrive));
        return;
    }
    // The flag covers switches already read: "/LT C:\WORK" keeps tree logging, while "C:\WORK"
    // alone changes to root only.
    if (word.find('\\') != std::string::npos && !logMethodSwitch)
        gLogSettings.logMethod = kLogRootOnly;
    gProcess.startPaths.push_back(word);
}

}  // namespace

bool IsHelpRequest(const std::string& firstWord) {
    if (firstWord.empty()) return false;
    if (firstWord[0] == '?') return true;
    return firstWord[0] == '/' && firstWord.size() > 1 &&
           (firstWord[1] == '?' || firstWord[1] == 'h' || firstWord[1] == 'H');
}

void PrintUsage(std::FILE* out) {
    for (const char* line : kUsageLines) std::fprintf(out, "%s\n", line);
}

CommandLineFlags ReadCommandLine(const std::vector<std::string>& words) {
    CommandLineFlags flags;
    bool haveFileSpec = false;
    for (const std::string& word : words) {
        if (word.empty()) continue;
        if (word[0] == '/') {
            const std::string upper = UpperCased(word);
            if (upper.size() == 2 && upper[1] >= '2' && upper[1] <= '6') {
                static const uint16_t kLines[] = {25, 34, 43, 50, 60};
                // The digit is the index: "/2" gives 25 lines, "/4" gives 43 and "/6" gives 60.
                gProcess.screenLines = kLines[upper[1] - '2'];
            } else if (upper == "/KV") {
                gProcess.kavroKeys = true;
            } else if (upper == "/DEB") {
                gProcess.archiveDebug = true;
            } else if (upper == "/L1" || upper == "/LT" || upper == "/LF") {
                gLogSettings.logMethod = upper == "/L1"   ? kLogRootOnly
                                         : upper == "/LT" ? kLogTreeOnly
                                                          : kLogFullDisk;
                flags.logMethodSwitch = true;
            } else if (upper == "/ZF") {
                flags.useLastFileSpec = true;
            } else if (upper == "/VP") {
                // Tested before the "/V" prefix below, which would otherwise take "/VP" as a
                // viewer named "P".
                flags.logLastTreeSpec = true;
            } else if (IsExistingHostPath(word)) {
                // An absolute host path: a start path in the drive form of the drive holding it.
                std::string drivePath;
                // An existing path that lies under no drive is dropped. Since this branch precedes
                // the /E and /V prefixes, a word naming an existing path is never read as an
                // editor or viewer.
                if (DrivePathFromHostPath(word, drivePath))
                    AddStartPath(drivePath, flags.logMethodSwitch);
            } else if (upper.size() > 2 && upper[1] == 'E') {
                // Programs keep the case they were given: names differ by case here.
                gProcess.editor = word.substr(2);
            } else if (upper.size() > 2 && upper[1] == 'V') {
                gProcess.viewer = word.substr(2);
            }
            continue;
        }
        if (word.size() >= 2 && word[0] == '*' && word[1] == '.') {
            std::string& spec = gProcess.fileSpec[0];
            // The first specification replaces the default, and later ones are appended after a
            // comma: "*.c *.h" becomes "*.C,*.H".
            if (!haveFileSpec) {
                spec = UpperCased(word);
                haveFileSpec = true;
            } else {
                spec += ',';
                spec += UpperCased(word);
            }
            gProcess.fileSpec[1] = spec;
            continue;
        }
        AddStartPath(word, flags.logMethodSwitch);
    }
    return flags;
}
