// The tree line buffer: marks, connector pieces, depth limit, truncation, size annotations.

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "dirwin_fixture.h"
#include "support/child_process.h"
#include "support/temp_drive.h"

namespace {

using TreeLinesTest = DirWindowTest;

std::string ReadHostFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// C:\ with BIN (read), DOCS (not read, expanded) holding A (not read) and B (read, collapsed),
// and SRC (not read, collapsed) whose child LIB is not shown.
DiskInfo* SmallTree(DiskInfo* d) {
    SubdirInfo* root = d->root;
    SubdirInfo* docs = AppendChildNode(root, "DOCS");
    docs->shown = docs->expanded = true;
    SubdirInfo* bin = AppendChildNode(root, "BIN");
    bin->shown = bin->expanded = bin->filesRead = true;
    SubdirInfo* a = AppendChildNode(docs, "A");
    a->shown = true;
    SubdirInfo* b = AppendChildNode(docs, "B");
    b->shown = b->filesRead = true;
    SubdirInfo* src = AppendChildNode(root, "SRC");
    src->shown = true;
    AppendChildNode(src, "LIB");
    SortAndThreadTree(root);
    return d;
}

TEST_F(TreeLinesTest, SmallTreeMarksAndConnectors) {
    DiskInfo* d = SmallTree(MakeDisk());
    BuildTreeLines();
    const std::vector<std::string> expected = {
        " C:\\", " ├──BIN", "+├──DOCS", "+│  ├──A", "·│  └──B", "?└──SRC",
    };
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(LineText(i), expected[i]) << i;
    EXPECT_EQ(d->treeLineCount, 5u);
    // The line after the tree is blank and carries the end mark.
    EXPECT_EQ(LineText(6), "");
    EXPECT_EQ(gPanes.pane[0].treeLines[6].dir, nullptr);
    EXPECT_EQ(FindPathFromPos(3, kLookupPlain, 0)->FullPath(), "C:\\DOCS\\A");
    EXPECT_EQ(FindPathFromPos(6, kLookupPlain, 0), nullptr);
    // The drive letter on row 0 when not split.
    EXPECT_EQ(Screen(0, 1, 1), "C");
}

TEST_F(TreeLinesTest, KavroModeSwapsTheTwoMarks) {
    gProcess.kavroKeys = true;
    SmallTree(MakeDisk());
    BuildTreeLines();
    EXPECT_EQ(LineText(2), "·├──DOCS");  // not read
    EXPECT_EQ(LineText(4), "+│  └──B");  // read, collapsed
    EXPECT_EQ(LineText(5), "?└──SRC");
}

// The buffer lists the directories; a line is made into cells when it is drawn or asked for,
// and shows as it was made until the next build, as when every line was made by the build.
TEST_F(TreeLinesTest, LinesShowTheLastBuildUntilTheNextOne) {
    DiskInfo* d = SmallTree(MakeDisk());
    BuildTreeLines();
    EXPECT_EQ(sizeof(TreeLine), sizeof(SubdirInfo*));
    DrawTreeLines(0);
    EXPECT_EQ(TreeRowText(2), "+├──DOCS");
    SubdirInfo* docs = gPanes.pane[0].treeLines[2].dir;
    docs->filesRead = true;
    gTreeWindow.treeSizeMode = 1;
    docs->Counters().fileBytes = 4096;
    DrawTreeLines(0);
    EXPECT_EQ(TreeRowText(2), "+├──DOCS");
    EXPECT_EQ(LineText(2), "+├──DOCS");
    BuildTreeLines();
    DrawTreeLines(0);
    EXPECT_EQ(TreeRowText(2), " ├──DOCS" + std::string(kTreeTextWidth - 8 - 3, ' ') + "(4)");
    // A line past the tree, or before the buffer, is blank.
    EXPECT_EQ(TreeLineText(0, 200), std::string(kTreeLineChars, ' '));
    EXPECT_EQ(TreeLineText(0, -1), std::string(kTreeLineChars, ' '));
    EXPECT_EQ(d->treeLineCount, 5u);
}

TEST_F(TreeLinesTest, CollapsedRootShowsOnlyItsLine) {
    DiskInfo* d = SmallTree(MakeDisk());
    d->root->expanded = false;
    BuildTreeLines();
    EXPECT_EQ(LineText(0), "·C:\\");
    EXPECT_EQ(d->treeLineCount, 0u);
    EXPECT_EQ(gPanes.pane[0].treeLines[1].dir, nullptr);
}

TEST_F(TreeLinesTest, DeepBranchShowsDotsPastTheDrawableDepth) {
    DiskInfo* d = MakeDisk();
    SubdirInfo* n = d->root;
    Add(d->root, "ZZ");  // a later sibling of the first level keeps a vertical line
    for (int level = 1; level <= 20; ++level)
        n = Add(n, std::string(1, 'L').append(std::to_string(level)));
    SortAndThreadTree(d->root);
    BuildTreeLines();
    // Line k+1 shows level k (the root is line 0); ZZ is the last line.
    std::string level14 = " │" + std::string(2, ' ');
    for (int i = 2; i <= 13; ++i) level14 += "   ";
    EXPECT_EQ(LineText(14), level14 + "└──L14");
    std::string deep = " │  ";
    for (int i = 2; i <= 13; ++i) deep += "   ";
    EXPECT_EQ(LineText(15), deep + "...L15");
    EXPECT_EQ(LineText(20), deep + "...L20");
    EXPECT_EQ(LineText(1), " ├──L1");
    EXPECT_EQ(LineText(21), " └──ZZ");
}

TEST_F(TreeLinesTest, LongNameEndsWithTriangleInTheLastColumn) {
    DiskInfo* d = MakeDisk();
    Add(d->root, std::string(70, 'N'));
    Add(d->root, "Ünïcödé-名前");
    SortAndThreadTree(d->root);
    BuildTreeLines();
    const std::string line = LineText(1);
    EXPECT_EQ(line, " ├──" + std::string(52, 'N') + "►");
    // Names are UTF-8 and take the columns a terminal gives them.
    EXPECT_EQ(LineText(2), " └──Ünïcödé-名前");
}

TEST_F(TreeLinesTest, WideNamesAtTheEdgeOfTheLine) {
    // Level 1 names have columns 4-56 of the line: 53 columns.
    std::string cjk25;
    for (int i = 0; i < 25; ++i) cjk25 += "漢";
    const std::string cjk26 = cjk25 + "漢";
    DiskInfo* d = MakeDisk();
    Add(d->root, "a" + cjk26);          // exactly to the edge
    Add(d->root, "b" + cjk26 + "漢");   // the mark over the last half: a blank before it
    Add(d->root, "cx" + cjk25 + "yz");  // the mark over a narrow character
    Add(d->root, "dd" + cjk26);         // a wide character across the edge: the mark
    Add(d->root, "e\u0301\U0001F600!");
    SortAndThreadTree(d->root);
    BuildTreeLines();
    EXPECT_EQ(LineText(1), " ├──a" + cjk26);
    EXPECT_EQ(PaneTreeLine(0, 1).CellAt(56).ch, kWideTail);
    EXPECT_EQ(LineText(2), " ├──b" + cjk25 + " ►");
    EXPECT_EQ(LineText(3), " ├──cx" + cjk25 + "►");
    EXPECT_EQ(LineText(4), " ├──dd" + cjk25 + "►");
    EXPECT_EQ(LineText(5), " └──e\u0301\U0001F600!");
    EXPECT_EQ(PaneTreeLine(0, 5).CellAt(4).marks[0], U'\u0301');

    // On the screen the cells stay in place; the bar covers the name's columns.
    DrawTreeLines(0);
    EXPECT_EQ(vt->CharAt(kFirstTreeRow + 1, 1 + 55), U'漢');
    EXPECT_EQ(vt->CharAt(kFirstTreeRow + 1, 1 + 56), kWideTail);
    EXPECT_EQ(vt->CharAt(kFirstTreeRow + 5, 1 + 7), U'!');
    EXPECT_EQ(gPanes.pane[0].treeLines[1].dir->nameWidth, 54);
    TreePosition pos{0, 1};
    ShowTreeBar(pos);
    for (int c = 5; c <= 57; ++c) EXPECT_EQ(vt->AttrAt(kFirstTreeRow + 1, c), kDefaultBarColour);
}

TEST_F(TreeLinesTest, FixedBarStartsTheBufferWithThreeEmptyLines) {
    StartScreen(25, kFixedHighlightBarRow);
    SmallTree(MakeDisk());
    BuildTreeLines();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(LineText(i), "");
        EXPECT_EQ(FindPathFromPos(i, kLookupPlain, 0), nullptr);
    }
    EXPECT_EQ(LineText(3), " C:\\");
    EXPECT_EQ(LineText(8), "?└──SRC");
    EXPECT_EQ(LastTreeLine(), 8);
}

