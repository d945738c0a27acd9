// F8 in the file window: splitting the screen with both panes showing the same list, and
// joining it again keeping what the active pane shows.

#include <set>

#include "core/file_list.h"
#include "core/filespec.h"
#include "manager/dirwin/stats_panel.h"
#include "manager/dirwin/tree_window.h"
#include "manager/filewin/file_window.h"
#include "screen/screen.h"
#include "screen/scroll_marks.h"

namespace {

// One pane's bits and counters given to the other for the directories (and their drives) of
// a list. Every live record of such a directory is copied, not only the listed ones, so the
// directory's counters keep agreeing with its records' bits.
void CopyPaneBits(const FileList& list, int from, int to) {
    std::set<SubdirInfo*> dirs;
    std::set<DiskInfo*> disks;
    for (const FileEntry* e : list.entries) {
        if (!e->Owner()) continue;
        dirs.insert(e->Owner());
        if (e->Owner()->disk) disks.insert(e->Owner()->disk);
    }
    for (SubdirInfo* dir : dirs) {
        for (FileEntry& e : dir->files) e.flags[to] = e.flags[from];
        dir->Counters().match[to] = dir->Match(from);
        dir->Counters().tag[to] = dir->Tag(from);
    }
    for (DiskInfo* disk : disks) {
        disk->match[to] = disk->match[from];
        disk->tag[to] = disk->tag[from];
    }
}

void ForgetScrollMark(int pane) {
    gScreen.scrollMarkRow[static_cast<int>(ScrollMarkVariant::kFile)][pane] = 0;
}

}  // namespace

void ToggleFileSplit(int& r, int& c) {
    const int format = CurrentFileFormat();
    if (!gPanes.split) {
        PaneState& first = gPanes.pane[0];
        gPanes.current = 0;
        gPanes.pane[1] = first;
        PaneState& second = gPanes.pane[1];
        second.fileList.tag[1] = first.fileList.tag[0];
        CopyPaneBits(first.fileList, 0, 1);
        gFilespec.pane[1] = gFilespec.pane[0];
        {
            ScreenOutputLock lock;
            gPanes.split = true;
        }
        // The other pane shows the same list, without a cursor, ready to be entered with Tab.
        second.fileWindowOpen = true;
        DrawMainFrame(false, true);
        DrawStatsTitles();
        gPanes.current = 1;
        SetFileWindowGeometry(1, format);
        DrawFilePane(1);
        gPanes.current = 0;
        ForgetScrollMark(0);
        OpenFileWindow(r, c);
        return;
    }
    if (gPanes.current == 1) {
        PaneState& second = gPanes.pane[1];
        if (second.viewMode == ViewMode::kDirectory) {
            BuildDirFileList(second.taggedOnly);
        } else if (second.viewMode != ViewMode::kArchive) {
            BuildGlobalFileList(gTree.pdiCurrent);
        }
        CopyPaneBits(second.fileList, 1, 0);
        gFilespec.pane[0] = gFilespec.pane[1];
        gPanes.pane[0] = second;
        gPanes.pane[0].fileList.tag[0] = second.fileList.tag[1];
        gPanes.current = 0;
    }
    gPanes.pane[1].fileWindowOpen = false;
    {
        ScreenOutputLock lock;
        gPanes.split = false;
    }
    ForgetScrollMark(0);
    ForgetScrollMark(1);
    DrawMainFrame(false, true);
    DrawStatsTitles();
    OpenFileWindow(r, c);
}
