/*
 * Runs the copy and move commands in two stages: prompts gather a name template, a destination and
 * a replace mode, then the files are handed one at a time to the copy engine. The tagged commands
 * collect their answers in a TaggedPlan, which RunTaggedPlan walks over the pane's list; answers
 * given during the walk are written back into the plan and so hold for the files after. The
 * single-file commands have their own retry loop. Afterwards the destination is marked stale so
 * that its listing does not stay outdated. A move takes entries out of the list being walked, so
 * indexes and references into it must not be relied on after a successful one.
 */
#include "manager/fileops/copy_commands.h"

#include <algorithm>
#include <cctype>

#include "core/file_list.h"
#include "core/file_sort.h"
#include "core/logging.h"
#include "core/tree.h"
#include "manager/fileops/copy_engine.h"
#include "manager/fileops/dest_path.h"
#include "manager/fileops/fileops_state.h"
#include "manager/fileops/path_fit.h"
#include "manager/fileops/progress_bar.h"
#include "manager/fileops/prompt_text.h"
#include "manager/fileops/replace_prompts.h"
#include "manager/filewin/file_window.h"
#include "platform/text_cells.h"
#include "screen/bar_texts.h"
#include "screen/error_report.h"
#include "screen/history.h"
#include "screen/keyboard.h"
#include "screen/line_editor.h"
#include "screen/prompt.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"
#include "settings/settings_record.h"

