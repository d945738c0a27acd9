/*
 * Holds the common ground of the window tests: a fixture that resets the program's global state,
 * puts a virtual terminal under it and builds directory trees in memory, so tests need no real
 * drive. SetUp starts a 25-line screen; a test may call StartScreen again for another size, then
 * adds drives and directories, sorts and threads them, builds the line buffer, draws, and reads
 * characters and colours back from the terminal. Drives made here are owned by the fixture and
 * freed at tear-down.
 */
#pragma once
// A virtual screen with a tree built in memory, for the tree window and statistics tests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/logging.h"
#include "core/tree.h"
#include "manager/dirwin/clock_drawing.h"
#include "manager/dirwin/stats_panel.h"
#include "manager/dirwin/tree_window.h"
#include "manager/process/process_globals.h"
#include "manager/startup/file_manager_state.h"
#include "manager/startup/wiring.h"
#include "platform/fs.h"
#include "platform/virtual_terminal.h"
#include "screen/command_bar.h"
#include "screen/error_report.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "screen/scroll_marks.h"
#include "settings/colour_scheme.h"
#include "settings/settings_record.h"

class DirWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetFileManagerState();
        StartScreen(25);
    }
    void TearDown() override {
        TearDownDisks();
        ResetFileManagerState();
    }

    // Clears the current drive and directory first, so neither points into a tree that is being
    // freed.
    void TearDownDisks() {
        gTree.pdiCurrent = nullptr;
        gTree.psiCurrent = nullptr;
        for (DiskInfo* d : disks_) {
            FreeDiskTree(d);
            delete d;
        }
        disks_.clear();
    }

    void StartScreen(int lines, int highlightBarRow = 0) {
        ResetScreenState();
        ResetKeyboardState();
        ResetCommandBar();
        ResetColourScheme();
        ResetSettings();
        ResetProcessGlobals();
        ResetTreeWindow();
        ResetStatsPanel();
        ResetClockDrawing();
        WireFileManager();
        // Set after ResetColourScheme, with three different values, so a test can tell from a cell
        // which attribute coloured it.
        gColours.hiddenColour = 0x13;
        gColours.systemColour = 0x14;
        gColours.readOnlyColour = 0x15;
        vt = &InstallVirtualTerminal(lines);
        InitScreen(lines);
        gTree.highlightBarRow = static_cast<uint32_t>(highlightBarRow);
        gTreeWindow.layout = LayoutForLines(lines);
    }

    // A drive outside the ring with an expanded root whose files are read.
    DiskInfo* MakeDisk(char letter = 'C') {
        DiskInfo* d = new DiskInfo;
        d->driveLetter = letter;
        MakeRootNode(d);
        d->root->expanded = d->root->shown = d->root->filesRead = true;
        disks_.push_back(d);
        // The first drive becomes the current one; a later drive stays in the background until a
        // test switches to it by hand.
        if (!gTree.pdiCurrent) {
            gTree.pdiCurrent = d;
            gTree.psiCurrent = d->root;
        }
        return d;
    }

    // A shown child; `state` "r" files read, "e" expanded (any combination).
    static SubdirInfo* Add(SubdirInfo* parent, const std::string& name, const char* state = "re") {
        SubdirInfo* n = AppendChildNode(parent, name);
        n->shown = true;
        n->filesRead = std::string(state).find('r') != std::string::npos;
        n->expanded = std::string(state).find('e') != std::string::npos;
        return n;
    }

    // A drive with `count` top-level directories D00, D01, ...
    DiskInfo* FlatDisk(int count) {
        DiskInfo* d = MakeDisk();
        for (int i = 0; i < count; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "D%02d", i);
            Add(d->root, name);
        }
        SortAndThreadTree(d->root);
        return d;
    }

    // The tree text of buffer line i (UTF-8), trailing blanks cut.
    static std::string LineText(int i, int pane = 0) {
        (void)gPanes.pane[pane].treeLines.at(i);  // the line is in the buffer
        std::string out = TreeLineText(pane, i);
        // On an all-blank line the search gives npos, and npos + 1 wraps to 0, so the whole text
        // is erased.
        return out.erase(out.find_last_not_of(' ') + 1);
    }
    std::string Screen(int row, int col, int count) const { return vt->Text(row, col, count); }
    std::string TreeRowText(int treeRow, int column = 1, int width = kTreeTextWidth) const {
        std::string s = vt->Text(kFirstTreeRow + treeRow, column, width);
        return s.erase(s.find_last_not_of(' ') + 1);
    }

    VirtualTerminal* vt = nullptr;
    std::vector<DiskInfo*> disks_;
};