TEST_F(TreeLinesTest, SizeAnnotationModes) {
    DiskInfo* d = MakeDisk();
    SubdirInfo* docs = Add(d->root, "DOCS");
    docs->Counters().fileBytes = 3 * 1024;
    SubdirInfo* unread = Add(docs, "OLD", "");
    unread->Counters().fileBytes = 0;
    SubdirInfo* sub = Add(docs, "NEW");
    sub->Counters().fileBytes = 2 * 1024 * 1024 + 600;  // rounds up to 2,049 KB
    Add(d->root, "EMPTY");
    SortAndThreadTree(d->root);

    gTreeWindow.treeSizeMode = 1;
    BuildTreeLines();
    auto tail = [](const std::string& s, size_t n) { return s.substr(s.size() - n); };
    EXPECT_EQ(tail(LineText(1), 3), "(3)");
    EXPECT_EQ(tail(LineText(2), 7), "(2,049)");
    EXPECT_EQ(LineText(3), "+│  └──OLD");  // nothing read, nothing shown
    EXPECT_EQ(LineText(4), " └──EMPTY");   // no bytes
    // The annotation ends in the last column of the tree area.
    EXPECT_EQ(PaneTreeLine(0, 1).CellAt(kTreeTextWidth - 1).ch, U')');

    gTreeWindow.treeSizeMode = 2;
    BuildTreeLines();
    EXPECT_EQ(tail(LineText(1), 7), "{2,052}");  // OLD is not read
    unread->filesRead = true;
    BuildTreeLines();
    EXPECT_EQ(tail(LineText(1), 7), "[2,052]");
    EXPECT_EQ(tail(LineText(0), 7), "[2,052]");  // the root's branch
}

