/*
 * Turns what is typed at the destination prompt into a full directory path, checks it on the disk
 * and creates missing directories. AskDestPath runs the editor until Enter or Esc, normalises the
 * result, then returns a code from the existence check or from the question about making the path.
 * Both the offered and the accepted text live in gFileOps.lastDest, which outlasts the command, so
 * one destination becomes the next default. MakePath also serves callers that have their own base
 * and sub-path; it creates directories on disk and mirrors them in the tree of a logged drive.
 */
#include "manager/fileops/dest_path.h"

#include <cctype>

#include "core/logging.h"
#include "core/path_completion.h"
#include "core/tree.h"
#include "manager/dirwin/tree_window.h"
#include "manager/fileops/fileops_state.h"
#include "manager/fileops/path_fit.h"
#include "manager/fileops/point_window.h"
#include "platform/fs.h"
#include "screen/bar_texts.h"
#include "screen/error_report.h"
#include "screen/history.h"
#include "screen/keyboard.h"
#include "screen/line_editor.h"
#include "screen/prompt.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"

namespace {

// The editor's limit in characters, not the field's width on screen, which comes from
// DestField::cells.
constexpr int kDestFieldWidth = 255;
// The question takes columns 0 to 40, so the cursor stands one blank after its question mark.
constexpr int kMakePathCursorColumn = 42;
constexpr int kMakePathClearLast = 43;

// The cast to unsigned char matters: toupper is undefined for a negative char, which a UTF-8 byte
// can be.
char Upper(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// Leading blanks stay; just the padding that the editor field adds at the end goes.
std::string Trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

bool IsDrivePath(std::string_view p) {
    return p.size() >= 2 && p[1] == ':' && std::isalpha(static_cast<unsigned char>(p[0]));
}

// "." and ".." components of a drive path folded; the text as it was when that fails.
std::string Folded(const std::string& path) {
    // Paths without a component that starts with a dot skip the call. A name such as "\.x" passes
    // this test too and goes through FullDrivePath like the rest.
    if (path.find("\\.") == std::string::npos) return path;
    std::string full;
    if (FullDrivePath(path, full) != kNoError) return path;
    return full;
}

// The directory shown as the prompt's current directory.
std::string CurrentDirectoryPath() {
    // Without a current directory the root of the current drive stands in, and without a current
    // drive the system's current disk.
    if (gTree.psiCurrent) return gTree.psiCurrent->FullPath();
    const char drive = gTree.pdiCurrent ? gTree.pdiCurrent->driveLetter : QueryCurrentDisk();
    return std::string(1, drive) + ":\\";
}

char CurrentDriveLetter() {
    return gTree.pdiCurrent ? gTree.pdiCurrent->driveLetter : QueryCurrentDisk();
}

// The existence check of step 8: 0 a directory, 27 cancelled (or a file), 2 not found.
int CheckDestination(const std::string& path, int type) {
    // The path arrives with its closing "\", which is dropped for the query; "D:\" has three
    // characters and keeps it, since "D:" would mean the drive's current directory.
    const std::string bare = path.size() > 3 ? path.substr(0, path.size() - 1) : path;
    // A network path has no drive letter to report, so 0 is passed.
    const char drive = IsDrivePath(path) ? Upper(path[0]) : 0;
    for (;;) {
        FileStatus status;
        const ErrorCode rc = QueryPathInfo(bare, status);
        if (rc == kNoError) {
            if (status.attributes & kAttrDirectory) return kDestExists;
            // The name exists but belongs to a file. The graft form passes an error code back to
            // its caller, the other forms end as if cancelled.
            ReportError(drive, kErrInvalidName);
            return type == kDestGraft ? static_cast<int>(kErrInvalidName) : kDestCancelled;
        }
        // The graft caller handles a missing directory itself, so that case goes back unreported,
        // and there is no retry here.
        if (type == kDestGraft) {
            if (rc != kErrFileNotFound && rc != kErrPathNotFound) ReportError(drive, rc);
            return static_cast<int>(rc);
        }
        if (rc == kErrFileNotFound || rc == kErrPathNotFound) return kErrFileNotFound;
        const int answer = ReportError(drive, rc);
        if (answer == kAnswerCancel) return kDestCancelled;
        // Retry goes round the loop and queries again. An answer that is neither retry nor cancel
        // counts as not found, which leads on to the "Make new path?" question.
        if (answer != kAnswerRetry) return kErrFileNotFound;
    }
}

int AskMakePath(const std::string& path) {
    const int row = gScreen.barRow3;
    Beep();
    WritePromptText(row, 0, "Directory does not exist.  Make new path?          ");
    DrawHintLine(kHintYesNo);
    SetCursorPos(row, kMakePathCursorColumn);
    int key = 0;
    for (;;) {
        key = ReadKey(true, true);
        if (key == 'Y' || key == 'N' || key == kKeyEsc) break;
        Beep();
    }
    ClearBox(row, 0, row, kMakePathClearLast, gColours.framesColour);
    DrawHintLine(kHintHistory);
    if (key != 'Y') return kDestCancelled;
    // MakePath returns nothing, so kDestCreated says that the user agreed, not that the directory
    // is there.
    MakePath(path, "");
    return kDestCreated;
}

}  // namespace

DestField DestPathField(int type) {
    if (type == kDestCompareList) return {gScreen.barRow2, 16, 60};
    if (type == kDestCompareFile) return {gScreen.barRow1, 42, 38};
    // The longer prompts of these two cases push the field three columns to the right; cells
    // shrinks with it, so the field still leaves the screen's last column free.
    const int column = (type == kDestGraft || gTreeWindow.archiveWindowOpen) ? 14 : 11;
    return {gScreen.barRow2, column, kScreenColumns - 1 - column};
}

std::string NormaliseDestPath(std::string_view typed, std::string_view currentDir,
                              char currentDrive) {
    std::string p(typed);
    const std::string c(currentDir);
    const bool network = p.size() >= 2 && p[0] == '\\' && p[1] == '\\';
    if (p.size() >= 2 && p[0] == '.' && p[1] == '.') {
        const size_t cut = c.find_last_of('\\');
        std::string parent = cut == std::string::npos ? c + "\\" : c.substr(0, cut + 1);
        if (p.size() > 2) parent += p.size() > 3 ? p.substr(3) : std::string();
        p = parent;
    } else if (p == ".") {
        p = c;
    }
    if (!network) {
        // A single letter is taken as a drive, so a directory called d has to be typed as ".\d".
        // The result starts with "d:\" and therefore passes the tests below unchanged.
        if (p.size() == 1 && std::isalpha(static_cast<unsigned char>(p[0]))) p += ":\\";
        if (!p.empty() && p[0] == '\\') p = std::string(1, currentDrive) + ":" + p;
        // Whatever still has no drive is relative: in C:\A both "X" and ".\X" become C:\A\X. Empty
        // text ends up here as well and gives the current directory.
        if (p.size() < 2 || p[1] != ':') {
            std::string rest = p;
            if (rest.size() >= 2 && rest[0] == '.' && rest[1] == '\\') rest.erase(0, 2);
            p = c;
            if (p.empty() || p.back() != '\\') p += '\\';
            p += rest;
        } else if (p.size() == 2 || p[2] != '\\') {
            p.insert(2, "\\");
        }
        // Folding comes last because it needs a full drive path: "..\..\X" typed in C:\A\B is
        // C:\A\..\X at this point.
        p = Folded(p);
    }
    if (p.empty() || p.back() != '\\') p += '\\';
    p[0] = Upper(p[0]);
    return p;
}

int AskDestPath(std::string& buffer, int type) {
    const DestField field = DestPathField(type);
    // In split mode the other pane's directory replaces the remembered destination at every call.
    if (gPanes.split) gFileOps.lastDest = gPanes.pane[1 - gPanes.current].path;
    EditLineOptions options;
    options.caseOption = 'x';
    options.historyClass = kHistDestPath;
    options.resultForm = kResultTrimmed;
    options.f2Ends = true;
    options.complete = CompleteTreePath;
    int key = 0;
    do {
        const std::string shown = Trimmed(gFileOps.lastDest);
        std::string text = ShortenPathToChars(shown, kDestFieldWidth);
        key = EditLine(field.row, field.column, text, options);
        if (key == kKeyF2) {
            if (SubdirInfo* chosen = PointDirectory(type)) gFileOps.lastDest = chosen->FullPath();
            // In a do-while loop this goes to the condition, and F2 is neither Enter nor Esc, so
            // the editor opens again with the chosen directory, or with the old default when none
            // was chosen.
            continue;
        }
        if (key != kKeyEsc && Trimmed(text) != shown) gFileOps.lastDest = Trimmed(text);
    } while (key != kKeyEnter && key != kKeyEsc);
    if (key == kKeyEsc || Trimmed(gFileOps.lastDest).empty()) return kDestCancelled;

    const std::string path =
        NormaliseDestPath(Trimmed(gFileOps.lastDest), CurrentDirectoryPath(), CurrentDriveLetter());
    // Stored before the check, so the full path is offered next time even if the user cancels
    // below.
    gFileOps.lastDest = path;
    WriteTextUtf8(field.row, field.column, ShortenPath(path, field.cells), gColours.hotColour);
    buffer = path;
    // A drive root cannot be created, so it is accepted without asking the disk.
    if (path.size() == 3 && path[1] == ':') return kDestExists;
    const int check = CheckDestination(path, type);
    if (type == kDestGraft || check != kErrFileNotFound) return check;
    return AskMakePath(path);
}

void MakePath(std::string_view base, std::string_view subPath) {
    std::string path(base);
    path += subPath;
    while (path.size() > 3 && path.back() == '\\') path.pop_back();
    // A path of three characters or fewer is at most a drive root, and there is nothing to make.
    if (path.size() <= 3 || !IsDrivePath(path)) {
        if (path.size() > 3) {  // a network path: only created, no tree to add to
            FileStatus status;
            if (QueryPathInfo(path, status) != kNoError) CreateDir(path);
        }
        return;
    }
    path[0] = Upper(path[0]);
    DiskInfo* const saved = gTree.pdiCurrent;
    // Null for a drive that is not logged: its directories are still created below, but no tree
    // node is touched.
    DiskInfo* disk = FindDisk(path[0]);
    if (disk) gTree.pdiCurrent = disk;
    SubdirInfo* parent = disk ? disk->root : nullptr;
    // One level per round, parents first. C:\A\B stops at 4 for C:\A and at 6, its length, for
    // C:\A\B.
    for (size_t at = 3; at <= path.size(); ++at) {
        if (at != path.size() && path[at] != '\\') continue;
        const std::string dir = path.substr(0, at);
        if (dir.back() == '\\') continue;  // a doubled "\"
        FileStatus status;
        // The second query fetches the attributes of the directory just made, which the new tree
        // node takes over.
        if (QueryPathInfo(dir, status) != kNoError && CreateDir(dir) == kNoError)
            QueryPathInfo(dir, status);
        if (!disk || !disk->root) continue;
        SubdirInfo* node = FindPathNode(dir, nullptr, true);
        if (node) {
            // A node that was already read does not know about a directory made below it, so it is
            // marked for reading again. One not read yet needs no mark.
            if (node->expanded || node->filesRead) {
                node->stale = true;
                disk->dirty = true;
            }
        } else if (parent && (parent->shown || parent->IsRoot()) &&
                   (status.attributes & kAttrDirectory)) {
            // Reached when the parent is visible and the disk confirms a directory. Otherwise node
            // stays null and becomes the next parent, so new directories further down are left out
            // of the tree too.
            node = AddChildDirectory(parent, dir);
            node->attributes = status.attributes;
            if (parent->expanded) {
                parent->stale = node->stale = true;
                disk->dirty = true;
            }
        }
        parent = node;
    }
    // The walk ran with the target's drive as the current one; the caller gets its own drive back.
    gTree.pdiCurrent = saved;
}