namespace {

constexpr int kNameFieldWidth = 256;
constexpr int kLastNameColumn = 78;

// Only trailing blanks go, the padding of the fixed-width field; blanks at the start or inside a
// name stay.
std::string Trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// Gives the capital drive letter, or 0 for an empty path. The cast to unsigned char is needed
// because toupper is undefined for negative values.
char DriveOf(std::string_view path) {
    return path.empty() ? 0 : static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
}

// The name template of the template field, shown where the field was when it was left empty.
void ShowTemplate(int column, const std::string& text) {
    const int room = kLastNameColumn - column;
    if (TextWidth(text) > room) {
        WriteHot(gScreen.barRow1, column, CutName(text, room + 1));
    } else {
        WriteHot(gScreen.barRow1, column, text);
    }
}

void DrawTemplateHints() {
    WriteFrames(gScreen.barRow3, 0, "Enter file spec or press enter");
    DrawHintLine(kHintHistory);
}

// "to:" and the destination prompt: kDestExists, kDestCreated or kDestCancelled.
int AskDestination(std::string& dest) {
    WriteFrames(gScreen.barRow2, 7, "to:");
    WriteFrames(gScreen.barRow3, 0, "Enter destination path         F2 point");
    WriteHot(gScreen.barRow3, 31, "F2");
    return AskDestPath(dest, kDestCopy);
}

// Autoview is a display on top of another view; the view beneath it decides how paths are kept, so
// that one is returned.
ViewMode ListView() {
    const PaneState& ps = gPanes.pane[gPanes.current];
    return ps.viewMode == ViewMode::kAutoview ? gFileWindow.autoview.viewMode : ps.viewMode;
}

// The sub-path below the destination of a file in `dir` for the path-keeping commands.
std::string SubPathOf(const SubdirInfo* dir, const TaggedPlan& plan) {
    // The root adds no sub-path, so its files land directly in the destination.
    if (!dir || dir->IsRoot()) return std::string();
    // Full paths drop the three characters of the drive prefix: "C:\A\B" gives "A\B".
    if (!plan.partialPaths) return dir->FullPath().substr(3);
    // A directory on the level of the current one is taken as the top of the branch and adds
    // nothing to the destination.
    if (gTree.psiCurrent && dir->level == gTree.psiCurrent->level) return std::string();
    // Keeps substr within the path, as an offset beyond its end would throw.
    if (plan.partialOffset >= dir->FullPath().size()) return std::string();
    return dir->FullPath().substr(plan.partialOffset);
}

int OneFileTemplate(bool move, size_t index, std::string& fullName, std::string& nameTemplate) {
    std::string shown;
    const int n = CutEntryName(shown, fullName, index, move ? 55 : 45);
    ClearCommandArea();
    WriteFrames(gScreen.barRow1, 0, move ? "MOVE file:" : "COPY file:");
    DrawTemplateHints();
    WriteHot(gScreen.barRow3, 31, "Tab");
    WriteFrames(gScreen.barRow3, 35, "dupe");
    WriteHot(gScreen.barRow1, 11, shown);
    // The name starts at column 11 and n sets the spacing after it: with n = 8, "as" stands at
    // column 20 and the field at column 23.
    WriteFrames(gScreen.barRow1, n + 12, "as");
    std::string field = FieldOf(fullName, kNameFieldWidth);
    const int key = EditLine(gScreen.barRow1, n + 15, field, 'x', kHistNewName, kResultTrimmed);
    if (key != kKeyEnter) return key;
    nameTemplate = Trimmed(field);
    // An emptied field means the file keeps its own name; the template is shown so that the line
    // still reads in full.
    if (nameTemplate.empty()) {
        nameTemplate = fullName;
        ShowTemplate(n + 15, nameTemplate);
    }
    return key;
}

KeyCode TaggedCommand(bool move, bool keepPaths, bool& resorted, int& r, int& c) {
    const int pane = gPanes.current;
    PaneState& ps = gPanes.pane[pane];
    // The path sort below is for this walk only; the user's setting is put back from here at the
    // end.
    const bool savedSortPath = gSort.sortPath;
    TaggedPlan plan;
    plan.move = move;
    plan.keepPaths = keepPaths;

    ClearCommandArea();
    int column = 0;
    if (keepPaths) {
        WriteFrames(gScreen.barRow1, 0,
                    move ? "Duplicate paths and MOVE all tagged files as"
                         : "Duplicate paths and COPY all tagged files as");
        column = 45;
    } else {
        WriteFrames(gScreen.barRow1, 0,
                    move ? "MOVE all tagged files as" : "COPY All tagged files as");
        column = move ? 25 : 26;
    }
    DrawTemplateHints();
    std::string field(kNameFieldWidth, ' ');
    if (EditLine(gScreen.barRow1, column, field, 'x', kHistNewName, kResultTrimmed) != kKeyEnter)
        return 0;
    plan.nameTemplate = Trimmed(field);
    // An empty field keeps each file's name. The field starts blank here, since no single name
    // fits all the files.
    if (plan.nameTemplate.empty()) {
        plan.nameTemplate = "*.*";
        WriteHot(gScreen.barRow1, column, plan.nameTemplate);
    }

    const int destResult = AskDestination(plan.dest);
    if (destResult == kDestCancelled) return 0;
    const ViewMode view = ListView();
    // Full or partial paths are a question only for a branch; elsewhere partialPaths stays false.
    if (keepPaths && view == ViewMode::kBranch) {
        if (AskSourcePathMode(plan.partialPaths) == kKeyEsc) return 0;
        // The offset points just past the branch directory and its backslash. For "C:\A" it is 4 +
        // 1 = 5, so "C:\A\B" gives "B"; the root "C:\" already ends in a backslash and gives 3.
        if (gTree.psiCurrent)
            plan.partialOffset =
                gTree.psiCurrent->FullPath().size() + (gTree.psiCurrent->IsRoot() ? 0 : 1);
    }
    // The replace mode is asked only for a destination that was already there; otherwise the plan
    // keeps its default mode.
    if (destResult == kDestExists) {
        WriteTextUtf8(gScreen.barRow2, 11, ShortenPath(plan.dest, move ? 38 : 35) + " ",
                      gColours.normalColour);
        if (AskReplaceMode(move, plan.mode, plan.force) == kKeyEsc) return 0;
    }
    bool sortChanged = false;
    // Sorting by path puts the files of one directory next to each other, so that the walk makes
    // each target path once. A directory view has a single directory and needs no sort, and a
    // setting can turn it off.
    if (keepPaths && view != ViewMode::kDirectory && !gSettings.skipAltCopySortByPath &&
        !gSort.sortPath) {
        gSort.sortPath = true;
        SortFileList(CurrentFileCount(), false);
        resorted = sortChanged = true;
    }
    BigNav(kKeyHome, r, c);

    const Counter tagged = ps.fileList.tag[pane];
    bool byCount = false;
    if (move) {
        const bool otherDrive =
            gTree.pdiCurrent && DriveOf(plan.dest) != gTree.pdiCurrent->driveLetter;
        // A move counts bytes in the global view, or when it goes to another drive and the tagged
        // files are not all empty; otherwise it counts files. Ten tagged files moved within one
        // drive from a branch view thus make a bar of 10 steps.
        byCount = !(view == ViewMode::kGlobal || (otherDrive && tagged.bytes != 0));
    }
    ProgressBar(ProgressKind::kStart, byCount ? uint64_t{tagged.count} : uint64_t{tagged.bytes});
    gFileOps.progress.countsFiles = byCount;
    if (!move) {
        WriteFrames(gScreen.barRow1, 0, "COPYING: ");
        WriteFrames(gScreen.barRow2, 0, "     to: ");
    }
    // The source drive, taken before a move empties the list.
    const std::string sourceDir =
        ps.fileList.entries.empty() ? std::string() : ps.fileList.entries[0]->Owner()->FullPath();

    gErrors.fileMode = true;
    RunTaggedPlan(plan, r, c);
    gErrors.fileMode = false;
    // A skip-all answer holds for one command; left set, it would carry over into the next.
    gErrors.skipAll = false;
    SetBusy(false);

    if (sortChanged) {
        // The saved order must return on both paths, copy and move, before the caller goes on with
        // the list.
        gSort.sortPath = savedSortPath;
        SortFileList(CurrentFileCount(), false);
        if (!move) BuildGlobalFileList(gTree.pdiCurrent);
    }
    // Also after a move that moved nothing: a copy across drives whose source could not be
    // deleted has left its file at the target.
    MarkDestStale(sourceDir, plan.dest, false);
    // Without a current directory, or in a tagged-only list, there is nothing to read again, so 0
    // is returned.
    if (ps.taggedOnly || !gTree.psiCurrent) return 0;
    const std::string& here = gTree.psiCurrent->FullPath();
    if (plan.dest.size() >= here.size() &&
        NamesEqualNoCase(std::string_view(plan.dest).substr(0, here.size()), here))
        return '$';
    return 0;
}

}  // namespace

