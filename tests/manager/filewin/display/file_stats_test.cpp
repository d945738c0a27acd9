// The file values of the statistics panel for each view, the slack space, the details of the
// highlighted entry and Autoview.

#include "file_window_fixture.h"

namespace {

using FileStatsTest = FileWindowTest;

// Pads the text on the left to the panel's 11-column value field, so "4,000" becomes six blanks
// and five characters. The argument must not exceed 11 characters, because the pad length is an
// unsigned difference.
std::string Number(const std::string& digits) {
    return std::string(11 - digits.size(), ' ') + digits;
}

TEST_F(FileStatsTest, DirectoryViewValues) {
    DiskInfo* d = MakeDisk();
    d->volumeLabel = "SYSTEM";
    d->freeBytes = 1234567890;
    SubdirInfo* sub = AddDir(d->root, "SUB");
    AddNumberedFiles(sub, 3);
    AddNumberedFiles(d->root, 4, 1000);
    // The record leaves the counters under its old flags and comes back under the new ones.
    // Changing the flags without this pair would leave the match totals out of step with the
    // records.
    CountRecordOut(d->root->files[0]);
    d->root->files[0].flags[0] = 0;  // not matching in pane 0
    CountRecordIn(d->root->files[0]);
    SetRecordTag(d->root->files[1], 0, true, nullptr);
    gPanes.pane[0].fileSpecDisplay = "*.TXT";
    ListFiles({d->root}, ViewMode::kDirectory);
    ShowFileStats();
    EXPECT_EQ(Screen(8, 59, 19), "DIRECTORY Stats    ");
    EXPECT_EQ(Screen(2, 65, 14), "*.TXT         ");
    EXPECT_EQ(Screen(4, 65, 13), "C:SYSTEM     ");
    EXPECT_EQ(Screen(6, 65, 13), "1,234,567,890");
    // Rows 10 and 11 take in the root's four files, rows 13 and 14 the three that still match, and
    // rows 16 and 17 the tagged one. The three files in SUB must not appear in any of them.
    EXPECT_EQ(Screen(10, 67, 11), Number("4"));
    EXPECT_EQ(Screen(11, 67, 11), Number("4,000"));
    EXPECT_EQ(Screen(13, 67, 11), Number("3"));
    EXPECT_EQ(Screen(14, 67, 11), Number("3,000"));
    EXPECT_EQ(Screen(16, 67, 11), Number("1"));
    EXPECT_EQ(Screen(17, 67, 11), Number("1,000"));
    EXPECT_EQ(vt->AttrAt(10, 70), gColours.hotColour);
    // The inverted filespec in the highlight colour; the tagged-only mark.
    gFilespec.invert = true;
    gPanes.pane[0].taggedOnly = true;
    ShowFileStats();
    EXPECT_EQ(vt->AttrAt(2, 65), gColours.hotColour);
    EXPECT_EQ(Screen(8, 77, 1), kTag);
    // Nothing in the split screen.
    gPanes.split = true;
    // Wipes what the earlier calls drew, so that the blank title row below can only mean that the
    // split-screen call drew nothing there.
    vt->ClearCells();
    gScreen = ScreenState();
    ShowFileStats();
    EXPECT_EQ(Screen(8, 59, 19), std::string(19, ' '));
}

TEST_F(FileStatsTest, BranchShowallAndGlobalTotals) {
    DiskInfo* c = MakeDisk('C');
    SubdirInfo* a = AddDir(c->root, "A");
    SubdirInfo* b = AddDir(a, "B");
    SubdirInfo* other = AddDir(c->root, "OTHER");
    // File sizes differ by powers of ten, so each byte total shows which directories went into it:
    // 2 x 10 + 3 x 100 = 320 for the branch, 5 x 1000 more gives 5,320 for the drive, and 7 x
    // 10000 from E: gives 75,320.
    AddNumberedFiles(a, 2, 10);
    AddNumberedFiles(b, 3, 100);
    AddNumberedFiles(other, 5, 1000);
    SetRecordTag(b->files[0], 0, true, nullptr);
    DiskInfo* e = MakeDisk('E');
    AddNumberedFiles(e->root, 7, 10000);
    SetRecordTag(e->root->files[0], 0, true, nullptr);
    c->freeBytes = 5000;
    gTree.psiCurrent = a;

    struct Case {
        ViewMode view;
        const char* title;
        const char *files, *bytes, *tagged, *taggedBytes;
    };
    for (const Case& k : {
             Case{ViewMode::kBranch, "BRANCH Statistics ", "5", "320", "1", "100"},
             Case{ViewMode::kShowall, "SHOWALL Statistics", "10", "5,320", "1", "100"},
             Case{ViewMode::kGlobal, "GLOBAL Statistics ", "17", "75,320", "2", "10,100"},
         }) {
        // The same two directories are listed for every view, yet the expected totals grow from 5
        // to 17 files. The values must therefore come from the counters of the branch, the drive
        // or all drives, not from the list's length.
        ListFiles({a, b}, k.view);
        ShowFileStats();
        EXPECT_EQ(Screen(8, 59, 18), k.title);
        EXPECT_EQ(Screen(10, 67, 11), Number(k.files)) << k.title;
        EXPECT_EQ(Screen(11, 67, 11), Number(k.bytes)) << k.title;
        EXPECT_EQ(Screen(13, 67, 11), Number(k.files)) << k.title;
        EXPECT_EQ(Screen(16, 67, 11), Number(k.tagged)) << k.title;
        EXPECT_EQ(Screen(17, 67, 11), Number(k.taggedBytes)) << k.title;
        EXPECT_EQ(Screen(4, 65, 2), "C:");
        EXPECT_EQ(Screen(6, 65, 13), "        5,000");
    }
}

// Slack is what the files' clusters hold beyond their sizes; the host file system's used
// space (of which the drive may be one directory) plays no part.
TEST_F(FileStatsTest, SlackSpaceAfterAFullLog) {
    DiskInfo* d = MakeDisk();
    AddNumberedFiles(d->root, 2, 1000);
    d->usedBytes = 500000000000ULL;
    // Slack is 10000 allocated less 2 x 1000 bytes of file sizes, which is 8000. The huge used
    // figure above would show up at once if it entered the sum.
    d->allocatedBytes = 10000;
    d->slackSpace = 1;  // logged with the full-disk method, not yet computed
    ListFiles({d->root}, ViewMode::kDirectory);
    ShowFileStats();
    EXPECT_EQ(d->slackSpace, 8000u);
    ShowFileStats();  // computed once
    EXPECT_EQ(d->slackSpace, 8000u);
    d->slackSpace = 1;
    // 1500 less 2000 would be negative, so the result has to stop at zero instead of wrapping
    // round.
    d->allocatedBytes = 1500;  // sparse files: less allocated than their sizes
    ComputeSlackSpace(d);
    EXPECT_EQ(d->slackSpace, 0u);
    d->slackSpace = 0;  // none known stays none
    // Computing here would give 97999; the zero that remains shows that only the marker value 1
    // starts the computation.
    d->allocatedBytes = 99999;
    ComputeSlackSpace(d);
    EXPECT_EQ(d->slackSpace, 0u);
}

TEST_F(FileStatsTest, DetailsOfTheHighlightedEntry) {
    for (int lines : {25, 50}) {
        TearDownDisks();
        StartScreen(lines);
        gSettings.twelveHourClock = true;
        DiskInfo* d = MakeDisk();
        d->root->files.reserve(2);
        AddFile(d->root, "CONFIG.SYS", 1234567, kAttrReadOnly | kAttrHidden, RecordDate(95, 12, 1),
                PackedTime(15, 4));
        AddFile(d->root, "a rather long name.document", 5);
        ListFiles({d->root}, ViewMode::kDirectory);
        OpenFileWindow(r, c);
        EXPECT_EQ(Screen(19, 61, 17), "CONFIG  .SYS     ");
        EXPECT_EQ(Screen(20, 67, 11), "  1,234,567");
        // The taller screen has room for attributes, date and time below the size. At 25 lines row
        // 21 must stay free of them.
        if (lines > 25) {
            EXPECT_EQ(Screen(21, 61, 10), "Attributes");
            EXPECT_EQ(Screen(21, 73, 4), "r..h");
            EXPECT_EQ(Screen(22, 61, 4), "Date");
            EXPECT_EQ(Screen(22, 67, 11), "   12-01-95");
            EXPECT_EQ(Screen(23, 61, 4), "Time");
            EXPECT_EQ(Screen(23, 67, 11), "    3:04 pm");
        } else {
            EXPECT_EQ(Screen(21, 61, 10), std::string(10, ' '));
        }
        BigNav(kKeyDown, r, c);
        // The field is 17 columns wide: 16 characters of the name and the cut mark. A short name
        // is instead split, with its base padded to 8 columns before the dot.
        EXPECT_EQ(Screen(19, 61, 17), "a rather long na" + kCut);
        EXPECT_EQ(Screen(20, 67, 11), "          5");
    }
}

TEST_F(FileStatsTest, GlobalListTitleRowInEachPane) {
    DiskInfo* d = MakeDisk();
    SubdirInfo* deep = AddDir(AddDir(AddDir(d->root, "PROJECTS"), "a directory with a long name"),
                              "and yet another level below it");
    // The title row takes its path from the highlighted entry, so the deep directory needs at
    // least one file to be listed.
    AddNumberedFiles(deep, 1);
    gPanes.split = true;
    gPanes.current = 1;
    ListFiles({deep}, ViewMode::kGlobal, 1);
    OpenFileWindow(r, c);
    // 39 columns from column 41: the first 18 characters, "..." and the end.
    EXPECT_EQ(Screen(0, 41, 39), "C:\\PROJECTS\\a dire...her level below it");
    EXPECT_EQ(vt->AttrAt(0, 41), kDefaultFramesColour);
}

const FileEntry* gViewed = nullptr;
int gViewCount = 0;
// Stands in for the viewer and draws nothing. It keeps the entry's pointer without owning it, so
// the test can check that the very record under the cursor was passed.
void RecordView(const FileEntry* entry) {
    gViewed = entry;
    ++gViewCount;
}

TEST_F(FileStatsTest, AutoviewListAndBack) {
    gSettings.fileDisplay = 3;
    gFileWindow.hooks.showInAutoview = RecordView;
    OpenNumbered(100);
    // Entry 30 is still on the first page of the three-column format, which holds 3 x 19 = 57
    // entries, but lies beyond the 19 that fit in the Autoview list.
    MoveCursorTo(r, c, 30, 0);
    ToggleAutoview(r, c);
    // Refers to the live pane state, so the checks after each later call read the updated values.
    const PaneState& ps = Pane();
    EXPECT_EQ(ps.viewMode, ViewMode::kAutoview);
    EXPECT_EQ(ps.columns, 1);
    EXPECT_EQ(ps.cellWidth, 14);
    EXPECT_EQ(ps.entriesPerPage, 19);
    EXPECT_EQ(ps.cursor, 30);
    EXPECT_EQ(ps.top, 12);  // scrolled so that the cursor is on the page
    // Row 20 is the last of the page: 2 + (30 - 12). The 14-column cell ends just before the
    // dividing line at column 15.
    EXPECT_EQ(Screen(20, 1, 14), " F030     .TXT");
    EXPECT_EQ(vt->AttrAt(20, 1), kDefaultBarColour);
    EXPECT_EQ(Screen(1, 15, 1), "┬");
    EXPECT_EQ(Screen(10, 15, 1), "│");
    EXPECT_EQ(Screen(21, 15, 1), "┴");
    // The three-column page had names in this area, so the blanks show that switching to Autoview
    // cleared it.
    EXPECT_EQ(Screen(10, 16, 10), std::string(10, ' '));
    EXPECT_EQ(gViewed, Pane().fileList.entries[30]);
    // Every move shows the new entry in the viewer.
    BigNav(kKeyDown, r, c);
    EXPECT_EQ(gViewed, Pane().fileList.entries[31]);
    // Leaving restores the view, format and geometry with the cursor on its entry.
    ToggleAutoview(r, c);
    EXPECT_EQ(ps.viewMode, ViewMode::kDirectory);
    EXPECT_EQ(ps.columns, 3);
    EXPECT_EQ(ps.cursor, 31);
    EXPECT_EQ(CurrentFileFormat(), 3);
    const int rows = 19;
    // Entries run down the columns, so the place on the page is split into row k % 19 and column k
    // / 19, each column 19 wide. With top at 0, entry 31 would be at row 14, column 20. Deriving
    // it from top keeps the check independent of how the page was scrolled.
    const int k = ps.cursor - ps.top;
    EXPECT_EQ(Screen(2 + k % rows, 1 + k / rows * 19, 5), " F031");
    EXPECT_EQ(vt->AttrAt(2 + k % rows, 2 + k / rows * 19), kDefaultBarColour);
}

}  // namespace
