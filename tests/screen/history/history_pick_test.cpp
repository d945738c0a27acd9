#include <optional>
#include <string>
#include <vector>

#include "screen/editor/ui_test_fixture.h"
#include "screen/history_pick.h"
#include "screen/key_codes.h"

namespace {

class HistoryPickTest : public UiTest {
  protected:
    // Entries "e<n-1>" (oldest) ... "e0" (newest) in the filespec list.
    static void Fill(int n) {
        for (int i = n - 1; i >= 0; --i) AddHistory(kHistFilespec, "e" + std::to_string(i));
    }
    std::optional<std::string> Pick(std::initializer_list<int> keys) {
        auto it = keys.begin();
        const int opening = *it++;
        for (; it != keys.end(); ++it) Keys({*it});
        return PickHistory(20, kHistFilespec, opening);
    }
};

TEST_F(HistoryPickTest, Geometry) {
    struct Case {
        int column, cls, lines;
        PickGeometry expected;
    };
    const Case cases[] = {
        {20, kHistFilespec, 25, {3, 18, 17, 51}},
        {40, kHistFilespec, 25, {3, 27, 17, 51}},  // moved left to stay inside column 79
        {0, kHistAttributes, 25, {3, 0, 17, 9}},
        {30, kHistExecute, 25, {5, 0, 17, 78}},
        {20, kHistFilespec, 34, {3, 18, 26, 51}},
        {20, kHistFilespec, 43, {5, 18, 33, 51}},  // at most 32 entries and the empty slot
        {20, kHistFilespec, 60, {22, 18, 33, 51}},
    };
    for (const Case& c : cases) {
        const PickGeometry g = PickWindowGeometry(c.column, c.cls, c.lines);
        EXPECT_EQ(g.top, c.expected.top) << c.column << "/" << c.cls << "/" << c.lines;
        EXPECT_EQ(g.left, c.expected.left) << c.column << "/" << c.cls << "/" << c.lines;
        EXPECT_EQ(g.entryRows, c.expected.entryRows);
        EXPECT_EQ(g.entryWidth, c.expected.entryWidth);
        // The bottom border stays above the command area.
        if (c.cls != kHistExecute) {
            EXPECT_EQ(g.top + g.entryRows + 1, c.lines - 4);
        }
    }
}

TEST_F(HistoryPickTest, WindowShowsEntriesBottomUp) {
    Fill(3);
    ToggleHistoryLock(kHistFilespec, 1);
    WriteText(10, 0, "background", 0x07);
    bool looked = false;
    WhenIdle([&] {
        looked = true;
        EXPECT_EQ(vt->Text(3, 18, 3), "┌──");
        EXPECT_EQ(vt->Text(3, 68, 3), "──┐");
        EXPECT_EQ(vt->Text(21, 18, 2), "└─");
        EXPECT_EQ(vt->Text(21, 70, 1), "┘");
        EXPECT_EQ(vt->Text(12, 18, 1), "│");
        EXPECT_EQ(vt->Text(12, 70, 1), "│");
        EXPECT_EQ(vt->AttrAt(3, 18), kPickFrameAttr);
        EXPECT_EQ(vt->Text(20, 19, 4), " e0 ");  // the newest at the bottom, selected
        EXPECT_EQ(vt->AttrAt(20, 19), gColours.barColour);
        EXPECT_EQ(vt->AttrAt(20, 69), gColours.barColour);
        EXPECT_EQ(vt->Text(19, 19, 4), "■e1 ");  // locked
        EXPECT_EQ(vt->AttrAt(19, 19), kPickEntryAttr);
        EXPECT_EQ(vt->Text(18, 19, 4), " e2 ");
        EXPECT_EQ(vt->Text(17, 19, 51), std::string(51, ' '));  // the empty slot
        EXPECT_EQ(vt->Text(10, 19, 51), std::string(51, ' '));
        Keys({kKeyEsc});
    });
    EXPECT_EQ(PickHistory(20, kHistFilespec, kKeyUp), std::nullopt);
    EXPECT_TRUE(looked);
    EXPECT_EQ(vt->Text(10, 0, 10), "background");
    EXPECT_EQ(vt->Text(3, 18, 1), " ");
    EXPECT_EQ(vt->CursorShape(), kCursorUnderline);
}

TEST_F(HistoryPickTest, LongTextsAreCutToTheWindow) {
    AddHistory(kHistAttributes, "+R-H+S-A+R-H");
    WhenIdle([&] {
        EXPECT_EQ(vt->Text(20, 1, 10), " +R-H+S-A│");
        Keys({kKeyEnter});
    });
    EXPECT_EQ(PickHistory(2, kHistAttributes, kKeyUp), "+R-H+S-A+R-H");

    // Cut by columns: a wide character that would straddle the window's edge is a blank.
    AddHistory(kHistAttributes, "+R日本語");
    AddHistory(kHistAttributes, "+R-日本語");
    WhenIdle([&] {
        EXPECT_EQ(vt->Text(20, 1, 10), " +R-日本 │");
        EXPECT_EQ(vt->CharAt(20, 9), U' ');
        EXPECT_EQ(vt->Text(19, 1, 10), " +R日本語│");
        EXPECT_EQ(vt->CharAt(19, 9), kWideTail);
        Keys({kKeyEsc});
    });
    PickHistory(2, kHistAttributes, kKeyUp);
}

TEST_F(HistoryPickTest, LinesMadeOnTheSpot) {
    // The drive list of the log prompt, list 22: 17 rows on 25 lines, the box at column 30.
    const std::vector<std::string> lines = {" C : ROOT        ", " D : データ        "};
    WhenIdle([&] {
        EXPECT_EQ(vt->Text(3, 30, 1), "┌");
        EXPECT_EQ(vt->Text(3, 64, 1), "┐");
        EXPECT_EQ(vt->Text(21, 30, 1), "└");
        EXPECT_EQ(vt->Text(20, 31, 8), "  C : RO");
        EXPECT_EQ(vt->AttrAt(20, 31), gColours.barColour);  // the first line, selected
        EXPECT_EQ(vt->Text(19, 31, 12), "  D : データ");
        EXPECT_EQ(vt->Text(18, 31, 33), std::string(33, ' '));  // the empty slot above
        Keys({kKeyUp, kKeyEnter});
    });
    EXPECT_EQ(PickFromLines(lines, kDriveListWidth, kDriveListFieldColumn, kKeyUp), lines[1]);
    EXPECT_EQ(vt->Text(3, 30, 1), " ");
    Keys({kKeyEnter});
    EXPECT_EQ(PickFromLines(lines, kDriveListWidth, kDriveListFieldColumn, kKeyDown), "");
    EXPECT_EQ(PickFromLines({}, kDriveListWidth, kDriveListFieldColumn, kKeyUp), std::nullopt);
}

TEST_F(HistoryPickTest, Keys) {
    struct Case {
        int entries;
        std::initializer_list<int> keys;  // the opening key first
        std::optional<std::string> expected;
    };
    const std::optional<std::string> none;
    const Case cases[] = {
        {3, {kKeyF3}, "e0"},
        {0, {kKeyF3}, none},
        {3, {kKeyUp, kKeyEnter}, "e0"},
        {3, {kKeyDown, kKeyEnter}, ""},  // the empty slot above the oldest
        {0, {kKeyUp, kKeyEnter}, ""},
        {3, {kKeyUp, kKeyUp, kKeyUp, kKeyEnter}, "e2"},
        {3, {kKeyUp, kKeyUp, kKeyUp, kKeyUp, kKeyUp, kKeyUp, kKeyEnter}, ""},
        {3, {kKeyDown, kKeyDown, kKeyDown, kKeyEnter}, "e1"},
        {3, {kKeyUp, kKeyDown, kKeyDown, kKeyEnter}, "e0"},
        {3, {kKeyUp, kKeyPgUp, kKeyEnter}, "e2"},
        {3, {kKeyUp, kKeyHome, kKeyEnter}, "e2"},
        {3, {kKeyDown, kKeyEnd, kKeyEnter}, "e0"},
        {3, {kKeyUp, kKeyEsc}, none},
        {3, {kKeyUp, 'x', kKeyF5, kKeyEnter}, "e0"},  // other keys are ignored
        // 30 entries in 17 rows: 16 entries and the empty slot per page.
        {30, {kKeyUp, kKeyPgUp, kKeyEnter}, "e16"},
        {30, {kKeyUp, kKeyPgUp, kKeyPgUp, kKeyEnter}, "e29"},
        {30, {kKeyDown, kKeyEnter}, ""},
        {30, {kKeyDown, kKeyDown, kKeyEnter}, "e29"},
        {30, {kKeyDown, kKeyPgDn, kKeyEnter}, "e14"},
        {30, {kKeyDown, kKeyPgDn, kKeyPgDn, kKeyEnter}, "e0"},
        {30, {kKeyDown, kKeyDown, kKeyPgDn, kKeyDown, kKeyEnter}, "e13"},  // scrolls
        {30, {kKeyUp, kKeyHome, kKeyEnter}, "e29"},
        {30, {kKeyDown, kKeyEnd, kKeyEnter}, "e0"},
    };
    for (const Case& c : cases) {
        ResetHistory();
        Fill(c.entries);
        auto it = c.keys.begin();
        const int opening = *it++;
        for (; it != c.keys.end(); ++it) Keys({*it});
        EXPECT_EQ(PickHistory(20, kHistFilespec, opening), c.expected)
            << c.entries << " entries, opened with " << opening << ", case " << (&c - cases);
        EXPECT_EQ(vt->PendingKeys(), 0u);
    }
}

TEST_F(HistoryPickTest, UpScrollsTowardsOlderEntries) {
    Fill(30);
    // Sixteen Ups reach the top row (e16); one more scrolls the list by one.
    for (int i = 0; i < 17; ++i) Keys({kKeyUp});
    Keys({kKeyEnter});
    EXPECT_EQ(PickHistory(20, kHistFilespec, kKeyUp), "e17");
}

TEST_F(HistoryPickTest, InsLocksAndDelDeletes) {
    Fill(3);
    // Lock the newest, delete the next, then try to delete the locked one (a beep).
    EXPECT_EQ(Pick({kKeyUp, kKeyIns, kKeyUp, kKeyDel, kKeyDown, kKeyDel, kKeyEnter}), "e0");
    const HistoryList& list = HistoryOf(kHistFilespec);
    ASSERT_EQ(list.count, 2);
    EXPECT_TRUE(list.entries[0].locked);
    EXPECT_EQ(list.entries[1].text, "e2");
    EXPECT_EQ(vt->BeepCount(), 1);
    // Ins again unlocks; Del on the empty slot does nothing.
    EXPECT_EQ(Pick({kKeyUp, kKeyIns, kKeyUp, kKeyUp, kKeyDel, kKeyEsc}), std::nullopt);
    EXPECT_FALSE(list.entries[0].locked);
    EXPECT_EQ(list.count, 2);
}

TEST_F(HistoryPickTest, A32ndLockIsRefusedSilently) {
    Fill(32);
    for (int i = 0; i < 31; ++i) ToggleHistoryLock(kHistFilespec, i);
    EXPECT_EQ(Pick({kKeyUp, kKeyHome, kKeyIns, kKeyEnter}), "e31");
    EXPECT_FALSE(HistoryOf(kHistFilespec).entries[31].locked);
    EXPECT_EQ(vt->BeepCount(), 0);
}

TEST_F(HistoryPickTest, DeleteOnTheLastPageKeepsTheWindowFull) {
    Fill(20);
    // The oldest page shows e4..e19 and the empty slot; deleting the oldest scrolls back.
    EXPECT_EQ(Pick({kKeyUp, kKeyHome, kKeyDel, kKeyEnter}), "");
    EXPECT_EQ(HistoryOf(kHistFilespec).count, 19);
    EXPECT_EQ(Pick({kKeyUp, kKeyHome, kKeyEnter}), "e18");
}

}  // namespace
