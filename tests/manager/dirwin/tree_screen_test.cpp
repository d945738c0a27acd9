// The tree window on the screen: frame, rows, colours, the highlight bar in both modes,
// scrolling and the navigation keys.

#include <algorithm>

#include "core/logging.h"
#include "dirwin_fixture.h"
#include "support/temp_drive.h"

namespace {

using TreeScreenTest = DirWindowTest;

constexpr uint8_t kBar = kDefaultBarColour;

TEST_F(TreeScreenTest, FrameRowsAt25And50Lines) {
    for (int lines : {25, 50}) {
        StartScreen(lines);
        DrawMainFrame(false, true);
        // Taken anew in each pass, after StartScreen has stored the layout for that line count.
        const ScreenLayout& l = gTreeWindow.layout;
        const std::string h57 = [] {
            std::string s;
            for (int i = 0; i < 57; ++i) s += "─";
            return s;
        }();
        std::string h20;
        for (int i = 0; i < 20; ++i) h20 += "─";
        // The widths add up to the 80 columns: three frame characters, 57 cells of tree and 20 of
        // panel.
        EXPECT_EQ(vt->RowText(1), "┌" + h57 + "┬" + h20 + "┐") << lines;
        EXPECT_EQ(vt->Text(l.dividerRow(), 0, 59), "├" + h57 + "┤") << lines;
        EXPECT_EQ(vt->RowText(lines - 4), "└" + h57 + "┴" + h20 + "┘") << lines;
        EXPECT_EQ(vt->Text(2, 58, 22), "│FILE                │");
        EXPECT_EQ(vt->Text(20, 58, 22), "│  Bytes             │");
        // The left frame is the scroll track down to the row above the bottom line.
        EXPECT_EQ(vt->CharAt(lines - 5, 0), Cp437ToUnicode(gScreen.scrollTrack));
        EXPECT_EQ(vt->AttrAt(1, 5), kDefaultFramesColour);
        // Value cells of the panel are in the hot-letter colour.
        EXPECT_EQ(vt->AttrAt(10, 67), gColours.hotColour);
    }
    // These are the values of the 50-line screen, the last one the loop started.
    EXPECT_EQ(gTreeWindow.layout.smallWindowTop, 38);
    EXPECT_EQ(gTreeWindow.layout.lastHighlightRow, 34);
}

// The columns depend on each other: the small window ends at lines - 5, its rows are last - t + 1,
// the tree has t - 3 rows, and the last highlight row is one less. For 43 lines: 38, 38 - 31 + 1 =
// 8, 31 - 3 = 28 and 27. A change to one value has to move the others with it.
TEST(LayoutTest, TableForEveryLineCount) {
    struct Row {
        int lines, t, last, rows, treeRows, high;
    };
    for (Row r :
         {Row{25, 17, 20, 4, 14, 13}, Row{34, 26, 29, 4, 23, 22}, Row{43, 31, 38, 8, 28, 27},
          Row{50, 38, 45, 8, 35, 34}, Row{60, 40, 55, 16, 37, 36}}) {
        ScreenLayout l = LayoutForLines(r.lines);
        EXPECT_EQ(l.smallWindowTop, r.t) << r.lines;
        EXPECT_EQ(l.smallWindowLast, r.last) << r.lines;
        EXPECT_EQ(l.smallWindowRows, r.rows) << r.lines;
        EXPECT_EQ(l.treeRows, r.treeRows) << r.lines;
        EXPECT_EQ(l.lastHighlightRow, r.high) << r.lines;
    }
}

TEST_F(TreeScreenTest, RowsColoursAndBar) {
    DiskInfo* d = MakeDisk();
    SubdirInfo* hidden = Add(d->root, "HID");
    // Two attributes are set at once to fix the precedence: hidden wins over system here, and
    // system over read-only on the next directory. RO has just one.
    hidden->attributes = kAttrHidden | kAttrSystem;
    SubdirInfo* sys = Add(d->root, "SYS");
    sys->attributes = kAttrSystem | kAttrReadOnly;
    SubdirInfo* ro = Add(d->root, "RO");
    ro->attributes = kAttrReadOnly;
    SortAndThreadTree(d->root);
    DrawMainFrame(false, true);
    BuildTreeLines();
    DrawTreeLines(0);
    EXPECT_EQ(TreeRowText(0), " C:\\");
    EXPECT_EQ(TreeRowText(1), " ├──HID");
    // RO was added last but is listed before SYS, because the tree was sorted by name.
    EXPECT_EQ(TreeRowText(2), " ├──RO");
    EXPECT_EQ(TreeRowText(3), " └──SYS");
    EXPECT_EQ(TreeRowText(4), "");
    // Connectors in the normal colour, names in the attribute colour.
    EXPECT_EQ(vt->AttrAt(3, 2), gColours.hotColour);
    EXPECT_EQ(vt->AttrAt(3, 5), 0x13);
    EXPECT_EQ(vt->AttrAt(4, 5), 0x15);
    EXPECT_EQ(vt->AttrAt(5, 5), 0x14);

    TreePosition pos{0, 1};
    ShowTreeBar(pos);
    // The bar is wider than a short name: for the three letters of HID it still covers at least 14
    // columns. It begins at the name, so the connector to its left keeps its colour.
    for (int c = 5; c < 5 + 14; ++c) EXPECT_EQ(vt->AttrAt(3, c), kBar) << c;
    EXPECT_EQ(vt->AttrAt(3, 4), gColours.hotColour);
    RemoveTreeBar(pos);
    EXPECT_EQ(vt->AttrAt(3, 5), 0x13);
    // Column 12 lies past the end of the name, yet it returns to the attribute colour too, so
    // removing the bar restores the cells it had covered beyond the text.
    EXPECT_EQ(vt->AttrAt(3, 12), 0x13);
}

TEST_F(TreeScreenTest, BarOnADeepDirectoryCoversTheDots) {
    DiskInfo* d = MakeDisk();
    SubdirInfo* n = d->root;
    for (int level = 1; level <= 16; ++level)
        n = Add(n, std::string(1, 'L').append(std::to_string(level)));
    SortAndThreadTree(d->root);
    DrawMainFrame(false, true);
    BuildTreeLines();
    DrawTreeLines(10);
    TreePosition pos{10, 5};  // line 15: level 15
    ShowTreeBar(pos);
    // The frame column, the mark and 13 levels of three cells each give column 41. The dots stand
    // there in place of the name's own connector, and the bar starts on them.
    const int dots = 1 + 1 + 3 * 13;  // screen column of "..."
    EXPECT_EQ(vt->Text(7, dots, 6), "...L15");
    EXPECT_EQ(vt->AttrAt(7, dots), kBar);
    EXPECT_EQ(vt->AttrAt(7, dots - 1), gColours.hotColour);
}

// Moves and the position they leave, for one line count and bar mode.
struct Move {
    KeyCode key;
    // The first buffer line shown and the bar's row counted from it; their sum is the line the bar
    // is on.
    int top, row;
};

// The position carries over from one move to the next, so each expected pair assumes the moves
// before it. Since EXPECT goes on after a failure, the first one reported is the one to look at.
void RunMoves(DirWindowTest* t, TreePosition& pos, std::initializer_list<Move> moves) {
    (void)t;
    for (const Move& m : moves) {
        NavigateTree(m.key, pos);
        EXPECT_EQ(pos.top, m.top) << "key " << std::hex << m.key;
        EXPECT_EQ(pos.row, m.row) << "key " << std::hex << m.key;
    }
}

TEST_F(TreeScreenTest, ScrollingBarAt25Lines) {
    FlatDisk(30);  // lines 0 (root) to 30
    DrawMainFrame(false, true);
    BuildTreeLines();
    TreePosition pos{0, 0};
    DrawTreeLines(0);
    // Thirteen moves bring the bar to the last of the 14 rows without scrolling; the next one
    // leaves the row alone and moves the top.
    for (int i = 0; i < 13; ++i) NavigateTree(kKeyDown, pos);
    EXPECT_EQ(pos.top, 0);
    EXPECT_EQ(pos.row, 13);
    EXPECT_EQ(NavigateTree(kKeyDown, pos), kKeyRefresh);
    EXPECT_EQ(pos.top, 1);
    EXPECT_EQ(pos.row, 13);
    EXPECT_EQ(TreeRowText(0), " ├──D00");
    EXPECT_EQ(TreeRowText(13), " ├──D13");
    RunMoves(this, pos,
             {{kKeyEnd, 17, 13},
              {kKeyDown, 17, 13},
              {kKeyUp, 17, 12},
              {kKeyPgUp, 15, 0},
              {kKeyHome, 0, 0},
              {kKeyUp, 0, 0},
              {kKeyPgDn, 1, 13},
              {kKeyPgDn, 15, 13},
              {kKeyPgDn, 17, 13}});
    EXPECT_EQ(TreeRowText(13), " └──D29");
    // On the last line nothing moves, and the result is 0 instead of a refresh.
    EXPECT_EQ(NavigateTree(kKeyDown, pos), 0);
}

// With the fixed bar the row stays 3 and the tree moves under it. The three empty lines at the
// start of the buffer let the root reach the bar with the top at 0.
TEST_F(TreeScreenTest, FixedBarAt25And50Lines) {
    for (int lines : {25, 50}) {
        StartScreen(lines, kFixedHighlightBarRow);
        // MakeDisk makes a drive current only when there is none, so the drive of the previous
        // pass has to go before a new one is made.
        TearDownDisks();
        FlatDisk(30);  // lines 3 (root) to 33
        DrawMainFrame(false, true);
        BuildTreeLines();
        TreePosition pos{0, 3};
        DrawTreeLines(0);
        EXPECT_EQ(TreeRowText(0), "");
        EXPECT_EQ(TreeRowText(2), "");
        EXPECT_EQ(TreeRowText(3), " C:\\");
        const int pageTop = std::min(gTreeWindow.layout.treeRows, 30);
        RunMoves(this, pos,
                 {{kKeyDown, 1, 3},
                  {kKeyDown, 2, 3},
                  {kKeyUp, 1, 3},
                  {kKeyEnd, 30, 3},
                  {kKeyHome, 0, 3},
                  {kKeyPgDn, pageTop, 3}});
        EXPECT_EQ(TreeRowText(3), lines == 25 ? " ├──D13" : " └──D29");
        NavigateTree(kKeyEnd, pos);
        EXPECT_EQ(TreeRowText(3), " └──D29");
        EXPECT_EQ(TreeRowText(4), "");
    }
}

TEST_F(TreeScreenTest, ScrollingBarAt50LinesFitsTheTree) {
    StartScreen(50);
    FlatDisk(30);
    DrawMainFrame(false, true);
    BuildTreeLines();
    TreePosition pos{0, 0};
    // All 31 lines fit into the 35 rows, so the top stays at 0 and a page move ends at the first
    // or last line.
    RunMoves(this, pos, {{kKeyEnd, 0, 30}, {kKeyPgUp, 0, 0}, {kKeyPgDn, 0, 30}});
}

TEST_F(TreeScreenTest, NavigationKeysOverBranches) {
    // C:\ A (A1, A2 (A21), A3), B, C (C1)
    DiskInfo* d = MakeDisk();
    SubdirInfo* a = Add(d->root, "A");
    Add(a, "A1");
    SubdirInfo* a2 = Add(a, "A2");
    // Files read but not expanded, so Backspace on A21 goes to its parent; on an expanded
    // directory it asks for the branch to be released, as checked further down.
    Add(a2, "A21", "r");
    Add(a, "A3");
    Add(d->root, "B");
    SubdirInfo* c = Add(d->root, "C");
    Add(c, "C1", "r");
    SortAndThreadTree(d->root);
    DrawMainFrame(false, true);
    BuildTreeLines();
    // Lines: 0 C:\ 1 A 2 A1 3 A2 4 A21 5 A3 6 B 7 C 8 C1
    struct Step {
        int from;
        KeyCode key;
        int to;  // -1: nothing moves
    };
    const Step steps[] = {
        {4, kKeyLeft, 3},     {3, kKeyLeft, 1},     {1, kKeyLeft, 0},      {0, kKeyLeft, -1},
        {0, kKeyRight, 1},    {1, kKeyRight, 2},    {5, kKeyRight, -1},    {6, kKeyRight, -1},
        {2, kKeyTab, 3},      {3, kKeyCtrlPgDn, 5}, {5, kKeyTab, -1},      {1, kKeyTab, 6},
        {7, kKeyShiftTab, 6}, {6, kKeyCtrlPgUp, 1}, {1, kKeyShiftTab, -1}, {5, kKeyCtrlHome, 2},
        {2, kKeyCtrlEnd, 5},  {5, kKeyCtrlEnd, -1}, {6, kKeyCtrlHome, 1},  {4, kKeyBackspace, 3},
        {8, kKeyCtrlLeft, 7}, {0, 'b', 6},          {6, 'a', 1},           {1, 'A', 2},
        {5, 'a', 1},          {2, 'z', -1},         {7, '%', 8},           {1, kKeyCtrlRight, 2},
        {3, kKeySpace, 4},
    };
    for (const Step& s : steps) {
        // Each step starts from a fresh position with the top at 0, so the steps do not depend on
        // their order.
        TreePosition pos{0, s.from};
        const KeyCode result = NavigateTree(s.key, pos, 'c');
        const int want = s.to < 0 ? s.from : s.to;
        EXPECT_EQ(pos.line(), want) << "from " << s.from << " key " << std::hex << s.key;
        EXPECT_EQ(result, s.to < 0 ? 0 : kKeyRefresh) << "from " << s.from << " key " << s.key;
    }
    // An expanded directory: Backspace hands the release to the loop.
    TreePosition pos{0, 1};
    EXPECT_EQ(NavigateTree(kKeyBackspace, pos), kKeyReleaseBranch);
    // Tab in split mode switches panes.
    gPanes.split = true;
    // The key is handed back for the caller to act on; in an unsplit window the same key moved the
    // bar from A to B.
    EXPECT_EQ(NavigateTree(kKeyTab, pos), kKeyPaneSwitch);
    gPanes.split = false;
    // An expanded leaf whose files are not read opens with Ctrl+Right.
    d->root->firstChild->nextSibling->filesRead = false;  // B
    BuildTreeLines();
    pos = {0, 6};
    // NavigateTree does not read the files itself here: it returns Enter and leaves the opening to
    // its caller.
    EXPECT_EQ(NavigateTree(kKeyCtrlRight, pos), kKeyEnter);
}

TEST_F(TreeScreenTest, CtrlRightLogsOneLevelBelowACollapsedDirectory) {
    TempDrives drives{"C"};
    drives.MakeDir('C', "A/NEW");
    gLogSettings.logMethod = kLogRootOnly;  // A is found, the level below it is not read
    ASSERT_NE(AddDisk('C', true, nullptr), nullptr);
    ASSERT_EQ(LogDisk(false), 1);
    SubdirInfo* a = gTree.pdiCurrent->root->firstChild;
    // The lines below dereference this node, so the test has to stop here if logging found no
    // directory.
    ASSERT_NE(a, nullptr);
    ASSERT_FALSE(a->expanded);
    DrawMainFrame(false, true);
    BuildTreeLines();
    gTree.psiCurrent = a;
    TreePosition pos{0, 1};
    EXPECT_EQ(NavigateTree(kKeyCtrlRight, pos), kKeyRefresh);
    // Ctrl+Right found NEW on the disk and rebuilt the lines. The plus shows that NEW itself has
    // not been read, and the bar stays on A instead of going down to the child.
    EXPECT_EQ(TreeRowText(2), "+   └──NEW");
    EXPECT_EQ(pos.line(), 1);
}

TEST_F(TreeScreenTest, BranchTogglesF5AndF6) {
    DiskInfo* d = MakeDisk();
    SubdirInfo* a = Add(d->root, "A");
    SubdirInfo* a1 = Add(a, "A1");
    Add(a1, "A11");
    // Neither read nor expanded, so its line carries the plus mark, unlike A1, which is read and
    // gets the dot when it is collapsed.
    Add(a, "A2", "");
    SortAndThreadTree(d->root);
    DrawMainFrame(false, true);
    BuildTreeLines();
    gTree.psiCurrent = a;
    TreePosition pos{0, 1};
    ToggleBranch(true, pos);  // F6 collapses: A was expanded
    EXPECT_FALSE(a->expanded);
    // The count leaves out the root: 1 means that A alone is below it, and 4 stands for A, A1, A11
    // and A2.
    EXPECT_EQ(d->treeLineCount, 1u);
    EXPECT_EQ(TreeRowText(1), "·└──A");
    ToggleBranch(true, pos);  // F6 expands everything again
    EXPECT_EQ(d->treeLineCount, 4u);
    EXPECT_EQ(TreeRowText(3), "    │  └──A11");
    ToggleBranch(false, pos);  // F5: all read ones expanded: one level only
    EXPECT_EQ(d->treeLineCount, 3u);
    EXPECT_EQ(TreeRowText(2), "·   ├──A1");
    EXPECT_EQ(TreeRowText(3), "+   └──A2");
    ToggleBranch(false, pos);  // F5: A1 is read but collapsed: expand all
    EXPECT_EQ(d->treeLineCount, 4u);
    EXPECT_EQ(vt->AttrAt(3, 5), kBar);  // the bar is back on A
}

TEST_F(TreeScreenTest, ResyncFindsTheCurrentDirectory) {
    DiskInfo* d = FlatDisk(30);
    DrawMainFrame(false, true);
    BuildTreeLines();
    SubdirInfo* d25 = d->root->firstChild;
    for (int i = 0; i < 25; ++i) d25 = d25->nextSibling;
    gTree.psiCurrent = d25;
    TreePosition pos{0, 3};
    ResyncTreePosition(pos);
    EXPECT_EQ(pos.line(), 26);
    // The target lay below the window, so it comes into view on the last row, with the top at 26 -
    // 13 = 13.
    EXPECT_EQ(pos.row, 13);
    gTree.psiCurrent = d->root->firstChild;  // backward, inside the window
    ResyncTreePosition(pos);
    EXPECT_EQ(pos.line(), 1);
    // A position past the end is pulled back (top first).
    gTree.psiCurrent = nullptr;
    pos = {40, 5};
    ResyncTreePosition(pos);
    EXPECT_EQ(pos.line(), 30);
    EXPECT_EQ(pos.row, 5);
}

TEST_F(TreeScreenTest, ShowCurrentDirectoryUnreadAndPathLine) {
    DiskInfo* d = MakeDisk();
    SubdirInfo* n = Add(d->root, "PROJECTS", "");
    // Six levels of 13-character names below PROJECTS make a path of 95 characters, well over the
    // 57 columns of the path line.
    for (int i = 0; i < 6; ++i) n = Add(n, "Subdirectory" + std::to_string(i), "");
    SortAndThreadTree(d->root);
    DrawMainFrame(false, true);
    gTree.psiCurrent = n;
    ShowCurrentDirectory();
    EXPECT_EQ(vt->Text(19, 61, 17), "Subdirectory5    ");
    EXPECT_EQ(vt->Text(20, 67, 11), "          0");
    // Row 17 is the first row of the small window at 25 lines; the notice stands there because the
    // files of this directory were not read.
    EXPECT_EQ(vt->Text(17, 1, 14), "Dir Not Logged");
    // The path is longer than 57: its first 18 characters, "..." and its end.
    const std::string path = n->FullPath();
    // 18 characters, three dots and the last 36 fill the 57 columns exactly.
    EXPECT_EQ(vt->Text(0, 1, 57), path.substr(0, 18) + "..." + path.substr(path.size() - 36));
    EXPECT_EQ(vt->AttrAt(0, 1), kDefaultFramesColour);
}

TEST_F(TreeScreenTest, WideNamesInTheNameFieldPathLineAndTitle) {
    DiskInfo* d = MakeDisk();
    SubdirInfo* n = Add(d->root, "データベースの設定", "");  // 18 columns
    SortAndThreadTree(d->root);
    DrawMainFrame(false, true);
    gTree.psiCurrent = n;
    ShowCurrentDirectory();
    // The 17-column name field: the ninth character would straddle its end.
    EXPECT_EQ(vt->Text(19, 61, 17), "データベースの設 ");
    // Eight wide characters take columns 61 to 76, which leaves the field's last column blank
    // rather than half a character.
    EXPECT_EQ(vt->CharAt(19, 77), U' ');
    EXPECT_EQ(vt->Text(0, 1, 21), "C:\\データベースの設定");
    // The drive takes columns 1 to 3, so the first wide character starts at column 4 and its
    // second cell is column 5.
    EXPECT_EQ(vt->CharAt(0, 5), kWideTail);

    gPanes.split = true;
    gPanes.pane[0].fileSpecDisplay = "*.日本";
    DrawPaneTitle(0);
    EXPECT_EQ(vt->Text(1, 1, 15), "<tree: *.日本>─");
    EXPECT_EQ(vt->AttrAt(1, 10), gColours.hotColour);  // the file specification's cells lit
    // The specification starts at column 8: two narrow cells, then two wide characters in columns
    // 10 to 13. The lit part is measured in columns, so it includes this last half and stops
    // before the bracket at 14.
    EXPECT_EQ(vt->AttrAt(1, 13), gColours.hotColour);
    EXPECT_EQ(vt->AttrAt(1, 14), kDefaultFramesColour);
    gPanes.split = false;
}

TEST_F(TreeScreenTest, ColumnLinesForEachFormat) {
    gSettings.linesBetweenNames = true;
    DrawMainFrame(false, true);
    // Three name columns need lines at 19 and 38. With false they run through the small window,
    // from the divider on row 16 to the bottom frame on row 21.
    DrawColumnLines(3, false);
    EXPECT_EQ(vt->Text(16, 19, 1), "┬");
    EXPECT_EQ(vt->Text(16, 38, 1), "┬");
    EXPECT_EQ(vt->Text(21, 38, 1), "┴");
    EXPECT_EQ(vt->Text(17, 19, 1), "│");
    EXPECT_EQ(vt->Text(20, 38, 1), "│");
    EXPECT_EQ(vt->Text(17, 29, 1), " ");
    // Two name columns need one line, at 29; with true it starts at the top frame and runs down
    // through the tree area as well.
    DrawColumnLines(2, true);
    EXPECT_EQ(vt->Text(1, 29, 1), "┬");
    EXPECT_EQ(vt->Text(1, 19, 1), "─");
    EXPECT_EQ(vt->Text(2, 29, 1), "│");
    EXPECT_EQ(vt->Text(20, 29, 1), "│");
    gSettings.linesBetweenNames = false;
    // Draws the frame afresh, so the junctions left by the earlier calls are gone before the
    // setting's effect is checked.
    DrawMainFrame(false, true);
    DrawColumnLines(3, false);
    EXPECT_EQ(vt->Text(16, 19, 1), "─");
}

}  // namespace
