// F8 in the file window: both panes start alike, and joining keeps the active pane's view.

#include "file_window_fixture.h"

namespace {

using FileSplitTest = FileWindowTest;

constexpr uint8_t kBar = kDefaultBarColour;

TEST_F(FileSplitTest, SplittingCopiesTheListBitsAndCounters) {
    gSettings.fileDisplay = 3;
    DiskInfo* d = MakeDisk();
    AddNumberedFiles(d->root, 30);
    SetRecordTag(d->root->files[4], 0, true, nullptr);
    // A record the list does not show, tagged only in pane 1.
    CountRecordOut(d->root->files[29]);
    d->root->files[29].flags[0] = 0;
    d->root->files[29].flags[1] = kMatchBit | kFirstTagBit;
    CountRecordIn(d->root->files[29]);
    ListFiles({d->root}, ViewMode::kDirectory);
    Pane().fileList.entries.pop_back();
    OpenFileWindow(r, c);
    BigNav(kKeyDown, r, c);

    ToggleFileSplit(r, c);
    ASSERT_TRUE(gPanes.split);
    EXPECT_EQ(gPanes.current, 0);
    const PaneState& first = gPanes.pane[0];
    const PaneState& second = gPanes.pane[1];
    EXPECT_EQ(second.viewMode, ViewMode::kDirectory);
    EXPECT_EQ(second.fileList.entries.size(), 29u);
    EXPECT_TRUE(second.fileWindowOpen);
    for (const FileEntry& e : d->root->files) EXPECT_EQ(e.flags[1], e.flags[0]);
    EXPECT_EQ(d->root->Tag(1).count, 1u);
    EXPECT_EQ(d->root->Match(1).count, d->root->Match(0).count);
    EXPECT_EQ(d->tag[1].count, 1u);
    EXPECT_EQ(second.fileList.tag[1].count, 1u);
    // Both panes drawn in the 38-column format: two columns each; the cursor only in pane 0.
    EXPECT_EQ(first.columns, 2);
    EXPECT_EQ(second.columns, 2);
    EXPECT_EQ(second.firstTextColumn, 41);
    EXPECT_EQ(Screen(2, 41, 5), " F000");
    EXPECT_EQ(Screen(6, 41, 5), kTag + "F004");
    EXPECT_EQ(Screen(2, 60, 5), " F019");
    EXPECT_EQ(vt->AttrAt(3, 43), kDefaultNormalColour);
    EXPECT_EQ(vt->AttrAt(3, 3), kBar);
    EXPECT_EQ(first.cursor, 1);
    EXPECT_EQ(Screen(2, 39, 2), "││");  // the middle frame lines
}

TEST_F(FileSplitTest, JoiningFromPaneOneKeepsItsView) {
    gSettings.fileDisplay = 2;
    DiskInfo* d = MakeDisk();
    AddNumberedFiles(d->root, 30);
    ListFiles({d->root}, ViewMode::kDirectory);
    OpenFileWindow(r, c);
    ToggleFileSplit(r, c);
    // Pane 1 narrows its own selection and moves its cursor.
    gPanes.current = 1;
    for (int i = 0; i < 10; ++i) {
        FileEntry& e = d->root->files[i];
        CountRecordOut(e);
        e.flags[1] = 0;
        CountRecordIn(e);
    }
    SetRecordTag(d->root->files[12], 1, true, nullptr);
    BuildDirFileList(false);
    OpenFileWindow(r, c);
    MoveCursorTo(r, c, 5, 0);
    EXPECT_EQ(Screen(7, 41, 5), " F015");

    ToggleFileSplit(r, c);
    EXPECT_FALSE(gPanes.split);
    EXPECT_EQ(gPanes.current, 0);
    const PaneState& ps = gPanes.pane[0];
    EXPECT_EQ(ps.fileList.entries.size(), 20u);
    EXPECT_EQ(ps.cursor, 5);
    EXPECT_EQ(ps.columns, 2);
    EXPECT_EQ(ps.leftColumn, 0);
    EXPECT_EQ(ps.fileList.tag[0].count, 1u);
    for (const FileEntry& e : d->root->files) EXPECT_EQ(e.flags[0], e.flags[1]);
    EXPECT_EQ(d->root->Match(0).count, 20u);
    EXPECT_EQ(d->root->Tag(0).count, 1u);
    EXPECT_FALSE(gPanes.pane[1].fileWindowOpen);
    // The full-width window: entry 15 at row 7, entry 12 tagged, the panel back.
    EXPECT_EQ(Screen(7, 1, 5), " F015");
    EXPECT_EQ(vt->AttrAt(7, 2), kBar);
    EXPECT_EQ(Screen(4, 1, 5), kTag + "F012");
    EXPECT_EQ(Screen(13, 67, 11), "         20");
}

TEST_F(FileSplitTest, GlobalListsTakeTheGlobalColour) {
    DiskInfo* d = MakeDisk();
    AddNumberedFiles(d->root, 3);
    ListFiles({d->root}, ViewMode::kShowall);
    OpenFileWindow(r, c);
    EXPECT_EQ(gColours.hotColour, kDefaultGlobalColour);
    EXPECT_EQ(vt->AttrAt(10, 76), kDefaultGlobalColour);  // the statistics values
    EXPECT_EQ(vt->AttrAt(3, 2), kDefaultGlobalColour);
}

}  // namespace