namespace {

// The cursor to entry i: step by step on the page (two cells drawn each time); past the page,
// the next page starts at the entry, so that a long walk draws each page once.
void CursorTo(int i, int& r, int& c) {
    PaneState& ps = gPanes.pane[gPanes.current];
    if (ps.cursor == i) return;
    // At least 1, so that a page size of zero still gives a usable range.
    const int page = std::max(ps.entriesPerPage, 1);
    // Applies only to a forward step that ends on the page now shown, with the cursor on it. With
    // top 20 and a page of 10, entries up to 29 are reached this way.
    if (i > ps.cursor && ps.cursor >= ps.top && i < ps.top + page) {
        while (ps.cursor < i) {
            const int before = ps.cursor;
            BigNav(kKeyDown, r, c);
            // A key that no longer moves the cursor would otherwise keep this loop running
            // forever.
            if (ps.cursor == before) break;
        }
        return;
    }
    if (i >= ps.top + page) {
        const int n = static_cast<int>(CurrentFileCount());
        // The top is held back so that the last page stays full. With 100 entries and a page of
        // 20, entry 40 becomes the top itself, while entry 95 gives top 80 and the final call
        // moves the cursor on to 95.
        ps.top = std::min(i, std::max(n - page, 0));
        ps.cursor = ps.top;
        r = c = 0;
    }
    MoveCursorTo(r, c, i, ps.cursor);
}

}  // namespace

