#pragma once
// A virtual screen with drives, directories and file records built in memory, and the
// current pane's list made from them, for the file window tests.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/file_list.h"
#include "core/filespec.h"
#include "core/logging.h"
#include "core/tree.h"
#include "manager/dirwin/layout.h"
#include "manager/dirwin/stats_panel.h"
#include "manager/dirwin/tree_window.h"
#include "manager/filewin/file_window.h"
#include "manager/startup/file_manager_state.h"
#include "manager/startup/wiring.h"
#include "platform/fs.h"
#include "platform/virtual_terminal.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"
#include "settings/settings_record.h"

// Packed record date (two-digit year) and file time.
constexpr uint16_t RecordDate(int year, int month, int day) {
    return static_cast<uint16_t>((year % 100) << 9 | month << 5 | day);
}
constexpr uint16_t PackedTime(int hours, int minutes) {
    return static_cast<uint16_t>(hours << 11 | minutes << 5);
}

// The code page 437 characters the window uses, as the screen shows them (UTF-8).
inline std::string Glyph(uint8_t cp437) {
    std::string out;
    AppendUtf8(out, Cp437ToUnicode(cp437));
    return out;
}
inline const std::string kCut = Glyph(kCutMarkChar);
inline const std::string kTag = Glyph(kTagMarkChar);

class FileWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetFileManagerState();
        StartScreen(25);
    }
    void TearDown() override {
        TearDownDisks();
        ResetFileManagerState();
    }

    void TearDownDisks() {
        gTree.pdiCurrent = nullptr;
        gTree.psiCurrent = nullptr;
        gTree.firstDisk = gTree.lastDisk = nullptr;
        for (DiskInfo* d : disks_) {
            FreeDiskTree(d);
            delete d;
        }
        disks_.clear();
        gPanes = PanesState();
    }

    void StartScreen(int lines) {
        ResetScreenState();
        ResetKeyboardState();
        ResetColourScheme();
        ResetSettings();
        ResetTreeWindow();
        ResetFileWindow();
        ResetFilespec();
        WireFileManager();
        gSettings.dateFormat = 1;
        gSettings.twelveHourClock = false;
        vt = &InstallVirtualTerminal(lines);
        InitScreen(lines);
        gTreeWindow.layout = LayoutForLines(lines);
        gColours.tagsColour = 0x1D;
        gColours.globalTagsColour = 0x1C;
        gColours.wholeNameTags = true;
    }

    // A drive with an expanded root whose files are read, linked as the only drive of the
    // ring (the fixture frees it).
    DiskInfo* MakeDisk(char letter = 'C') {
        DiskInfo* d = new DiskInfo;
        d->driveLetter = letter;
        MakeRootNode(d);
        d->root->expanded = d->root->shown = d->root->filesRead = true;
        if (!disks_.empty()) {
            DiskInfo* last = disks_.back();
            last->next = d;
            d->prev = last;
        }
        disks_.push_back(d);
        gTree.firstDisk = disks_.front();
        gTree.lastDisk = d;
        d->next = gTree.firstDisk;
        gTree.firstDisk->prev = d;
        if (!gTree.pdiCurrent) {
            gTree.pdiCurrent = d;
            gTree.psiCurrent = d->root;
        }
        return d;
    }

    static SubdirInfo* AddDir(SubdirInfo* parent, const std::string& name) {
        SubdirInfo* n = AppendChildNode(parent, name);
        n->shown = n->filesRead = n->expanded = true;
        SortAndThreadTree(parent->disk->root);
        return n;
    }

    // A record counted into its directory and drive; matching in both panes.
    static FileEntry& AddFile(SubdirInfo* dir, const std::string& name, uint64_t size = 0,
                              uint16_t attributes = 0, uint16_t date = RecordDate(24, 3, 5),
                              uint16_t time = PackedTime(23, 14)) {
        dir->filesRead = true;
        FileEntry entry;
        entry.SetOwner(dir);
        entry.size = size;
        entry.attributes = attributes;
        entry.date = date;
        entry.time = time;
        entry.flags[0] = entry.flags[1] = kMatchBit;
        entry.readIndex = static_cast<uint32_t>(dir->files.size());
        SetEntryName(dir, entry, name);
        dir->files.push_back(entry);
        CountRecordIn(dir->files.back());
        return dir->files.back();
    }

    // count records "F000.TXT", "F001.TXT", ... of `size` bytes each.
    static void AddNumberedFiles(SubdirInfo* dir, int count, uint64_t size = 100) {
        dir->files.reserve(dir->files.size() + count);
        for (int i = 0; i < count; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "F%03d.TXT", i);
            AddFile(dir, name, size);
        }
    }

    // The current pane's list: every live record of the directories, in order, in a view.
    static void ListFiles(std::vector<SubdirInfo*> dirs, ViewMode view, int pane = 0) {
        PaneState& ps = gPanes.pane[pane];
        ps.fileList = FileList();
        ps.viewMode = view;
        for (SubdirInfo* dir : dirs)
            for (FileEntry& e : dir->files)
                if (!e.IsDeleted()) ps.fileList.entries.push_back(&e);
        for (FileEntry* e : ps.fileList.entries)
            for (int p = 0; p < kPaneCount; ++p)
                if (e->IsTagged(p)) {
                    ++ps.fileList.tag[p].count;
                    ps.fileList.tag[p].bytes += e->size;
                }
    }

    // A disk whose root holds `count` numbered files, listed in the view and opened.
    void OpenNumbered(int count, ViewMode view = ViewMode::kDirectory) {
        DiskInfo* d = MakeDisk();
        AddNumberedFiles(d->root, count);
        ListFiles({d->root}, view);
        OpenFileWindow(r, c);
    }

    PaneState& Pane() { return gPanes.pane[gPanes.current]; }
    std::string Screen(int row, int col, int count) const { return vt->Text(row, col, count); }
    // Screen text of a page position of the current pane.
    std::string PageCell(int k) const {
        const PaneState& ps = gPanes.pane[gPanes.current];
        const int rows = FileWindowRows(ps);
        return vt->Text(ps.topRow + k % rows, ps.firstTextColumn + k / rows * ps.columnWidth,
                        ps.cellWidth);
    }
    uint8_t PageAttr(int k, int offset = 1) const {
        const PaneState& ps = gPanes.pane[gPanes.current];
        const int rows = FileWindowRows(ps);
        return vt->AttrAt(ps.topRow + k % rows,
                          ps.firstTextColumn + k / rows * ps.columnWidth + offset);
    }

    VirtualTerminal* vt = nullptr;
    std::vector<DiskInfo*> disks_;
    int r = 0, c = 0;
};
