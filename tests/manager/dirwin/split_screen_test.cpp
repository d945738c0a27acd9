// The split screen: two panes with their own trees and positions.

#include "dirwin_fixture.h"

namespace {

using SplitScreenTest = DirWindowTest;

// Follows one position variable through split, moves, pane switches and unsplit. The same pos is
// handed to each call, and SwitchPanes swaps in the other pane's view.
TEST_F(SplitScreenTest, TwoIndependentTrees) {
    FlatDisk(30);
    DrawMainFrame(false, true);
    BuildTreeLines();
    TreePosition pos{0, 0};
    DrawTreeLines(0);
    NavigateTree(kKeyDown, pos);
    NavigateTree(kKeyDown, pos);
    TakeDirectoryUnderBar(pos);
    ASSERT_EQ(gTree.psiCurrent->FullPath(), "C:\\D01");

    SplitScreenOn(pos);
    EXPECT_TRUE(gPanes.split);
    EXPECT_EQ(gPanes.current, 0);
    std::string line27;
    for (int i = 0; i < 27; ++i) line27 += "─";
    // Each title spans 38 cells: 11 for the text and 27 for the rule.
    EXPECT_EQ(vt->Text(1, 1, 38), "<tree: *.*>" + line27);
    EXPECT_EQ(vt->Text(1, 41, 38), "<tree: *.*>" + line27);
    EXPECT_EQ(vt->AttrAt(1, 8), gColours.hotColour);  // the active pane's filespec
    EXPECT_EQ(vt->Text(1, 39, 1), "┬");
    EXPECT_EQ(vt->Text(2, 39, 1), "│");
    EXPECT_EQ(vt->Text(2, 79, 1), "│");
    EXPECT_EQ(vt->Text(16, 0, 1), "├");
    EXPECT_EQ(vt->Text(16, 40, 1), "├");
    EXPECT_EQ(TreeRowText(0, 1, 38), " C:\\");
    EXPECT_EQ(TreeRowText(2, 41, 38), " ├──D01←");  // the other pane's directory
    EXPECT_EQ(vt->AttrAt(4, 5), kDefaultBarColour);
    EXPECT_EQ(vt->Text(0, 1, 39), "C:\\D01" + std::string(33, ' '));

    for (int i = 0; i < 3; ++i) NavigateTree(kKeyDown, pos);
    TakeDirectoryUnderBar(pos);
    EXPECT_EQ(gTree.psiCurrent->FullPath(), "C:\\D04");

    EXPECT_FALSE(SwitchPanes(pos));
    EXPECT_EQ(gPanes.current, 1);
    EXPECT_EQ(gTree.psiCurrent->FullPath(), "C:\\D01");
    EXPECT_EQ(pos.line(), 2);
    EXPECT_EQ(vt->AttrAt(4, 45), kDefaultBarColour);
    EXPECT_EQ(TreeRowText(5, 1, 38), " ├──D04←");
    EXPECT_EQ(TreeRowText(2, 41, 38), " ├──D01");

    NavigateTree(kKeyEnd, pos);
    TakeDirectoryUnderBar(pos);
    EXPECT_EQ(TreeRowText(13, 41, 38), " └──D29");
    EXPECT_EQ(vt->Text(0, 41, 6), "C:\\D29");

    SwitchPanes(pos);
    EXPECT_EQ(gTree.psiCurrent->FullPath(), "C:\\D04");
    EXPECT_EQ(pos.line(), 5);
    SwitchPanes(pos);
    EXPECT_EQ(gTree.psiCurrent->FullPath(), "C:\\D29");
    EXPECT_EQ(pos.top, 17);
    EXPECT_EQ(pos.row, 13);

    // Closing the split from pane 1 keeps pane 1's view on the full-width screen.
    SplitScreenOff(pos);
    EXPECT_FALSE(gPanes.split);
    EXPECT_EQ(gPanes.current, 0);
    EXPECT_EQ(gTree.psiCurrent->FullPath(), "C:\\D29");
    EXPECT_EQ(gPanes.pane[0].path, "C:\\D29");
    EXPECT_EQ(TreeRowText(13), " └──D29");
    EXPECT_EQ(vt->AttrAt(15, 5), kDefaultBarColour);
    EXPECT_EQ(vt->Text(2, 58, 22), "│FILE                │");
    // The view is also stored in the drive record under pane 0, although it came from pane 1.
    EXPECT_EQ(gTree.pdiCurrent->treeTop[0], 17u);
}

TEST_F(SplitScreenTest, EachPaneKeepsItsOwnDriveAcrossTab) {
    FlatDisk(30);
    DiskInfo* other = MakeDisk('D');
    Add(other->root, "DATA");
    Add(other->root, "MEDIA");
    SortAndThreadTree(other->root);
    DrawMainFrame(false, true);
    BuildTreeLines();
    TreePosition pos{0, 0};
    NavigateTree(kKeyEnd, pos);
    TakeDirectoryUnderBar(pos);
    SplitScreenOn(pos);
    SwitchPanes(pos);
    // Pane 1 moves to drive D (as the drive commands do) and down one line.
    gTree.pdiCurrent = other;
    gTree.psiCurrent = other->root;
    // The old position belonged to drive C with its top at 17; drive D has just three lines, so it
    // starts again at the root.
    pos = {0, 0};
    BuildTreeLines();
    DrawTreeLines(0);
    NavigateTree(kKeyDown, pos);
    TakeDirectoryUnderBar(pos);
    EXPECT_EQ(TreeRowText(0, 41, 38), " D:\\");

    SwitchPanes(pos);
    EXPECT_EQ(gTree.pdiCurrent->driveLetter, 'C');
    EXPECT_EQ(gTree.psiCurrent->FullPath(), "C:\\D29");
    EXPECT_EQ(pos.top, 17);
    // Going back to drive C must not redraw pane 1 from C's tree: its rows still show D, now with
    // the arrow on DATA.
    EXPECT_EQ(TreeRowText(0, 41, 38), " D:\\");  // the other pane's tree stays
    EXPECT_EQ(TreeRowText(1, 41, 38), " ├──DATA←");
    SwitchPanes(pos);
    EXPECT_EQ(gTree.pdiCurrent->driveLetter, 'D');
    EXPECT_EQ(gTree.psiCurrent->FullPath(), "D:\\DATA");
    EXPECT_EQ(pos.line(), 1);
    EXPECT_EQ(vt->AttrAt(3, 45), kDefaultBarColour);
}

TEST_F(SplitScreenTest, SplitTreeUsesNarrowTextAndShallowDepth) {
    DiskInfo* d = MakeDisk();
    SubdirInfo* n = d->root;
    for (int level = 1; level <= 8; ++level)
        n = Add(n, std::string(1, 'L').append(std::to_string(level)));
    Add(d->root, std::string(50, 'W'));
    SortAndThreadTree(d->root);
    // Set by hand before the frame and the lines are made, because both the text width and the
    // drawable depth depend on it.
    gPanes.split = true;
    DrawMainFrame(false, true);
    BuildTreeLines();
    // One mark cell and five levels of three cells come to 16, so the dots stand where level 6
    // would have its connector. On the full-width screen they stand at level 14.
    EXPECT_EQ(LineText(7), " │  " + std::string(12, ' ') + "...L7");
    // Four cells of mark and connector, 33 of the name and the triangle fill the pane's 38
    // columns.
    EXPECT_EQ(LineText(9), " └──" + std::string(33, 'W') + "►");
    // The drive letter is not written on row 0 in split mode.
    EXPECT_EQ(Screen(0, 1, 1), " ");
}

}  // namespace