// Walks the pane's list by index and carries out the plan for each tagged, matching entry. Esc is
// polled between files, so a file once begun is finished first. The plan is changed by replace
// answers, so a caller that wants to use it again must expect a different mode. The return value
// counts moved files and stays 0 for a copy.
size_t RunTaggedPlan(TaggedPlan& plan, int& r, int& c) {
    const int pane = gPanes.current;
    PaneState& ps = gPanes.pane[pane];
    auto& entries = ps.fileList.entries;
    const ViewMode view = ListView();
    bool first = true;
    std::string fixedTarget;
    std::string lastMade;
    size_t moved = 0;
    bool cancelled = false;
    for (size_t i = 0; i < entries.size() && !cancelled; ++i) {
        if (PollKey() == kKeyEsc) break;
        FileEntry* e = entries[i];
        if (!(e->flags[pane] & kTagMask) || !(e->flags[pane] & kMatchBit)) continue;
        CursorTo(static_cast<int>(i), r, c);
        const std::string name = EntryName(*e);
        std::string targetDir = plan.dest;
        // Outside a directory view the files can come from different directories, so each gets its
        // own target: "D:\X\" with sub-path "A\B" becomes "D:\X\A\B\".
        if (plan.keepPaths && view != ViewMode::kDirectory) {
            const std::string sub = SubPathOf(e->Owner(), plan);
            if (!sub.empty()) targetDir = plan.dest + sub + "\\";
            // The list goes directory by directory: the path is made once for each.
            if (targetDir != lastMade) MakePath(plan.dest, sub);
            lastMade = targetDir;
        }
        // Runs at the first entry that qualifies, so a list with nothing tagged creates no
        // directory.
        if (first) {
            first = false;
            const SubdirInfo* firstDir = entries[0]->Owner();
            // In a directory view the first entry's directory stands for the whole list, so its
            // path is made once and fixedTarget then serves every file.
            if (plan.keepPaths && view == ViewMode::kDirectory && firstDir && !firstDir->IsRoot()) {
                const std::string sub = firstDir->FullPath().substr(3);
                MakePath(plan.dest, sub);
                fixedTarget = plan.dest + sub + "\\";
            } else {
                MakePath(plan.dest, "");
            }
        }
        if (!fixedTarget.empty()) targetDir = fixedTarget;

        int rc = 0;
        int status = 0;
        // Reset for each file; a value left from the previous one would step the index back for an
        // entry still in the list.
        bool removed = false;
        // Repeats the same file until it succeeds or the answer is something other than retry.
        do {
            SetBusy(true);
            rc = plan.move ? MoveFileTo(i, targetDir, name, plan.nameTemplate, plan.mode,
                                        plan.force, removed)
                           : CopyFileTo(*e, static_cast<int>(i), targetDir, name, plan.nameTemplate,
                                        plan.mode, plan.force);
            if (rc == 0) {
                status = 0;
                break;
            }
            SetBusy(false);
            // These results are replace modes as well as return codes. The mode goes into the plan
            // and the file is tried again, so the choice covers this file and those after it
            // without another question.
            if (rc == kReplaceNever || rc == kReplaceOlder) {
                plan.mode = static_cast<char>(rc);
                status = kAnswerRetry;
            } else if (rc == kReplaceAllNow) {
                // Unlike the two modes above, this code is not itself a mode and is translated to
                // one.
                plan.mode = kReplaceAll;
                status = kAnswerRetry;
            } else if (rc == kAnswerRetry || rc == kAnswerCancel || rc == kAnswerNext ||
                       rc == kAnswerSkip) {
                status = rc;
            } else {
                // Whatever is not a prompt answer is an error code; the report turns it into an
                // answer, which may again be retry.
                status = ReportError(0, static_cast<ErrorCode>(rc));
            }
            if (status == kAnswerCancel) {
                // The status is not retry, so the inner loop ends too, and the flag stops the walk
                // before the next entry.
                cancelled = true;
            } else if (status != kAnswerRetry) {
                ProgressBar(ProgressKind::kRedraw);
            }
        } while (status == kAnswerRetry);

        if (plan.move && removed) {
            ++moved;
            // Each move can change the free space, so the volume is queried before the statistics
            // and the page are drawn.
            if (gTree.pdiCurrent) QueryVolume(gTree.pdiCurrent);
            ShowFileStats();
            DrawFilePage(r, c);
            // At index 0 this wraps to the largest size_t, and the loop's ++i brings it back to 0,
            // which is well defined for an unsigned type.
            --i;  // the next entry has moved into this place
        } else if (!plan.move && rc == 0 && status == 0) {
            // Only a completed copy loses its pending bit; skipped and failed files keep it.
            e->flags[pane] &= static_cast<uint8_t>(~kSecondTagBit);
        }
    }
    return moved;
}

