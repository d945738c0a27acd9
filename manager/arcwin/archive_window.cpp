// Opening a file as an archive: detection, the member list (native or from the list command),
// the pseudo drive made current with the real tree's context saved, the archive's tree window
// and its key loop, and the way back.

#include "manager/arcwin/archive_window.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/file_list.h"
#include "core/file_sort.h"
#include "core/filespec.h"
#include "core/tree.h"
#include "manager/archive/archive_detect.h"
#include "manager/archive/archive_listing.h"
#include "manager/arcwin/archive_state.h"
#include "manager/arcwin/archiver_args.h"
#include "manager/arcwin/archiver_run.h"
#include "manager/arcwin/arcwin_internal.h"
#include "manager/arcwin/pseudo_disk.h"
#include "manager/dirwin/stats_panel.h"
#include "manager/dirwin/tree_window.h"
#include "manager/filewin/file_window.h"
#include "manager/filewin/filespec_prompt.h"
#include "manager/filewin/sort_prompt.h"
#include "manager/filewin/tagging.h"
#include "manager/process/process_globals.h"
#include "manager/tools/print_commands.h"
#include "manager/viewer/help_viewer.h"
#include "manager/viewer/viewer.h"
#include "platform/fs.h"
#include "platform/text_cells.h"
#include "screen/box_chars.h"
#include "screen/command_bar.h"
#include "screen/format_number.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"
#include "settings/settings_record.h"

// Turns the file under the cursor into a browsable archive, or shows its listing in the viewer.
// OpenArchiveCommand calls OpenArchive, which detects the definition, runs the list command where
// one is needed and hands over to BuildArchiveTree. That reads the members, builds a pseudo drive
// from them and brackets the key loop between EnterPseudoDisk and LeavePseudoDisk, which must pair
// up because the real tree's state is parked in gArcWin meanwhile. The commands inside report back
// through gArcWin's flags: emptied ends the loops, changed makes the file window read its
// directory again.
ArchiveWindowState gArcWin;

void ViewPath(const std::string& path) {
    // A configured viewer program replaces the built-in one entirely; without its hook nothing is
    // shown.
    if (!gProcess.viewer.empty()) {
        if (gViewer.runViewerProgram) gViewer.runViewerProgram(path);
        return;
    }
    ViewRequest request;
    request.path = path;
    ViewFile(request);
}

// False only when a native reader cannot open the file. The listing branch succeeds even if it
// found nothing, so callers must test for an empty list themselves. `listing` is used by that
// branch alone.
bool ReadMembers(const ArchiverDef& def, const std::string& path, const std::string& listing,
                 std::vector<ArchiveMember>& members) {
    std::unique_ptr<ArchiveReader> reader;
    switch (ChooseMemberSource(def, path)) {
        case MemberSource::kZip:
            reader = std::make_unique<ZipReader>();
            break;
        case MemberSource::kArj:
            reader = std::make_unique<ArjReader>();
            break;
        case MemberSource::kRar:
            reader = std::make_unique<RarReader>();
            break;
        case MemberSource::kListing:
            ReadArchiveListing(def, listing, members);
            // A listing names a link with its target; the member is the name before it.
            for (ArchiveMember& m : members) {
                const std::string_view name = ListedLinkName(m.name);
                // The sizes are compared before the name is replaced, and the view is copied into
                // a new string first, because it may point into m.name itself.
                m.link = name.size() != m.name.size();
                m.name = std::string(name);
            }
            return true;
    }
    if (!reader->Open(path)) return false;
    ReadAllMembers(*reader, members);
    reader->Close();
    return true;
}

void ResetArchiveWindow() {
    // Freed before the assignment, which would lose the only pointer to the pseudo drive held
    // here.
    if (gArcWin.archive.disk) FreePseudoDisk(gArcWin.archive.disk);
    gArcWin = ArchiveWindowState();
}

