// Deleting members through the archiver (d and Ctrl+D in the archive window), and the window
// kept to what the archive holds on disk afterwards: a member the archiver left in place stays
// listed, and when the last one is gone the archive file goes too and the window closes.

#include <string>
#include <unordered_map>
#include <vector>

#include "core/tree.h"
#include "manager/arcwin/archive_state.h"
#include "manager/arcwin/archive_window.h"
#include "manager/arcwin/archiver_args.h"
#include "manager/arcwin/archiver_run.h"
#include "manager/arcwin/arcwin_internal.h"
#include "manager/arcwin/member_commands.h"
#include "manager/fileops/path_fit.h"
#include "manager/fileops/progress_bar.h"
#include "manager/filewin/file_window.h"
#include "manager/filewin/tagging.h"
#include "platform/fs.h"
#include "screen/bar_texts.h"
#include "screen/error_report.h"
#include "screen/keyboard.h"
#include "screen/prompt.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"

namespace {

constexpr int kDeleteNameColumn = 13;
constexpr int kDeletingNameColumn = 10;
constexpr HintLine kHintYesNoAll = {49, "Yes  No  All files  Esc cancel",
                                    HintLighting::kHotLetters};

void Frames(int row, int column, std::string_view text) {
    WriteTextUtf8(row, column, text, gColours.framesColour);
}
void Hot(int row, int column, std::string_view text) {
    WriteTextUtf8(row, column, text, gColours.hotColour);
}

PaneState& CurrentPane() {
    return gPanes.pane[gPanes.current];
}

// The directory the archive lies in (archivers write their new archive beside it).
std::string ArchiveDirectory() {
    // The root keeps its backslash: C:\A.ZIP has its last one at 2 and gives C:\, while
    // C:\DIR\A.ZIP gives C:\DIR. A path without a backslash gives an empty string.
    const std::string& path = gArcWin.archive.path;
    const size_t cut = path.find_last_of('\\');
    return cut == std::string::npos ? std::string() : path.substr(0, cut == 2 ? 3 : cut);
}

// Runs the delete template for one member: the archiver's result, or -3 when the member
// cannot be given to this archiver (the reason shown).
int RunDelete(const FileEntry& entry) {
    // -3 lies outside what RunArchiver returns (an exit code, 128 plus a signal, or -1), so
    // callers can tell a member that was not attempted from a run that failed.
    const OpenedArchive& a = gArcWin.archive;
    const std::string& templ = a.def->deleteCommand;
    const ArchiveMember& m = MemberOf(entry);
    // A program that matches patterns would take a*.txt as every name of that shape and delete
    // ab.txt as well, so such a name is refused before anything runs.
    if (HasWildcardCharacters(m.name) && !RulesOfProgram(templ).literalNames) {
        ShowArchiveMessage("Error - " + m.name + " cannot be named exactly to this archiver");
        return -3;
    }
    // Leaving the password prompt counts as not attempted. A password typed earlier is used again
    // without asking.
    if (a.needsPassword && !AskArchivePassword()) return -3;
    ArchiverRun run;
    run.argv = ArchiverCommand(*a.def, templ, a.needsPassword ? gArcWin.password : std::string(),
                               a.hostPath, {m.name});
    run.directory = ArchiveDirectory();
    const int rc = RunArchiver(run);
    if (rc != 0) {
        if (a.needsPassword) {
            ReportArchiverFailure(rc);
        } else {
            Beep();
        }
    }
    return rc;
}

// How many file members of each stored name the archive holds now; none when it cannot be read
// (a missing archive holds nothing).
bool CountMembersOnDisk(std::unordered_map<std::string, int>& counts) {
    // False means the contents are unknown, and callers must then leave the model as it is. True
    // with no counts means there is nothing left, so every record counts as gone.
    counts.clear();
    FileStatus status;
    if (QueryPathInfo(gArcWin.archive.path, status) != kNoError) return true;
    std::vector<ArchiveMember> members;
    if (!RereadOpenArchive(members)) return false;
    // Names that end in a directory have no file name and are skipped. Equal stored names add up,
    // because an archive can hold the same name more than once.
    for (const ArchiveMember& m : members)
        if (!MemberFileName(m.name).empty()) ++counts[m.name];
    return true;
}

// True means the command must stop, and the user has already been told why.
bool CannotDelete() {
    if (!gArcWin.archive.def->deleteCommand.empty()) return false;
    ShowArchiveMessage("Archiver error: this archiver cannot delete members (ARCHIVER.BB2)");
    return true;
}

// "Delete this file?" for one entry: Y, A (from the tagged command), or another key.
int AskDeleteOne(int index, bool fromTagged) {
    ClearCommandArea();
    Frames(gScreen.barRow1, 0, "DELETE file:");
    Frames(gScreen.barRow3, 0, "Delete this file?");
    std::string shown, fullName;
    CutEntryName(shown, fullName, static_cast<size_t>(index), 65);
    Hot(gScreen.barRow1, kDeleteNameColumn, shown);
    const HintLine& hint = fromTagged ? kHintYesNoAll : kHintYesNo;
    DrawHintLine(hint);
    SetCursorPos(gScreen.barRow3, 18);
    // A is accepted only from the tagged command. Callers compare the result with the letters they
    // act on, so any other key leaves the file alone.
    const KeyCode key = ReadConfirmKey(fromTagged ? "YNA" : "YN", true);
    ClearBox(gScreen.barRow2, 36, gScreen.barRow3, kScreenColumns - 1, gColours.framesColour);
    return key;
}

// The records the archive no longer holds leave the model and the list.
void RemoveVanishedEntries(const std::unordered_map<std::string, int>& onDisk) {
    // A copy, because the counts are used up: each record still in the archive takes one from its
    // name. With two records named A.TXT and a count of 1, the first in tree order stays and the
    // second goes.
    std::unordered_map<std::string, int> left = onDisk;
    std::vector<FileEntry*> gone;
    for (SubdirInfo* dir = gArcWin.archive.disk->root; dir; dir = NextInTreeOrder(dir)) {
        for (FileEntry& e : dir->files) {
            // Records deleted earlier must not use up a count that belongs to a living record of
            // the same name.
            if (e.IsDeleted()) continue;
            auto it = left.find(MemberOf(e).name);
            if (it != left.end() && it->second > 0) {
                --it->second;
            } else {
                // The pointers lead into `dir->files`, so those records must not move until the
                // last loop below is done with them.
                gone.push_back(&e);
            }
        }
    }
    if (gone.empty()) return;
    const int pane = gPanes.current;
    FileList& list = CurrentPane().fileList;
    for (FileEntry* e : gone) {
        // The tag totals are corrected for each pane while the flags still tell where the record
        // was tagged; the last loop clears the current pane's flags. Both totals stop at 0 instead
        // of wrapping round.
        for (int p = 0; p < kPaneCount; ++p) {
            if (!e->IsTagged(p)) continue;
            Counter& tag = list.tag[p];
            tag.count = tag.count ? tag.count - 1 : 0;
            tag.bytes = tag.bytes >= e->size ? tag.bytes - e->size : 0;
        }
    }
    std::vector<FileEntry*> kept;
    kept.reserve(list.entries.size());
    // The list is rebuilt in its old order without the gone records before these are marked
    // deleted, so it holds no pointer to a deleted one.
    for (FileEntry* e : list.entries) {
        bool removed = false;
        for (FileEntry* g : gone) removed = removed || g == e;
        if (!removed) kept.push_back(e);
    }
    list.entries.swap(kept);
    for (FileEntry* e : gone) {
        e->flags[pane] = 0;
        MarkRecordDeleted(*e);
    }
}

// The last member is gone: the archive file too, and the window closes.
void ArchiveEmptied() {
    // This does not leave the window by itself: the caller must set `run.result` and return
    // kKeyFileExit afterwards. The file is deleted only once a key has been read.
    ClearCommandArea();
    WriteTextUtf8(gScreen.barRow3, 0, "Archive file empty.  Press Enter to exit.",
                  gColours.framesColour);
    Hot(gScreen.barRow3, 73, kEnterPicture);
    Frames(gScreen.barRow3, 77, "ok");
    ReadKey(false, false);
    DeleteFile(gArcWin.archive.path);
    gArcWin.changed = true;
    gArcWin.emptied = true;
}

KeyCode DeleteHighlighted(FileLoopRun& run) {
    if (CannotDelete()) return 0;
    const int index = CurrentPane().cursor;
    const int answer = AskDeleteOne(index, false);
    // Drawn before the answer is looked at, so the prompt is gone whether the user agrees or not.
    RedrawArchiveFileBar();
    if (answer != 'Y') return 0;
    // The archive goes first and the model follows: the record leaves the list only when
    // DeleteMember has found the member gone from the disk.
    if (DeleteMember(index) != 1) return 0;
    DiskInfo* disk = gArcWin.archive.disk;
    // The entry and its directory are fetched before RemoveHighlightedEntry, since afterwards
    // `index` may stand for another entry or for none.
    FileEntry* e = CurrentFileList().entries[index];
    SubdirInfo* dir = e->Owner();
    const KeyCode next = RemoveHighlightedEntry(run);
    // The pseudo drive is never read from a disk: nothing of it is stale.
    if (dir) dir->stale = false;
    disk->dirty = false;
    gArcWin.changed = true;
    // This counts the whole archive, not just the list shown, so other directories with files keep
    // the archive open.
    if (disk->fileCount == 0) {
        ArchiveEmptied();
        run.result = kFileResultTree;
        return kKeyFileExit;
    }
    return next;
}

KeyCode DeleteTaggedMembers(FileLoopRun& run) {
    if (CannotDelete()) return 0;
    ClearCommandArea();
    Frames(gScreen.barRow1, 0, "DELETE all tagged files");
    Frames(gScreen.barRow3, 0, "Confirm delete for each file?");
    const KeyCode confirm = AskConfirmation("Yes  No  Esc cancel", 60, true);
    if (confirm == kKeyEsc) return 0;
    // N means delete without further questions, not cancel; only Esc gives up here.
    bool ask = confirm != 'N';
    const int pane = gPanes.current;
    ClearCommandArea();
    Frames(gScreen.barRow1, 0, "DELETING: ");
    BigNav(kKeyHome, run.r, run.c);
    ProgressBar(ProgressKind::kStart, CurrentFileList().tag[pane].count);
    // The list is copied and no record is removed inside the loop, so `i` means the same entry
    // here, in the window and in CutEntryName. The removals are made in one go after the loop.
    const std::vector<FileEntry*> list = CurrentFileList().entries;
    bool ran = false;
    for (size_t i = 0; i < list.size(); ++i) {
        // Esc between two members stops the rest, but what has been deleted so far is still taken
        // out of the list below.
        if (PollKey() == kKeyEsc) break;
        const FileEntry& entry = *list[i];
        // A tagged entry that does not match in this pane is left alone.
        if (!entry.IsTagged(pane) || !entry.Matches(pane)) continue;
        MoveCursorTo(run.r, run.c, static_cast<int>(i), CurrentPane().cursor);
        if (ask) {
            const int answer = AskDeleteOne(static_cast<int>(i), true);
            if (answer == kKeyEsc) break;
            // A deletes this file too and ends the questions; any answer besides Y and A skips
            // just this one.
            if (answer == 'A') ask = false;
            if (answer != 'Y' && answer != 'A') continue;
            ClearCommandArea();
            Frames(gScreen.barRow1, 0, "DELETING: ");
        }
        std::string shown, fullName;
        CutEntryName(shown, fullName, i, 69);
        ClearBox(gScreen.barRow1, 11, gScreen.barRow1, kScreenColumns - 1, gColours.framesColour);
        Hot(gScreen.barRow1, kDeletingNameColumn, shown);
        const int rc = RunDelete(entry);
        ran = true;
        // A member that was not attempted does not move the bar, and the loop goes on with the
        // next.
        if (rc == -3) continue;
        ProgressBar(ProgressKind::kAdvance, 1);
        // With a password, a failure ends the loop, since the password has been cleared and the
        // next member would prompt again. Without one, the remaining members are still tried.
        if (rc != 0 && gArcWin.archive.needsPassword) break;
    }
    if (!ran) return 0;
    // The window shows what the archive holds now.
    std::unordered_map<std::string, int> onDisk;
    // The disk decides, not the exit codes: a member stays listed if the archiver left it in place
    // despite reporting success. If the archive cannot be read, the list is kept whole.
    if (CountMembersOnDisk(onDisk)) RemoveVanishedEntries(onDisk);
    gArcWin.changed = true;
    ShowFileStats();
    if (gArcWin.archive.disk->fileCount == 0) {
        ArchiveEmptied();
        run.result = kFileResultTree;
        return kKeyFileExit;
    }
    // The archive still has files, but none in this list, so the window goes back to the tree and
    // the archive file stays.
    if (CurrentFileCount() == 0) {
        run.result = kFileResultTree;
        return kKeyFileExit;
    }
    return 0;
}

}  // namespace