int CopyOne(size_t index) {
    FileList& list = CurrentFileList();
    if (index >= list.entries.size()) return 1;
    std::string fullName, nameTemplate;
    if (OneFileTemplate(false, index, fullName, nameTemplate) != kKeyEnter) return 1;
    std::string dest;
    if (AskDestination(dest) == kDestCancelled) return 0;
    FileEntry& entry = *list.entries[index];
    int force = kForceNone;
    int answer = 0;
    do {
        // Started inside the loop, so a retry begins its progress again from zero.
        ProgressBar(ProgressKind::kStart, entry.size);
        WriteFrames(gScreen.barRow1, 0, "COPYING: ");
        WriteFrames(gScreen.barRow2, 0, "     to: ");
        SetBusy(true);
        const int rc = CopyFileTo(entry, static_cast<int>(index), dest, fullName, nameTemplate,
                                  kReplaceAsk, force);
        SetBusy(false);
        answer = 0;
        if (rc == 0) {
            MarkDestStale(entry.Owner()->FullPath(), dest, false);
        } else if (rc != kAnswerCancel) {
            answer = ReportError(DriveOf(dest), static_cast<ErrorCode>(rc));
        }
    } while (answer == kAnswerRetry);
    return 1;
}

bool MoveOne(size_t index) {
    FileList& list = CurrentFileList();
    if (index >= list.entries.size()) return false;
    std::string fullName, nameTemplate;
    if (OneFileTemplate(true, index, fullName, nameTemplate) != kKeyEnter) return false;
    std::string dest;
    if (AskDestination(dest) == kDestCancelled) return false;
    const FileEntry& entry = *list.entries[index];
    // Copied before the move, because a successful one takes the entry out of the list and its
    // owner could no longer be asked through it.
    const std::string sourceDir = entry.Owner()->FullPath();
    ProgressBar(ProgressKind::kStart, entry.size);
    int force = kForceNone;
    bool removed = false;
    int answer = 0;
    do {
        SetBusy(true);
        const int rc = MoveFileTo(index, dest, fullName, nameTemplate, kReplaceAsk, force, removed);
        answer = 0;
        if (rc == 0) {
            // Success alone does not mean the entry left the list, so this marking depends on
            // removed; the other case is handled after the loop.
            if (removed) MarkDestStale(sourceDir, dest, true);
        } else if (rc != kAnswerCancel) {
            SetBusy(false);
            answer = ReportError(DriveOf(dest), static_cast<ErrorCode>(rc));
        }
    } while (answer == kAnswerRetry);
    SetBusy(false);
    // A move across drives whose source could not be deleted has left its copy at the target.
    if (!removed) MarkDestStale(sourceDir, dest, false);
    return removed;
}

KeyCode CopyTagged(bool keepPaths, bool& resorted, int& r, int& c) {
    return TaggedCommand(false, keepPaths, resorted, r, c);
}

KeyCode MoveTagged(bool keepPaths, bool& resorted, int& r, int& c) {
    return TaggedCommand(true, keepPaths, resorted, r, c);
}