namespace {

constexpr char kListingFileName[] = "VPK.$$$";
constexpr int kCannotAccessTop = 8, kCannotAccessLeft = 19, kCannotAccessWidth = 42;
constexpr int kListResultSkipsBox1 = 3, kListResultSkipsBox2 = 9;

PaneState& CurrentPane() {
    return gPanes.pane[gPanes.current];
}

std::string EntryPath(const FileEntry& entry) {
    std::string path = entry.Owner() ? entry.Owner()->FullPath() : std::string();
    // A root path such as "C:\" already ends in the separator, so one is added only where it is
    // missing.
    if (path.empty() || path.back() != '\\') path += '\\';
    return path + EntryName(entry);
}

void ShowCannotAccessBox(int code) {
    const uint8_t attr = gColours.hotColour;
    const int left = kCannotAccessLeft, right = kCannotAccessLeft + kCannotAccessWidth - 1;
    ScreenOutputLock lock;
    // These are code page 437 blocks: the upper half for the top edge, full for the sides, the
    // lower half for the bottom. The box covers rows 8 to 12 and columns 19 to 60.
    WriteText(kCannotAccessTop, left, std::string(kCannotAccessWidth, '\xDF'), attr);
    for (int row = kCannotAccessTop + 1; row < kCannotAccessTop + 4; ++row) {
        WriteText(row, left, "\xDB", attr);
        WriteText(row, left + 1, std::string(kCannotAccessWidth - 2, ' '), attr);
        WriteText(row, right, "\xDB", attr);
    }
    WriteText(kCannotAccessTop + 4, left, std::string(kCannotAccessWidth, '\xDC'), attr);
    WriteText(kCannotAccessTop + 1, left + 8, "Archive Cannot be Accessed", attr);
    WriteText(kCannotAccessTop + 3, left + 10, "Return Code:", attr);
    char text[24];
    std::snprintf(text, sizeof text, "[%d]", code);
    // "Return Code:" starts at 29 and ends at 40, so 42 leaves one blank before the number.
    WriteText(kCannotAccessTop + 3, 42, text, attr);
}

// The archiver's list command into the listing file of the work directory, run in the
// archive's directory.
int RunListCommand(const ArchiverDef& def, const std::string& archiveHost,
                   const std::string& directory, const std::string& listingHost) {
    ArchiverRun run;
    // The archive is always the last argument, and the program's output becomes the listing file
    // that ReadMembers parses.
    run.argv = SplitCommandWords(def.listCommand);
    run.argv.push_back(archiveHost);
    run.directory = directory;
    run.output = listingHost;
    return RunArchiver(run);
}

// ---- The pseudo drive made current and the real tree given back ----------------------------

void EnterPseudoDisk(DiskInfo* disk) {
    OpenedArchive& a = gArcWin.archive;
    const int pane = gPanes.current;
    PaneState& ps = gPanes.pane[pane];
    SavedArchiveContext& saved = a.saved;
    saved.disk = gTree.pdiCurrent;
    saved.dir = gTree.psiCurrent;
    saved.sort = gSort;
    saved.spec = gFilespec.pane[pane];
    saved.invert = gFilespec.invert;
    saved.filespecChanged = false;
    a.openedFrom = gTree.psiCurrent;
    // Read before the move on the next line, which leaves the pane's old contents unspecified.
    a.openedFromDirectoryView = ps.viewMode == ViewMode::kDirectory;
    saved.pane = std::move(ps);
    // The pane starts anew for the pseudo drive; only the window size and the colour are carried
    // over from the saved one.
    ps = PaneState();
    ps.smallWindow = saved.pane.smallWindow;
    ps.colour = saved.pane.colour;
    ps.disk = disk;
    // Must follow the copy of the old filespec into saved.spec, or the user's own filespec would
    // be lost.
    SetPaneFilespec(pane, "*.*");
    a.disk = disk;
    gTree.pdiCurrent = disk;
    gTree.psiCurrent = disk->root;
    gTreeWindow.archiveWindowOpen = true;
    gStatsPanel.archiveName = a.displayName;
    gStatsPanel.archiveSize = a.size;
    gArcWin.open = true;
}

// Undoes EnterPseudoDisk. The pane and the tree pointers go back to the real tree before the
// pseudo drive is freed, so that nothing current points into freed nodes. The members go last,
// since the drive's entries refer to them by index.
void LeavePseudoDisk() {
    OpenedArchive& a = gArcWin.archive;
    const int pane = gPanes.current;
    SavedArchiveContext& saved = a.saved;
    gTreeWindow.archiveWindowOpen = false;
    gStatsPanel.archiveName.clear();
    gStatsPanel.archiveSize = 0;
    gArcWin.open = false;
    gPanes.pane[pane] = std::move(saved.pane);
    gFilespec.pane[pane] = saved.spec;
    gFilespec.invert = saved.invert;
    gSort = saved.sort;
    gTree.pdiCurrent = saved.disk;
    gTree.psiCurrent = saved.dir;
    FreePseudoDisk(a.disk);
    a.disk = nullptr;
    // Only now are the pane's own filespec and the real drive current again, so the matches are
    // counted against the right pattern.
    if (saved.filespecChanged) ApplyFilespecEverywhere();
    a.members.clear();
    a.members.shrink_to_fit();
    a.refused.clear();
    gArcWin.password.clear();
    gKeyboard.barContext = BarContext::kFile;
    gKeyboard.ModifierLatch = KeyModifier::kNone;
}

// ---- The archive's tree window --------------------------------------------------------------

void RedrawArchiveTree(TreePosition& pos) {
    // The lines come first, since the position is matched against them and the drawing starts from
    // its corrected top.
    BuildTreeLines();
    ResyncTreePosition(pos);
    DrawTreeLines(pos.top);
    DrawStatsPanel();
    DrawStatsTitles();
    ShowFileStats();
    TakeDirectoryUnderBar(pos);
    ShowFileStats();
}

void RedrawArchiveBar() {
    gKeyboard.barContext = BarContext::kArcDir;
    gCommandBar.split = gPanes.split;
    DrawCommandBar(gKeyboard.ModifierLatch, true);
}

// The file window of a view over the pseudo drive; back in the tree, what it asked for.
void OpenArchiveFiles(TreePosition& pos, ViewMode view, bool taggedOnly) {
    const int result = RunArchiveFileWindow(view, taggedOnly, pos.row);
    // The archive file is gone, so there is no tree to redraw; ArchiveDirLoop sees the same flag
    // and ends.
    if (gArcWin.emptied) return;
    (void)result;  // "\" and its twins left psiCurrent at the entry's directory
    RedrawArchiveTree(pos);
    RedrawArchiveBar();
}

// A new filespec inside the archive: the pseudo drive's matches (and the real drives', which
// are counted again with the pane's own filespec on leaving).
void NewArchiveFilespec(TreePosition& pos, const std::string* text) {
    const int changed = AskFilespec(text);
    RedrawArchiveBar();
    if (!changed) return;
    gArcWin.archive.saved.filespecChanged = true;
    ApplyFilespecEverywhere();
    RedrawArchiveTree(pos);
}

void SortArchiveFiles() {
    // Sorts within each directory and leaves the order of the directories alone.
    for (SubdirInfo* dir = gArcWin.archive.disk->root; dir; dir = NextInTreeOrder(dir))
        if (!dir->files.empty()) SortDirFiles(dir);
}

// The members of the archive shown with their tree: the tree window's navigation, the file
// window of a directory, a branch or the whole archive, filespec, tags and the file display.
void ArchiveDirLoop() {
    TreePosition pos{0, static_cast<int>(gTree.highlightBarRow)};
    RedrawArchiveTree(pos);
    RedrawArchiveBar();
    char typed = 0;
    for (;;) {
        // Tested on each turn, because the file window may have deleted the last member before
        // returning here.
        if (gArcWin.emptied) return;
        KeyCode key = ReadCommandKey();
        if (key == 0) continue;
        // Commands are small letters, so capitals and digits are free for the speed search: "b"
        // opens the branch, "B" looks for a directory starting with B.
        if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) {
            typed = static_cast<char>(key);
            key = kKeySpeedSearch;
        }
        switch (key) {
            case kKeyEsc:
            case 'q':
                return;
            case kKeyEnter:
                OpenArchiveFiles(pos, ViewMode::kArchive, false);
                continue;
            case 'b':
            case kKeyCtrlB: {
                // The branch of the root is the whole archive, so it is opened as Showall.
                const bool root = gTree.psiCurrent && gTree.psiCurrent->IsRoot();
                OpenArchiveFiles(pos, root ? ViewMode::kShowall : ViewMode::kBranch,
                                 key == kKeyCtrlB);
                continue;
            }
            case 's':
            case kKeyCtrlS:
                OpenArchiveFiles(pos, ViewMode::kShowall, key == kKeyCtrlS);
                continue;
            case 'f':
                NewArchiveFilespec(pos, nullptr);
                continue;
            case kKeyCtrlF:
                if (auto previous = FilespecFromHistory()) {
                    NewArchiveFilespec(pos, &*previous);
                } else {
                    Beep();
                }
                continue;
            case 't':
            case 'u':
            case kKeyCtrlT:
            case kKeyCtrlU:
            case kKeyAltT:
            case kKeyAltU: {
                const KeyCode next = TreeTagCommand(key);
                ShowFileStats();
                RedrawArchiveBar();
                // Tagging may ask for the bar to move on, like a typed Down. The directory is
                // taken over only if the bar really moved to another one.
                if (next == kKeyDown && NavigateTree(kKeyDown, pos) == kKeyRefresh) {
                    TakeDirectoryUnderBar(pos);
                    ShowFileStats();
                }
                continue;
            }
            case kKeyAltF:
                gSettings.fileDisplay =
                    static_cast<uint16_t>((gSettings.fileDisplay + kFileDisplayMaxColumns) %
                                          (kFileDisplayMaxColumns + 1));
                if (gTree.psiCurrent) DrawDirFiles();
                continue;
            case kKeyAltS:
                if (AskSortCriteria()) SortArchiveFiles();
                RedrawArchiveBar();
                if (gTree.psiCurrent) DrawDirFiles();
                continue;
            case 'p':
                PrintMenu();
                RedrawArchiveBar();
                continue;
            case kKeyF1:
                ShowHelp(kHelpDirectoryWindow);
                RedrawArchiveBar();
                continue;
            case kKeyF4: {
                // Steps through the three modifier bars, with 2 going back to 0.
                const int next = (static_cast<int>(gKeyboard.ModifierLatch) + 1) % 3;
                DrawCommandBar(static_cast<KeyModifier>(next), true);
                continue;
            }
            default:
                break;
        }
        // Keys not handled above belong to the tree's navigation. A result of 0 means that it had
        // no use for the key, which earns a beep, except for a speed search without a match.
        const KeyCode moved = NavigateTree(key, pos, typed);
        if (moved == kKeyRefresh) {
            TakeDirectoryUnderBar(pos);
            ShowFileStats();
        } else if (moved == kKeyEnter) {
            OpenArchiveFiles(pos, ViewMode::kArchive, false);
        } else if (moved == 0 && key != kKeySpeedSearch) {
            Beep();
        }
    }
}

