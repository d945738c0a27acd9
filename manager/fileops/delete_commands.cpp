/*
 * Deletes one listed file or a pane's tagged files, with the questions that go before.
 * DeleteTagged settles confirmation and force once, then walks the list; DeleteOne asks about a
 * single entry. Both go through DeleteRecordFile, which deletes only when the file on disk still
 * matches its record. DeleteOne leaves the record in place and returns kDeleted, after which its
 * caller has to run TakeDeletedRecordOut, as DeleteTagged does. Since that shortens the list being
 * walked, the index and the cursor are corrected after each deletion.
 */
#include "manager/fileops/delete_commands.h"

#include <algorithm>
#include <string>

#include "core/logging.h"
#include "core/tree.h"
#include "manager/dirwin/tree_window.h"
#include "manager/fileops/copy_engine.h"
#include "manager/fileops/path_fit.h"
#include "manager/fileops/progress_bar.h"
#include "manager/fileops/prompt_text.h"
#include "manager/fileops/replace_prompts.h"
#include "manager/filewin/file_window.h"
#include "platform/fs.h"
#include "screen/bar_texts.h"
#include "screen/error_report.h"
#include "screen/keyboard.h"
#include "screen/prompt.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"

namespace {

constexpr int kNameColumn = 13;
constexpr int kNameWidth = 65;
constexpr int kTaggedNameColumn = 10;
constexpr int kTaggedNameWidth = 69;
constexpr int kAnswerColumn = 18;
constexpr int kAnswerClearColumn = 36;
constexpr int kForceLabelColumn = 47;
constexpr int kForceKeyColumn = 43;
constexpr int kForceTextColumn = 74;
constexpr int kModeCursorColumn = 30;
constexpr int kHintAllColumn = 49;
constexpr std::string_view kHintAll = "Yes  No  All files  Esc cancel";
// Redraw the page after this many deletions, or after each when fewer entries remain.
constexpr size_t kRedrawEvery = 20;
constexpr size_t kRedrawBelow = 40;
constexpr uint16_t kRshBits = kAttrReadOnly | kAttrSystem | kAttrHidden;

PaneState& CurrentPane() {
    return gPanes.pane[gPanes.current];
}

void Subtract(Counter& c, uint64_t size) {
    // Stops at zero, since the unsigned figures would otherwise wrap round.
    c.count = c.count ? c.count - 1 : 0;
    c.bytes = c.bytes >= size ? c.bytes - size : 0;
}

// A record's size, date, time and attributes taken from its file, with the counters of its
// directory, its drive and the lists that show it following.
void TakeFiguresOf(FileEntry& entry, const FileStatus& status) {
    // The record is counted out with its old figures and back in with the new ones, so the
    // assignments have to stay between the two calls.
    CountRecordOut(entry);
    for (PaneState& ps : gPanes.pane) {
        if (std::find(ps.fileList.entries.begin(), ps.fileList.entries.end(), &entry) ==
            ps.fileList.entries.end())
            continue;
        for (int p = 0; p < kPaneCount; ++p) {
            if (!entry.IsTagged(p)) continue;
            Counter& tag = ps.fileList.tag[p];
            // The file stays tagged, so only the bytes change, not the count: 900 tagged bytes
            // with a file grown from 200 to 500 become 1200.
            tag.bytes = (tag.bytes >= entry.size ? tag.bytes - entry.size : 0) + status.size;
        }
    }
    entry.size = status.size;
    entry.date = RecordDateFromFileDate(status.lastWrite.date);
    entry.time = status.lastWrite.time;
    entry.attributes = status.attributes;
    CountRecordIn(entry);
}

// "Error: File is read-only/system/hidden" of the single delete: O overrides, anything else
// ends the command.
bool OverrideAsked(uint16_t attributes) {
    const int row3 = gScreen.barRow3;
    ClearBox(row3, 0, row3, kScreenColumns - 1, gColours.framesColour);
    std::string text = "Error: File is ";
    if (attributes & kAttrReadOnly) text += "read-only/";
    if (attributes & kAttrSystem) text += "system/";
    if (attributes & kAttrHidden) text += "hidden";
    // Every name but the last possible one brings its own slash, so a file without the hidden bit
    // leaves one over: "read-only/system/" becomes "read-only/system". The caller makes sure at
    // least one bit is set.
    if (text.back() == '/') text.pop_back();
    WriteFrames(row3, 0, text);
    RshHint('N', false);
    SetCursorPos(row3, static_cast<int>(text.size()));
    Beep();
    // Other keys are ignored; the question stays until O, Enter or Esc.
    for (;;) {
        const int key = ReadKey(true, true);
        if (key == 'O') return true;
        if (key == kKeyEnter || key == kKeyEsc) return false;
    }
}

void DrawDeleteQuestion(bool fromTagged, const std::string& shown) {
    ClearCommandArea();
    WriteFrames(gScreen.barRow1, 0, "DELETE file:");
    WriteFrames(gScreen.barRow3, 0, "Delete this file?");
    if (fromTagged) {
        DrawHintText(kHintAllColumn, kHintAll, HintLighting::kHotLetters);
    } else {
        DrawHintLine(kHintYesNo);
    }
    WriteHot(gScreen.barRow1, kNameColumn, shown);
}

// The cursor back on an entry of the list after entries left it at its end.
void KeepCursorInList(int& r, int& c) {
    PaneState& ps = CurrentPane();
    const int n = static_cast<int>(CurrentFileCount());
    // At least one row and one entry per page, so that the division below never has a zero
    // divisor.
    const int rows = std::max(FileWindowRows(ps), 1);
    const int page = std::max(ps.entriesPerPage, 1);
    // An empty list has to be dealt with first, because clamping to 0 and -1 would be undefined.
    if (n == 0) {
        ps.cursor = ps.top = 0;
        r = c = 0;
        return;
    }
    ps.cursor = std::clamp(ps.cursor, 0, n - 1);
    // The top moves only as far as needed to keep the cursor on the page: with 30 entries a page
    // and the cursor at 35, it may lie from 6 to 35.
    ps.top = std::clamp(ps.top, std::max(ps.cursor - page + 1, 0), ps.cursor);
    const int k = ps.cursor - ps.top;
    // Entries run down a column before the next one starts: with 10 rows, the entry 25 places
    // after the top is in row 5 of column 2, both counted from 0.
    r = k % rows;
    c = k / rows;
}

}  // namespace