// Changes only the archive; taking the record out of the model is left to the caller. An index
// outside the list, or no open definition, gives 0.
int DeleteMember(int index) {
    const auto& entries = CurrentFileList().entries;
    if (index < 0 || index >= static_cast<int>(entries.size()) || !gArcWin.archive.def) return 0;
    if (CannotDelete()) return 0;
    const FileEntry& entry = *entries[index];
    const int rc = RunDelete(entry);
    if (rc != 0) return 0;
    // Deleted only when the archive on disk no longer holds it.
    std::unordered_map<std::string, int> onDisk;
    if (!CountMembersOnDisk(onDisk)) return 0;
    auto it = onDisk.find(MemberOf(entry).name);
    int sameName = 0;
    // Other listed entries of the same name may rightly remain. With two entries A.TXT, `sameName`
    // is 1: a count of 1 on disk means one was deleted, while 2 means the archiver removed
    // nothing, which gives a beep and 0.
    for (const FileEntry* e : entries)
        if (e != &entry && MemberOf(*e).name == MemberOf(entry).name) ++sameName;
    if (it != onDisk.end() && it->second > sameName) {
        Beep();
        return 0;
    }
    return 1;
}

KeyCode MemberCommand(FileLoopRun& run, KeyCode key) {
    const int cursor = CurrentPane().cursor;
    KeyCode next = 0;
    switch (key) {
        case 'e':
            ExtractMember(cursor, kExtractToDestination);
            break;
        case 'v':
            ExtractMember(cursor, kExtractToView);
            break;
        case kKeyAltV:
            ExtractMember(cursor, kExtractToViewer);
            break;
        case kKeyCtrlE:
            // RunTaggedCommand expects a function taking the run, so the lambda drops that
            // argument and fixes `withPaths`. The result of ExtractTagged is not used: the window
            // is redrawn either way.
            next = RunTaggedCommand(run, [](FileLoopRun&) -> KeyCode {
                ExtractTagged(false);
                return 0;
            });
            break;
        case kKeyAltE:
            next = RunTaggedCommand(run, [](FileLoopRun&) -> KeyCode {
                ExtractTagged(true);
                return 0;
            });
            break;
        case 'd':
            // Without this, an empty list would still bring up the delete prompt, with no entry
            // under the cursor.
            if (CurrentFileCount() == 0) return 0;
            next = DeleteHighlighted(run);
            break;
        case kKeyCtrlD:
            next = RunTaggedCommand(run, DeleteTaggedMembers);
            break;
        default:
            return 0;
    }
    // The prompts and messages have overwritten parts of the window, so it is drawn again, unless
    // the command is leaving it.
    if (next != kKeyFileExit) {
        OpenFileWindow(run.r, run.c);
        RedrawArchiveFileBar();
    }
    return next;
}