// Members read, the pseudo drive built and shown until the user leaves. False when there was
// nothing to show.
bool BuildArchiveTree(const ArchiverDef& def, const FileEntry& entry, const std::string& path,
                      const std::string& listing) {
    std::vector<ArchiveMember> members;
    // Fails before gArcWin.archive is touched, so an unreadable or empty archive leaves the state
    // as it was.
    if (!ReadMembers(def, path, listing, members) || members.empty()) return false;
    OpenedArchive& a = gArcWin.archive;
    a = OpenedArchive();
    a.def = &def;
    a.path = path;
    HostPathFromDrivePath(path, a.hostPath);
    a.displayName = EntryName(entry);
    a.size = entry.size;
    a.members = std::move(members);
    // Checked after the move, so that the verdicts line up with a.members index for index;
    // RefusalOf depends on that.
    a.refused = CheckMemberNames(a.members);
    a.refusedCount =
        static_cast<size_t>(std::count_if(a.refused.begin(), a.refused.end(), [](MemberRefusal r) {
            return r != MemberRefusal::kNone;
        }));
    gArcWin.password.clear();
    gArcWin.emptied = false;
    PseudoDiskFacts facts;
    DiskInfo* disk = BuildPseudoDisk(a.members, gPanes.current, facts);
    // Members can exist without a single file, for example directories only. The drive is then
    // freed and the archive state reset, as nothing has been made current yet.
    if (facts.fileCount == 0) {
        FreePseudoDisk(disk);
        a = OpenedArchive();
        return false;
    }
    a.hasPaths = facts.hasPaths;
    a.needsPassword = facts.needsPassword;
    EnterPseudoDisk(disk);
    // Set after EnterPseudoDisk, which has just replaced the pane.
    CurrentPane().viewMode = ViewMode::kArchive;
    if (!disk->root->firstChild) {
        // Every member at the root: straight into the file window.
        DrawMainFrame(false, true);
        DrawStatsPanel();
        WriteText(0, 1, "No Path", gColours.framesColour);
        WriteText(8, 59, "ARCHIVE Statistics ", gColours.hotColour);
        int result = kFileResultReopen;
        // Some actions close the file window only to have it opened again. An empty list alone
        // does not end this, since a filespec may hide every file; the drive must be empty too.
        while (result == kFileResultReopen && !gArcWin.emptied) {
            result = RunArchiveFileWindow(ViewMode::kArchive, false, 0);
            if (CurrentFileCount() == 0 && disk->fileCount == 0) break;
        }
    } else {
        DrawMainFrame(false, true);
        WriteText(0, 1, "Path: ", gColours.framesColour);
        ArchiveDirLoop();
    }
    LeavePseudoDisk();
    return true;
}

}  // namespace