TEST_F(TreeLinesTest, LookupFaultOnAnEmptyLineOutsidePlainMode) {
    SmallTree(MakeDisk());
    BuildTreeLines();
    static std::vector<TreeLookupFault> faults;
    faults.clear();
    gTreeWindow.hooks.lookupFault = [](const TreeLookupFault& f) { faults.push_back(f); };
    EXPECT_EQ(FindPathFromPos(40, kLookupTreeScrollBar, 1234), nullptr);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].line, 40);
    EXPECT_EQ(faults[0].callerLine, 1234);
    EXPECT_EQ(FindPathFromPos(-1, kLookupPlain, 1), nullptr);
    EXPECT_EQ(faults.size(), 1u);
}

// Pads a line to the buffer's 57 cells (each character here takes one cell).
std::string Padded(const std::string& text) {
    size_t cells = 0;
    for (unsigned char c : text) cells += (c & 0xC0) != 0x80;
    return text + std::string(kTreeLineChars - cells, ' ');
}

TEST_F(TreeLinesTest, FatalLookupSavesWritesTheDebugLogAndEndsWithMinusOne) {
    TempDrives drives("C");
    const std::string home = drives.Root() + "/home/";
    StartScreen(25, 3);  // FIXED: the root stands at line 3
    DiskInfo* d = SmallTree(MakeDisk());
    gPanes.split = true;
    BuildTreeLines();
    d->savedPath[0] = "C:\\DOCS";
    d->treeTop[0] = 5;
    d->treeRow[0] = 4;
    gTree.psiCurrent = FindPathFromPos(6, kLookupPlain, 0);
    ChildOutcome child = RunInChild([&] {
        setenv("VPK_HOME", home.c_str(), 1);
        ResetConfigDir();
        gProcess.programDir = ConfigDir();
        FindPathFromPos(10, kLookupTreeScrollBar, 4321);
    });
    EXPECT_EQ(child.exitCode, 255);
    EXPECT_EQ(child.output,
              "\nException in module: .\\vpk - FindPathFromPos()\n"
              "\nCalled From: 4321 - row [7] Max [5]\n"
              "\nSee VPK.LOG for debug information\n"
              "\nPress Any Key...\n");
    std::string log = ReadHostFile(home + "VPK.LOG");
    std::string expected =
        "\nException in module: .\\vpk Called From: 4321 - FindPathFromPos()\n"
        "row [7] Max [5] Split[Yes]\n"
        "Saved Pathname = C:\\DOCS\n"
        "        Offset = [  2]\n"
        "          yBar = [  4]\n\n"
        "psiCurrent->pszFullName = C:\\DOCS\\A\n\n";
    for (const char* line : {" C:\\", " ├──BIN", "+├──DOCS", "+│  ├──A", "·│  └──B", "?└──SRC"})
        expected += Padded(line) + "\n";
    expected += "\n";  // the first line without a directory ends the dump
    EXPECT_EQ(log, expected);
    // The history and the exit batch without a directory were saved first.
    EXPECT_FALSE(ReadHostFile(home + "VORPAK.HST").empty());
    EXPECT_EQ(ReadHostFile(home + "VORPAK.CMD"), "@ECHO OFF\r\nVPK %1 %2 %3 %4 %5 %6 %7 %8 %9\r\n");
}

