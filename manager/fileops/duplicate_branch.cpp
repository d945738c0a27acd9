// Alt+D of the directory window: the branch under the bar duplicated below a destination.

#include <cctype>

#include "core/logging.h"
#include "core/tree.h"
#include "manager/dirwin/stats_panel.h"
#include "manager/dirwin/tree_window.h"
#include "manager/fileops/copy_commands.h"
#include "manager/fileops/copy_engine.h"
#include "manager/fileops/dest_path.h"
#include "manager/fileops/progress_bar.h"
#include "manager/fileops/prompt_text.h"
#include "manager/fileops/replace_prompts.h"
#include "manager/filewin/file_window.h"
#include "screen/bar_texts.h"
#include "screen/error_report.h"
#include "screen/keyboard.h"
#include "screen/prompt.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"

namespace {

char Upper(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// The part of a directory's path that is repeated below the destination. For a branch C:\A\B and
// its directory C:\A\B\C, the full form gives "A\B\C", while the partial form cuts at offset 7 and
// gives "C". The start of a partial copy gives an empty text, so its files go straight into the
// destination.
std::string SubPath(const SubdirInfo* dir, const SubdirInfo* start, bool partial, size_t offset) {
    if (dir->IsRoot()) return std::string();
    if (!partial) return dir->FullPath().substr(3);
    if (dir->level == start->level || offset >= dir->FullPath().size()) return std::string();
    return dir->FullPath().substr(offset);
}

// The destination already ends in "\", so an empty sub-path must not add a second one.
std::string TargetDirectory(const std::string& dest, const std::string& sub) {
    return sub.empty() ? dest : dest + sub + "\\";
}

// Whether a path is the directory itself or lies below it (same drive, without case).
bool InsideBranch(std::string_view path, const SubdirInfo* dir) {
    std::string p(path);
    if (p.size() > 3 && p.back() == '\\') p.pop_back();
    const std::string& top = dir->FullPath();
    if (p.size() < top.size() || !NamesEqualNoCase(std::string_view(p).substr(0, top.size()), top))
        return false;
    // Equal beginnings are not enough: C:\AB starts with C:\A but has "B" where a "\" is needed,
    // so it lies outside. A root ends in "\" itself, and there the beginning settles it.
    return p.size() == top.size() || dir->IsRoot() || p[top.size()] == '\\';
}

// The copy of a branch into itself would walk into the directories it makes: refused.
void RefuseIntoItself() {
    const int row = gScreen.barRow3;
    ClearBox(row, 0, row, kScreenColumns - 1, gColours.framesColour);
    WriteFrames(row, 0, "Error: Cannot copy file into itself");
    WriteTextUtf8(row, 73, kEnterPicture, gColours.hotColour);
    WriteFrames(row, 77, "ok");
    Beep();
    ReadKey(false, true);
}

}  // namespace

// Asks for the destination and the path form, then walks down the tree window's own lines from the
// start, making each directory and copying its files. The walk therefore covers the directories
// listed in the tree and the file records already read. Returns 0 when nothing was begun and 1
// once copying started, also after a cancel.
int DuplicateBranch(TreePosition& pos) {
    SubdirInfo* const start = gTree.psiCurrent;
    if (!start || !gTree.pdiCurrent) return 0;
    // The walk moves pos and the current directory along; both are put back at the end.
    const TreePosition savedPos = pos;

    ClearCommandArea();
    WriteFrames(gScreen.barRow1, 0, "Duplicate paths and COPY all files");
    WriteFrames(gScreen.barRow3, 0, "Enter destination path");
    DrawHintLine(kHintHistory);
    WriteFrames(gScreen.barRow2, 7, "To:");
    std::string dest;
    if (AskDestPath(dest, kDestCopy) == kDestCancelled) return 0;
    bool partial = false;
    if (AskSourcePathMode(partial) == kKeyEsc) return 0;
    // Length of the start's path plus its separator. A root's path already ends in "\", so nothing
    // is added there.
    const size_t offset = start->FullPath().size() + (start->IsRoot() ? 0 : 1);
    if (InsideBranch(TargetDirectory(dest, SubPath(start, start, partial, offset)), start)) {
        RefuseIntoItself();
        return 0;
    }

    ClearCommandArea();
    WriteTextUtf8(gScreen.barRow3, 69, "ESC", gColours.hotColour);
    WriteFrames(gScreen.barRow3, 73, "cancel");
    WriteFrames(gScreen.barRow1, 0, "COPYING:");
    WriteFrames(gScreen.barRow2, 5, "to:");
    SetBusy(true);

    DiskInfo* const disk = gTree.pdiCurrent;
    const bool destOnThisDrive = Upper(dest[0]) == disk->driveLetter;
    bool cancelled = false;
    for (SubdirInfo* dir = start; dir && !cancelled;) {
        gTree.psiCurrent = dir;
        ProgressBar(ProgressKind::kStart, dir->FileBytes());
        const std::string sub = SubPath(dir, start, partial, offset);
        // A root has no name to create or attributes to hand on; its files go into the destination
        // itself.
        if (!dir->IsRoot()) {
            FileStatus own;
            const bool known = QueryPathInfo(dir->FullPath(), own) == kNoError;
            MakePath(dest, sub);
            if (destOnThisDrive) {
                // MakePath may have added lines to the tree being walked. The lines are rebuilt
                // and the position matched to them before the step down below relies on it.
                BuildTreeLines();
                ResyncTreePosition(pos);
                DrawTreeLines(pos.top);
                ShowTreeBar(pos);
            }
            FileStatus made;
            const std::string madePath = dest + sub;
            // With an empty sub-path the target is the directory the user named, which keeps its
            // own attributes.
            if (known && !sub.empty() && QueryPathInfo(madePath, made) == kNoError &&
                made.attributes != own.attributes)
                SetPathAttributes(madePath, own.attributes & kAttrChangeable);
        }
        const std::string targetDir = TargetDirectory(dest, sub);
        for (size_t j = 0; j < dir->files.size() && !cancelled; ++j) {
            if (PollKey() == kKeyEsc) {
                cancelled = true;
                break;
            }
            FileEntry& record = dir->files[j];
            // Deleted records stay in the directory's list with a mark, so they have to be passed
            // over.
            if (record.IsDeleted()) continue;
            const std::string name = EntryName(record);
            int status = 0;
            int rc = 0;
            do {
                // Set anew for each try, so nothing left in it reaches the next file.
                int force = kForceNone;
                rc = CopyFileTo(record, -1, targetDir, name, "*.*", kReplaceOlder, force);
                status = 0;
                // A cancel is an answer rather than an error, so it is taken out before the code
                // would be reported.
                if (rc == kAnswerCancel) {
                    cancelled = true;
                } else if (rc != 0) {
                    SetBusy(false);
                    // Retry repeats this file and cancel ends the command; after another answer
                    // the walk goes on with the next file, unless the disk was full.
                    status = ReportError(0, static_cast<ErrorCode>(rc));
                    if (status == kAnswerCancel) {
                        cancelled = true;
                    } else {
                        ProgressBar(ProgressKind::kRedraw);
                        SetBusy(true);
                    }
                }
                // A full diskette can be changed and the file tried again; a full disk ends it.
                if (!cancelled && rc == kErrDiskFull && status != kAnswerRetry) {
                    const char letter = Upper(targetDir[0]);
                    if (letter == 'A' || letter == 'B') {
                        status = kAnswerRetry;
                    } else {
                        cancelled = true;
                    }
                }
            } while (status == kAnswerRetry && !cancelled);
        }
        // The copies used up space on the drive shown, so its volume figures are read again after
        // each directory.
        if (destOnThisDrive && !gPanes.split) {
            QueryVolume(disk);
            ShowFileStats();
        }
        if (cancelled || PollKey() == kKeyEsc) break;
        const int before = pos.line();
        NavigateTree(kKeyDown, pos);
        // A bar that did not move was on the last line of the tree.
        if (pos.line() == before) break;
        dir = FindPathFromPos(pos.line(), kLookupPlain, __LINE__);
        // The branch ends at the first directory that is no deeper than the start: a sibling or
        // something higher up.
        if (!dir || dir->level <= start->level) break;
        gTree.psiCurrent = dir;
        ShowTreeBar(pos);
        ShowCurrentDirectory();
    }

    gTree.psiCurrent = start;
    pos = savedPos;
    SetBusy(false);
    // Done after a cancel as well, because files copied before it are already in the destination.
    MarkDestStale(start->FullPath(), dest, false);
    RefreshDirtyDisks();
    return 1;
}