ErrorCode DeleteRecordFile(FileEntry& entry) {
    const std::string path = EntryPath(entry);
    FileStatus status;
    if (ErrorCode rc = QueryPathInfo(path, status)) return rc;
    if (status.attributes & kAttrDirectory) return kErrAccessDenied;
    // A file changed since it was logged is not deleted at once. The record takes the new figures
    // and the caller gets an error, so a retry compares against what is now on disk and can go
    // through.
    const FileStatus listed = RecordStatus(entry);
    if (status.size != listed.size || status.lastWrite.date != listed.lastWrite.date ||
        status.lastWrite.time != listed.lastWrite.time) {
        TakeFiguresOf(entry, status);
        return kErrFileChanged;
    }
    return DeleteFile(path);
}

void TakeDeletedRecordOut(FileEntry& entry) {
    for (PaneState& ps : gPanes.pane) {
        auto& entries = ps.fileList.entries;
        auto it = std::find(entries.begin(), entries.end(), &entry);
        if (it == entries.end()) continue;
        // The counters need the record's tags and size, so they are lowered before the record is
        // marked deleted at the end.
        for (int p = 0; p < kPaneCount; ++p)
            if (entry.IsTagged(p)) Subtract(ps.fileList.tag[p], entry.size);
        entries.erase(it);
    }
    if (SubdirInfo* dir = entry.Owner()) {
        dir->stale = true;
        dir->disk->dirty = true;
    }
    MarkRecordDeleted(entry);
}

