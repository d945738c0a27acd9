// The page on the screen: geometry for every format, line count, window and pane, exact rows
// of a directory and a global list, tag colours in both modes, colour rules, the empty list
// and the small file window under the tree.

#include "file_window_fixture.h"

namespace {

using FilePageTest = FileWindowTest;

constexpr uint8_t kNormal = kDefaultNormalColour;
constexpr uint8_t kGlobal = kDefaultGlobalColour;
constexpr uint8_t kBar = kDefaultBarColour;

std::string Name(int i) {
    char text[16];
    std::snprintf(text, sizeof text, "F%03d", i);
    return text;
}

// The name as a cell shows it, after the tag column.
std::string CellName(int i) {
    char text[16];
    std::snprintf(text, sizeof text, " F%03d", i);
    return text;
}

// Every format at 25 and 50 lines, in the large and the small window, unsplit and in either
// pane of the split screen, for a directory list and a global list: the window's place, the
// entries that run down each column and the cells past the end.
TEST_F(FilePageTest, GeometryAndEntriesOfEveryFormat) {
    struct Shape {
        int format;
        bool split;
        int columns, step, cell;
    };
    const Shape shapes[] = {
        {0, false, 1, 0, 57}, {1, false, 1, 0, 57}, {2, false, 2, 29, 28}, {3, false, 3, 19, 18},
        {0, true, 1, 0, 38},  {1, true, 1, 0, 38},  {2, true, 1, 38, 38},  {3, true, 2, 19, 18},
    };
    for (int lines : {25, 50}) {
        const ScreenLayout layout = LayoutForLines(lines);
        for (const Shape& s : shapes) {
            for (bool small : {false, true}) {
                for (int pane : {0, 1}) {
                    if (pane == 1 && !s.split) continue;
                    for (ViewMode view : {ViewMode::kDirectory, ViewMode::kGlobal}) {
                        TearDownDisks();
                        StartScreen(lines);
                        gSettings.fileDisplay = static_cast<uint16_t>(s.format);
                        gPanes.split = s.split;
                        gPanes.current = static_cast<uint16_t>(pane);
                        Pane().smallWindow = small;
                        const int rows = small ? layout.smallWindowRows : lines - 6;
                        const int page = rows * s.columns;
                        // A list longer than the page by half a column, from two directories.
                        DiskInfo* d = MakeDisk();
                        SubdirInfo* sub = AddDir(d->root, "SUB");
                        const int n = page + rows / 2;
                        AddNumberedFiles(d->root, n / 2);
                        AddNumberedFiles(sub, n - n / 2);
                        ListFiles({d->root, sub}, view, pane);
                        for (int i = 0; i < n; ++i) {
                            // rename so every entry is told apart: F000 .. F<n-1>
                            SetEntryName(Pane().fileList.entries[i]->Owner(),
                                         *Pane().fileList.entries[i], Name(i) + ".TXT");
                        }
                        OpenFileWindow(r, c);
                        const std::string where =
                            "lines " + std::to_string(lines) + " format " +
                            std::to_string(s.format) + " split " + std::to_string(s.split) +
                            " small " + std::to_string(small) + " pane " + std::to_string(pane);
                        const PaneState& ps = Pane();
                        ASSERT_EQ(ps.leftColumn, pane == 1 ? 40 : 0) << where;
                        ASSERT_EQ(ps.topRow, small ? layout.smallWindowTop : 2) << where;
                        ASSERT_EQ(ps.firstTextColumn, ps.leftColumn + 1) << where;
                        ASSERT_EQ(ps.columns, s.columns) << where;
                        ASSERT_EQ(ps.columnWidth, s.step) << where;
                        ASSERT_EQ(ps.cellWidth, s.cell) << where;
                        ASSERT_EQ(ps.entriesPerPage, page) << where;
                        const uint8_t normal = view == ViewMode::kDirectory ? kNormal : kGlobal;
                        // The first entry of each column, the last cell of the page.
                        for (int col = 0; col < s.columns; ++col) {
                            const int row = ps.topRow;
                            const int column = ps.firstTextColumn + col * s.step;
                            std::string shown = CellName(col * rows);
                            shown += s.format == 0 ? ".TXT" : "    ";
                            EXPECT_EQ(Screen(row, column, 9), shown) << where << " col " << col;
                            EXPECT_EQ(vt->AttrAt(row, column + 2), col == 0 ? kBar : normal)
                                << where;
                        }
                        EXPECT_EQ(PageCell(page - 1).substr(0, 5), CellName(page - 1)) << where;
                        // The row below the window is not the window's.
                        EXPECT_NE(Screen(ps.topRow + rows, ps.firstTextColumn, 5), CellName(rows))
                            << where;
                        // Scroll to the end: the cells past the last entry are blank.
                        BigNav(kKeyEnd, r, c);
                        EXPECT_EQ(ps.top, n - page) << where;
                        EXPECT_EQ(ps.cursor, n - 1) << where;
                        EXPECT_EQ(PageCell(page - 1).substr(0, 5), CellName(n - 1)) << where;
                        EXPECT_EQ(vt->AttrAt(ps.topRow + rows - 1,
                                             ps.firstTextColumn + (s.columns - 1) * s.step + 1),
                                  kBar)
                            << where;
                        // The scroll mark is at the bottom of the track of this pane.
                        EXPECT_EQ(vt->CharAt(ps.topRow + rows - 1, ps.leftColumn),
                                  Cp437ToUnicode(gScreen.scrollBottom))
                            << where;
                    }
                }
            }
        }
    }
}

// Whole rows as the user sees them at 25 lines, unsplit: a 40-entry list in format 3 runs
// 0-18, 19-37, 38-39 down the columns.
TEST_F(FilePageTest, ExactRowsOfFormatThree) {
    gSettings.fileDisplay = 3;
    OpenNumbered(40);
    EXPECT_EQ(Pane().entriesPerPage, 57);
    const std::string blank18(18, ' ');
    EXPECT_EQ(Screen(2, 1, 57), " F000        .TXT   F019        .TXT   F038        .TXT  ");
    EXPECT_EQ(Screen(3, 1, 57), " F001        .TXT   F020        .TXT   F039        .TXT  ");
    EXPECT_EQ(Screen(4, 1, 57), " F002        .TXT   F021        .TXT  " + blank18 + " ");
    EXPECT_EQ(Screen(20, 1, 57), " F018        .TXT   F037        .TXT  " + blank18 + " ");
    // The cursor cell is wholly in the bar colour, the others in the directory colour.
    for (int col = 1; col <= 18; ++col) EXPECT_EQ(vt->AttrAt(2, col), kBar) << col;
    EXPECT_EQ(vt->AttrAt(2, 20), kNormal);
}

TEST_F(FilePageTest, ExactRowsOfOtherFormatsAndAGlobalList) {
    gSettings.fileDisplay = 1;
    DiskInfo* d = MakeDisk();
    SubdirInfo* sub = AddDir(d->root, "SUB");
    d->root->files.reserve(2);
    AddFile(d->root, "AUTOEXEC.BAT", 1234567, kAttrArchive);
    AddFile(d->root, "a much longer file name.html", 99, kAttrReadOnly | kAttrHidden);
    AddFile(sub, "X", 0, kAttrSystem, RecordDate(80, 1, 1), PackedTime(0, 0));
    ListFiles({d->root, sub}, ViewMode::kGlobal);
    OpenFileWindow(r, c);
    EXPECT_EQ(Screen(2, 1, 57), " AUTOEXEC         .BAT  1,234,567 .a..  3-05-24 23:14    ");
    EXPECT_EQ(Screen(3, 1, 57),
              " a much longer fi" + kCut + ".ht" + kCut + "         99 r..h  3-05-24 23:14    ");
    EXPECT_EQ(Screen(4, 1, 57), " X                              0 ..s.  1-01-80  0:00    ");
    EXPECT_EQ(vt->AttrAt(3, 5), kGlobal);
    // The global list shows the highlighted entry's directory on the title row.
    BigNav(kKeyEnd, r, c);
    EXPECT_EQ(Screen(0, 1, 10), "C:\\SUB    ");

    // Long names in the split screen, pane 1, directory list.
    TearDownDisks();
    StartScreen(25);
    gSettings.fileDisplay = 0;
    gPanes.split = true;
    gPanes.current = 1;
    d = MakeDisk();
    d->root->files.reserve(2);
    AddFile(d->root, "README.TXT");
    AddFile(d->root, "a name far too long for the split pane.markdown");
    ListFiles({d->root}, ViewMode::kDirectory, 1);
    OpenFileWindow(r, c);
    EXPECT_EQ(Screen(2, 41, 38), " README.TXT" + std::string(27, ' '));
    EXPECT_EQ(Screen(3, 41, 38), " a name far too long for the spli" + kCut + ".mar");
    EXPECT_EQ(vt->AttrAt(2, 41), kBar);
    EXPECT_EQ(vt->AttrAt(2, 40), kDefaultFramesColour);  // the pane's scroll track
}

TEST_F(FilePageTest, WideNamesKeepTheCellsInPlace) {
    gSettings.fileDisplay = 3;
    DiskInfo* d = MakeDisk();
    d->root->files.reserve(3);
    AddFile(d->root, "日本語の名前.txt");       // 12 columns of base: exactly its room
    AddFile(d->root, "写真アルバム整理.jpeg");  // base and extension too long: both cut
    AddFile(d->root, "x\U0001F600.md");
    ListFiles({d->root}, ViewMode::kDirectory);
    OpenFileWindow(r, c);
    EXPECT_EQ(Screen(2, 1, 18), " 日本語の名前.txt ");
    EXPECT_EQ(vt->CharAt(2, 13), kWideTail);
    EXPECT_EQ(vt->CharAt(2, 14), U'.');
    EXPECT_EQ(Screen(3, 1, 18), " 写真アルバ " + kCut + ".jp" + kCut + " ");
    EXPECT_EQ(vt->CharAt(3, 12), U' ');  // ム would straddle the base's last column
    EXPECT_EQ(vt->CharAt(3, 13), Cp437ToUnicode(kCutMarkChar));
    EXPECT_EQ(Screen(4, 1, 18), " x\U0001F600         .md  ");
    // The cursor cell is wholly in the bar colour, halves of wide characters included.
    for (int col = 1; col <= 18; ++col) EXPECT_EQ(vt->AttrAt(2, col), kBar) << col;
    EXPECT_EQ(vt->AttrAt(3, 3), kNormal);
}

TEST_F(FilePageTest, TaggedEntriesInBothTagModes) {
    gSettings.fileDisplay = 3;
    for (ViewMode view : {ViewMode::kDirectory, ViewMode::kShowall}) {
        for (bool whole : {true, false}) {
            TearDownDisks();
            StartScreen(25);
            gSettings.fileDisplay = 3;
            gColours.wholeNameTags = whole;
            LoadColourRulesFromText("TXT: RED\n");
            DiskInfo* d = MakeDisk();
            AddNumberedFiles(d->root, 5);
            d->root->files[1].flags[0] |= kFirstTagBit;
            d->root->files[2].flags[0] |= kSecondTagBit;
            d->root->files[3].flags[1] |= kFirstTagBit;  // tagged in the other pane only
            ListFiles({d->root}, view);
            OpenFileWindow(r, c);
            const uint8_t tag = view == ViewMode::kDirectory ? 0x1D : 0x1C;
            const uint8_t red = MakeAttr(kColourRed, kColourBlue);
            for (int k : {1, 2}) {
                EXPECT_EQ(PageCell(k).substr(0, kTag.size()), kTag);
                EXPECT_EQ(PageAttr(k, 0), tag) << k;
                EXPECT_EQ(PageAttr(k, 3), whole ? tag : red) << k << whole;
            }
            EXPECT_EQ(PageCell(3).substr(0, 2), " F");
            EXPECT_EQ(PageAttr(3, 0), red);
            // The cursor on a tagged entry shows the bar colour over the whole cell.
            BigNav(kKeyDown, r, c);
            EXPECT_EQ(PageAttr(1, 0), kBar);
            EXPECT_EQ(PageAttr(1, 10), kBar);
            EXPECT_EQ(PageAttr(0, 3), red);  // the old cursor cell back in its colour
        }
    }
}

TEST_F(FilePageTest, ColourRulesOnTheScreenAndAltZ) {
    gSettings.fileDisplay = 2;
    LoadColourRulesFromText("EXE: BRI GRE\nATTR-R: MAG\n");
    DiskInfo* d = MakeDisk();
    d->root->files.reserve(3);
    AddFile(d->root, "A.TXT");
    AddFile(d->root, "B.EXE");
    AddFile(d->root, "C.DOC", 0, kAttrReadOnly);
    ListFiles({d->root}, ViewMode::kDirectory);
    OpenFileWindow(r, c);
    EXPECT_EQ(PageAttr(1), MakeAttr(kColourGreen + kColourBright, kColourBlue));
    EXPECT_EQ(PageAttr(2), MakeAttr(kColourMagenta, kColourBlue));
    gColours.fileColouringOff = true;
    DrawFilePage(r, c);
    EXPECT_EQ(PageAttr(1), kNormal);
    EXPECT_EQ(PageAttr(2), kNormal);
}

TEST_F(FilePageTest, EmptyListShowsNoFiles) {
    OpenNumbered(0);
    EXPECT_EQ(Screen(2, 1, 10), "No files! ");
    EXPECT_EQ(Pane().cursor, 0);
    for (KeyCode key : {kKeyDown, kKeyUp, kKeyEnd, kKeyPgDn, kKeyRight, kKeyLeft}) {
        EXPECT_EQ(BigNav(key, r, c), 0);
        EXPECT_EQ(r, 0);
        EXPECT_EQ(c, 0);
    }
    EXPECT_EQ(Screen(2, 1, 10), "No files! ");
    EXPECT_EQ(vt->AttrAt(2, 2), kNormal);  // no cursor
}

TEST_F(FilePageTest, ColumnLinesBetweenNames) {
    gSettings.linesBetweenNames = true;
    gSettings.fileDisplay = 3;
    OpenNumbered(25);
    EXPECT_EQ(vt->Text(1, 19, 1), "┬");
    EXPECT_EQ(vt->Text(2, 19, 1), "│");
    EXPECT_EQ(vt->Text(20, 38, 1), "│");
    EXPECT_EQ(vt->Text(21, 38, 1), "┴");
    EXPECT_EQ(Screen(2, 20, 5), " F019");  // the second column starts right of the line
}

TEST_F(FilePageTest, SmallFileWindowUnderTheTree) {
    gSettings.fileDisplay = 3;
    gTreeWindow.hooks.drawSmallFileWindow = DrawDirFiles;
    DiskInfo* d = MakeDisk();
    SubdirInfo* empty = AddDir(d->root, "EMPTY");
    SubdirInfo* unread = AddDir(d->root, "UNREAD");
    unread->filesRead = false;
    SubdirInfo* none = AddDir(d->root, "NONE");
    AddNumberedFiles(none, 2);
    for (FileEntry& e : none->files) e.flags[0] = 0;
    AddNumberedFiles(d->root, 20);
    d->root->files[0].flags[0] = 0;              // not matching: not shown
    d->root->files[2].flags[0] |= kFirstTagBit;  // tagged: in the tag colour
    MarkRecordDeleted(d->root->files[3]);        // deleted: not shown
    // 4 rows of 3 columns: the first twelve live matching entries in array order.
    ShowCurrentDirectory();
    EXPECT_EQ(Screen(17, 1, 57), " F001        .TXT   F006        .TXT   F010        .TXT  ");
    EXPECT_EQ(Screen(18, 1, 5), kTag + "F002");
    EXPECT_EQ(vt->AttrAt(18, 2), 0x1D);
    EXPECT_EQ(Screen(20, 1, 57), " F005        .TXT   F009        .TXT   F013        .TXT  ");
    EXPECT_EQ(vt->AttrAt(17, 2), kNormal);         // no cursor while the tree is active
    EXPECT_EQ(Screen(20, 67, 11), "      1,900");  // the live records' bytes

    gTree.psiCurrent = empty;
    ShowCurrentDirectory();
    EXPECT_EQ(Screen(17, 1, 20), "Dir Empty           ");
    EXPECT_EQ(Screen(18, 1, 20), std::string(20, ' '));
    gTree.psiCurrent = none;
    ShowCurrentDirectory();
    EXPECT_EQ(Screen(17, 1, 20), "No Files Match      ");
    gTree.psiCurrent = unread;
    ShowCurrentDirectory();
    EXPECT_EQ(Screen(17, 1, 20), "Dir Not Logged      ");

    // The split screen: pane 1's small window at column 41, 2 columns, with pane 1's match
    // and tag bits.
    gPanes.split = true;
    gPanes.current = 1;
    gTree.psiCurrent = d->root;
    DrawDirFiles();
    EXPECT_EQ(Screen(17, 41, 38), " F000        .TXT   F005        .TXT  ");
    EXPECT_EQ(vt->AttrAt(19, 42), kNormal);
}

}  // namespace