// Returns 0 when the index is out of range or the file was shown as an ordinary one, and 1 once an
// archiver was found, even if its run then failed.
int OpenArchive(int mode, int index) {
    const auto& entries = CurrentFileList().entries;
    if (index < 0 || index >= static_cast<int>(entries.size())) return 0;
    const FileEntry& entry = *entries[index];
    const std::string path = EntryPath(entry);
    std::string message;
    const ArchiverDef* def = nullptr;
    // Without definitions, detection is skipped and every file goes to the viewer.
    if (gArchivers.defs.head) def = DetectArchiver(path, gArchivers.defs.head, message);
    if (!def) {
        if (!message.empty()) ShowArchiveMessage(message);
        ViewListEntry(index);
        return 0;
    }
    // Cleared before the window opens, so that the caller sees only changes made during this
    // visit.
    gArcWin.changed = false;
    SavedScreen screen = SaveScreen();
    WorkDir work;
    if (!MakeArchiveWorkDir(work)) {
        RestoreScreen(std::move(screen));
        return 1;
    }
    const std::string listing = work.Child(kListingFileName);
    std::string host;
    HostPathFromDrivePath(path, host);
    // Viewing always needs the listing text. Opening needs it only when no native reader handles
    // the format, and otherwise result stays 0 and counts as success.
    const bool listed =
        mode != kOpenArchive || ChooseMemberSource(*def, path) == MemberSource::kListing;
    int result = 0;
    if (listed) {
        const std::string directory = entry.Owner() ? entry.Owner()->FullPath() : std::string();
        result = RunListCommand(*def, host, directory, listing);
    }
    // Archivers commonly use 1 for a warning, so the listing is still used.
    if (result == 0 || result == 1) {
        if (mode == kOpenArchive) {
            BuildArchiveTree(*def, entry, path, listing);
        } else {
            ViewPath(listing);
        }
    } else {
        Beep();
        // When only viewing, codes 3 and 9 skip the box: 3 beeps and goes straight to the raw
        // file, while 2 shows the box and waits for a key first. Opening shows the box for any
        // failure.
        if (mode == kOpenArchive ||
            (result != kListResultSkipsBox1 && result != kListResultSkipsBox2)) {
            ShowCannotAccessBox(result);
            ReadKey(false, false);
        }
        ViewPath(path);
    }
    work.Remove();
    RestoreScreen(std::move(screen));
    return 1;
}

KeyCode OpenArchiveCommand(FileLoopRun& run, KeyCode key) {
    const int mode = key == kKeyAltF5 ? kOpenArchive : key == 'v' ? kViewArchive : kViewArchiveAlt;
    const PaneState& ps = CurrentPane();
    // Noted before the archive opens, because the pane is replaced and restored meanwhile. The
    // viewer's flag is cleared for the same run, so an old change is not reported again.
    const bool directoryView = ps.viewMode == ViewMode::kDirectory;
    gViewer.fileChanged = false;
    const int cursor = ps.cursor;
    // With 0 the file went to the viewer, and '$' is returned if it was changed there.
    if (OpenArchive(mode, cursor) == 0) return gViewer.fileChanged ? '$' : 0;
    if (mode == kOpenArchive) {
        OpenFileWindow(run.r, run.c);
        // Only the Directory view shows a directory that could be outdated by the change; other
        // views return 0.
        if (gArcWin.changed && directoryView) return '$';
    }
    return 0;
}