int DeleteOne(size_t index, bool fromTagged, bool& all) {
    FileList& list = CurrentFileList();
    if (index >= list.entries.size()) return kKeyEnter;
    FileEntry& entry = *list.entries[index];
    std::string shown, fullName;
    CutEntryName(shown, fullName, index, kNameWidth);
    DrawDeleteQuestion(fromTagged, shown);
    // In a tagged run DeleteTagged has already asked about these attributes, so only the single
    // delete asks here.
    if (!fromTagged && (entry.attributes & kRshBits)) {
        if (!OverrideAsked(entry.attributes)) return kKeyEsc;
        // The override question has written over the bottom row, so the delete question is drawn
        // again.
        DrawDeleteQuestion(false, shown);
    }
    const int row2 = gScreen.barRow2, row3 = gScreen.barRow3;
    SetCursorPos(row3, kAnswerColumn);
    int key = 0;
    for (;;) {
        key = ReadKey(true, true);
        if (key == kKeyEnter || key == kKeyEsc || key == 'N' || key == 'Y') break;
        // 'A' counts only in a tagged run. It deletes this file as well and tells the caller to
        // stop asking about the rest.
        if (key == 'A' && fromTagged) {
            all = true;
            break;
        }
    }
    ClearBox(row2, kAnswerClearColumn, row3, kScreenColumns - 1, gColours.framesColour);
    // Enter counts as no here, and the key itself is returned so that the caller can tell Esc from
    // a mere skip.
    if (key != 'Y' && key != 'A') return key;
    int answer = 0;
    do {
        const ErrorCode rc = DeleteRecordFile(entry);
        if (rc == kNoError) return kDeleted;
        answer = ReportError(EntryDrive(entry), rc);
    } while (answer == kAnswerRetry);
    // An error that is not retried ends like a skipped file, with the record still in the list.
    return kKeyEnter;
}