TEST_F(TreeLinesTest, FatalLookupWithoutALogOnlyShortensTheDiagnostic) {
    SmallTree(MakeDisk());
    BuildTreeLines();
    gTree.pdiCurrent = nullptr;
    gTree.psiCurrent = nullptr;
    const std::string log = TreeLookupLog({7, 1, kLookupTreeScrollBar});
    EXPECT_EQ(log.substr(0, log.find(" C:\\")),
              "\nException in module: .\\vpk Called From: 1 - FindPathFromPos()\n"
              "row [7] Max [0] Split[No]\n"
              "pdiCurrent is invalid\n"
              "psiCurrent is invalid\n\n");
    ChildOutcome child = RunInChild([] {
        gProcess.programDir = "/nonexistent/vpk-config/";
        FindPathFromPos(7, kLookupFileScrollBar, 1);
    });
    EXPECT_EQ(child.exitCode, 255);
    EXPECT_EQ(child.output.find("See VPK.LOG"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("\nPress Any Key...\n"), std::string::npos) << child.output;
}

TEST_F(TreeLinesTest, TreeScrollBarMarksThePosition) {
    gSettings.scrollBarChars = kScrollBarCharsLine;
    SetScrollBarChars(0xB3, 0x12, 0x19, 0x18);
    FlatDisk(30);
    BuildTreeLines();
    FindPathFromPos(0, kLookupTreeScrollBar, 0);
    EXPECT_EQ(vt->CharAt(2, 0), Cp437ToUnicode(0x12));
    FindPathFromPos(30, kLookupTreeScrollBar, 0);
    EXPECT_EQ(vt->CharAt(15, 0), Cp437ToUnicode(0x18));
    EXPECT_EQ(vt->CharAt(2, 0), Cp437ToUnicode(0xB3));  // the old mark became track
}

}  // namespace