int DeleteTagged(int& r, int& c) {
    const int pane = gPanes.current;
    PaneState& ps = CurrentPane();
    const int row1 = gScreen.barRow1, row2 = gScreen.barRow2, row3 = gScreen.barRow3;
    ClearCommandArea();
    WriteFrames(row1, 0, "DELETE all tagged files");
    WriteFrames(row3, 0, "Confirm delete for each file?");
    DrawHintLine(kHintYesNo);
    WriteFrames(row2, kForceLabelColumn, "Force delete of RSH files (no  )");
    WriteHot(row2, kForceKeyColumn, " F2 ");
    SetCursorPos(row3, kModeCursorColumn);
    int force = kForceNone;
    int mode = 0;
    for (;;) {
        WriteFrames(row2, kForceTextColumn, ForceText(force));
        int key = ReadKey(true, true);
        // Enter takes the cautious choice: 'Y' asks before each file, while 'N' deletes without
        // asking.
        if (key == kKeyEnter) key = 'Y';
        if (key == kKeyF2) {
            // F2 steps through the force settings and wraps from the last to the first.
            force = (force + 1) % kForceSettingCount;
            continue;
        }
        if (key == kKeyEsc) return 0;
        if (key == 'Y' || key == 'N') {
            mode = key;
            break;
        }
    }

    ClearBox(row1, 0, row2, kScreenColumns - 1, gColours.framesColour);
    WriteFrames(row1, 0, "DELETING: ");
    BigNav(kKeyHome, r, c);
    ProgressBar(ProgressKind::kStart, ps.fileList.tag[pane].count);
    SetBusy(true);
    gErrors.fileMode = true;

    auto& entries = ps.fileList.entries;
    size_t deleted = 0;
    bool lastDeleted = false;
    bool cancelled = false;
    const bool floppy = gTree.pdiCurrent && (gTree.pdiCurrent->driveLetter == 'A' ||
                                             gTree.pdiCurrent->driveLetter == 'B');
    // The size is read anew on each pass because deletions shorten this same list. Esc is noticed
    // between files, never in the middle of one.
    for (size_t i = 0; i < entries.size() && !cancelled && PollKey() != kKeyEsc; ++i) {
        FileEntry& entry = *entries[i];
        // A tagged entry without the match bit is passed over and keeps its tag.
        if (!(entry.flags[pane] & kTagMask) || !(entry.flags[pane] & kMatchBit)) continue;
        MoveCursorTo(r, c, static_cast<int>(i), ps.cursor);
        std::string shown, fullName;
        CutEntryName(shown, fullName, i, kTaggedNameWidth);
        ClearBox(row1, kTaggedNameColumn, row1, kScreenColumns - 1, gColours.framesColour);
        WriteHot(row1, kTaggedNameColumn, shown);

        const uint16_t attrs = entry.attributes;
        if (NeedsRshQuestion(attrs, force)) {
            const int answer =
                AskRshOverride(RshOperation::kDelete, shown, "", attrs & kAttrReadOnly,
                               attrs & (kAttrSystem | kAttrHidden), force, mode == 'N' ? 'D' : 'N');
            if (answer == kAnswerCancel) {
                cancelled = true;
                break;
            }
            if (answer == kAnswerRetry) {
                // At index 0 the unsigned value wraps to its maximum, and the loop's increment
                // brings it back to 0.
                --i;  // the same entry again: the force setting now covers it
                continue;
            }
            if (answer != 'Y') {
                lastDeleted = false;
                continue;
            }
        }

        bool done = false;
        if (mode == 'N') {
            int answer = 0;
            do {
                const ErrorCode rc = DeleteRecordFile(entry);
                if (rc == kNoError) {
                    done = true;
                    break;
                }
                SetBusy(false);
                DrawFilePage(r, c);
                answer = ReportError(EntryDrive(entry), rc);
                // Cancel ends the retry loop as any answer but retry does; the flag then stops the
                // walk through the list.
                if (answer == kAnswerCancel) cancelled = true;
                SetBusy(true);
                ProgressBar(ProgressKind::kRedraw);
            } while (answer == kAnswerRetry);
        } else {
            SetBusy(false);
            bool all = false;
            const int result = DeleteOne(i, true, all);
            // This holds even when the current file could not be deleted: from the next entry on
            // there is no question for each file.
            if (all) mode = 'N';
            ClearBox(row2, kAnswerClearColumn, row2, kScreenColumns - 1, gColours.framesColour);
            WriteFrames(row1, 0, "DELETING: ");
            SetBusy(true);
            ProgressBar(ProgressKind::kRedraw);
            if (result == kKeyEsc) cancelled = true;
            done = result == kDeleted;
        }
        lastDeleted = done;
        if (!done) continue;

        ProgressBar(ProgressKind::kAdvance, 1);
        ++deleted;
        // Taken while the record is still in place, as its drive is needed after the record has
        // been removed.
        DiskInfo* disk = entry.Owner() ? entry.Owner()->disk : nullptr;
        TakeDeletedRecordOut(entry);
        --i;  // the entry after it has moved into its place
        KeepCursorInList(r, c);
        // The space of the file's own drive (a global list holds several).
        if (disk && !gTreeWindow.archiveWindowOpen) QueryVolume(disk);
        ShowFileStats();
        // With 500 entries and no confirmation the page is drawn at every 20th deletion; once
        // fewer than 40 remain, it is drawn after each.
        if (deleted % kRedrawEvery == 0 || entries.size() < kRedrawBelow || mode == 'Y' || floppy)
            DrawFilePage(r, c);
    }

    gErrors.fileMode = false;
    // A choice to skip all errors lasts for this run only, so the next command reports its errors
    // again.
    gErrors.skipAll = false;
    KeepCursorInList(r, c);
    DrawFilePage(r, c);
    SetBusy(false);
    // The result speaks for the last tagged entry handled, not for the whole run: it is 0 when
    // that one was skipped or failed, even after earlier deletions.
    return lastDeleted ? 1 : 0;
}
