// Date and time texts, file times and scroll marks.

#include <gtest/gtest.h>

#include "platform/virtual_terminal.h"
#include "screen/date_text.h"
#include "screen/screen.h"
#include "screen/scroll_marks.h"

namespace {

// Formats 0 to 2 cut the year to two digits and formats 3 to 5 repeat the same field orders with
// four. The first field is padded with a blank, the later ones with zeros. So 2005 under format 2
// leaves 5, which is written " 5" in " 5-01-02", while 2024 gives "24".
TEST(DateTextTest, EveryDateFormat) {
    LocalDateTime day{2024, 3, 7, 14, 5, 9};
    LocalDateTime old{1999, 12, 25, 0, 0, 0};
    struct Case {
        LocalDateTime when;
        int format;
        const char* want;
    } cases[] = {
        {day, 0, " 7-03-24"},
        {day, 1, " 3-07-24"},
        {day, 2, "24-03-07"},
        {day, 3, " 7-03-2024"},
        {day, 4, " 3-07-2024"},
        {day, 5, "2024-03-07"},
        {old, 0, "25-12-99"},
        {old, 1, "12-25-99"},
        {old, 2, "99-12-25"},
        {old, 5, "1999-12-25"},
        {LocalDateTime{2005, 1, 2}, 2, " 5-01-02"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatDateText(c.when, c.format), c.want) << c.want;
}

// The date format number also shapes the twelve-hour clock: 0 to 2 put a blank before am or pm, 3
// to 5 join it to the seconds. Hour 0 reads 12 am and hour 12 reads 12 pm. One-digit hours get a
// leading blank in both clocks.
TEST(DateTextTest, TimeOfDayAndTwelveHourRules) {
    struct Case {
        int hours, minutes, seconds, format;
        bool twelve;
        const char* want;
    } cases[] = {
        {14, 5, 9, 0, false, "14:05:09"},    {9, 5, 9, 0, false, " 9:05:09"},
        {14, 5, 9, 0, true, " 2:05:09 pm"},  {14, 5, 9, 3, true, " 2:05:09pm"},
        {0, 30, 0, 1, true, "12:30:00 am"},  {0, 30, 0, 5, true, "12:30:00am"},
        {12, 0, 0, 2, true, "12:00:00 pm"},  {11, 59, 59, 0, true, "11:59:59 am"},
        {23, 59, 59, 4, true, "11:59:59pm"}, {0, 0, 0, 0, false, " 0:00:00"},
    };
    for (const Case& c : cases) {
        LocalDateTime when{2024, 1, 1, c.hours, c.minutes, c.seconds};
        EXPECT_EQ(FormatTimeText(when, c.format, c.twelve), c.want) << c.want;
    }
}

TEST(DateTextTest, FileTimes) {
    // Packs a time the way DOS directory entries do: hours from bit 11, minutes from bit 5,
    // seconds halved in the low five bits. 14:05:08 becomes 14 << 11 | 5 << 5 | 4, or 0x70A4.
    // Halving drops an odd second, hence the even seconds below.
    auto packed = [](int h, int m, int s) { return uint16_t(h << 11 | m << 5 | s / 2); };
    // A file time has one more leading blank than the clock text for the same time, so a one-digit
    // hour follows two blanks.
    EXPECT_EQ(FormatFileTimeText(packed(14, 5, 8), false), " 14:05:08");
    EXPECT_EQ(FormatFileTimeText(packed(14, 5, 8), true), "  2:05:08 pm");
    EXPECT_EQ(FormatFileTimeText(packed(0, 0, 58), true), " 12:00:58 am");
    EXPECT_EQ(FormatFileTimeText(packed(9, 59, 0), false), "  9:59:00");
}

TEST(DateTextTest, CurrentTextsFollowTheSettings) {
    VirtualTerminal& vt = InstallVirtualTerminal(25);
    ResetScreenState();
    vt.SetNow(LocalDateTime{2023, 11, 30, 18, 45, 1});
    SetDateFormat(4);
    SetTwelveHourClock(true);
    // Format 4 puts the month first with a four-digit year and joins pm to the clock time. The
    // file time keeps its blank before pm under the same settings.
    EXPECT_EQ(CurrentDateText(), "11-30-2023");
    EXPECT_EQ(CurrentTimeText(), " 6:45:01pm");
    EXPECT_EQ(FileTimeText(uint16_t(18 << 11)), "  6:00:00 pm");
    ResetScreenState();
    RemoveTerminal();
}

// With p and n both 0 the mark is kTop, so an empty range needs no division. The variants differ
// near the end: 9 of 10 is still kMiddle on row 19 in the tree, but already kBottom in the file
// variant. There the last row is firstRow + extent - 1, here 2 + 10 - 1 = 11.
TEST(ScrollMarkTest, Positions) {
    using V = ScrollMarkVariant;
    using M = ScrollMarkChar;
    struct Case {
        V variant;
        int p, n, extent, firstRow, row;
        M mark;
    } cases[] = {
        // Tree: track rows 3..extent.
        {V::kTree, 0, 10, 20, 3, 3, M::kTop},
        {V::kTree, 10, 10, 20, 3, 20, M::kBottom},
        {V::kTree, 1, 10, 20, 3, 4, M::kMiddle},
        {V::kTree, 5, 10, 20, 3, 11, M::kMiddle},
        {V::kTree, 9, 10, 20, 3, 19, M::kMiddle},
        {V::kTree, 1, 100, 20, 3, 3, M::kMiddle},  // at least row 3
        {V::kTree, 0, 0, 20, 3, 3, M::kTop},
        // File: extent rows from the first row.
        {V::kFile, 0, 10, 10, 2, 2, M::kTop},
        {V::kFile, 10, 10, 10, 2, 11, M::kBottom},
        {V::kFile, 1, 10, 10, 2, 4, M::kMiddle},
        {V::kFile, 5, 10, 10, 2, 8, M::kMiddle},
        {V::kFile, 9, 10, 10, 2, 11, M::kBottom},  // reaches the last row
        {V::kFile, 0, 0, 10, 14, 14, M::kTop},
        {V::kFile, 3, 2, 10, 2, 11, M::kBottom},  // past the end counts as the end
    };
    for (const Case& c : cases) {
        ScrollMarkSpot spot = ScrollMarkPosition(c.variant, c.p, c.n, c.extent, c.firstRow);
        EXPECT_EQ(spot.row, c.row) << "p " << c.p << " n " << c.n;
        EXPECT_EQ(spot.mark, c.mark) << "p " << c.p << " n " << c.n;
    }
}

// Column 42 needs both leading flags of the tree call; with either one false the mark stays in
// column 2. For files, row 14 is taken just when the fourth argument is false and the fifth true,
// otherwise the first row is 2.
TEST(ScrollMarkTest, Places) {
    EXPECT_EQ(TreeScrollMarkPlace(false, true, 0x70, 0).column, 2);
    EXPECT_EQ(TreeScrollMarkPlace(true, true, 0x70, 0).column, 42);
    EXPECT_EQ(TreeScrollMarkPlace(true, false, 0x70, 1).column, 2);
    EXPECT_EQ(FileScrollMarkPlace(true, true, 3, false, false, 14, 0x1B, 1).column, 40);
    EXPECT_EQ(FileScrollMarkPlace(true, true, 4, false, false, 14, 0x1B, 1).column, 0);
    EXPECT_EQ(FileScrollMarkPlace(false, false, 3, false, true, 14, 0x1B, 0).firstRow, 14);
    EXPECT_EQ(FileScrollMarkPlace(false, false, 3, true, true, 14, 0x1B, 0).firstRow, 2);
    EXPECT_EQ(FileScrollMarkPlace(false, false, 3, false, false, 14, 0x1B, 0).firstRow, 2);
}

TEST(ScrollMarkTest, DrawingReplacesThePreviousMarkOfThePane) {
    VirtualTerminal& vt = InstallVirtualTerminal(25);
    ResetScreenState();
    InitScreen(25);
    // The order is track, top mark, middle mark, bottom mark, given as code page 437 bytes; the
    // terminal reports them as the Unicode characters expected below.
    SetScrollBarChars(0xB3, 0x12, 0x19, 0x18);
    // Puts a '2' at row 0, column 2, where a wrongly assumed earlier mark on row 0 would be erased
    // and so show up.
    WriteText(0, 0, "0123", 0x07);
    // Rows 3 to 20 get the track character; the bound 21 is not a track row itself.
    DrawScrollTrack(3, 2, 21, 0x70);
    EXPECT_EQ(vt.CharAt(2, 2), U' ');
    EXPECT_EQ(vt.CharAt(3, 2), U'│');
    EXPECT_EQ(vt.CharAt(20, 2), U'│');
    EXPECT_EQ(vt.CharAt(21, 2), U' ');

    ScrollMarkPlace left = TreeScrollMarkPlace(false, true, 0x70, 0);
    DrawScrollMark(ScrollMarkVariant::kTree, 0, 10, 20, left);
    EXPECT_EQ(vt.CharAt(3, 2), U'↕');
    EXPECT_EQ(vt.AttrAt(3, 2), 0x70);
    EXPECT_EQ(vt.CharAt(0, 2), U'2');  // no earlier mark: row 0 untouched
    // The new mark first turns the remembered row 3 back into track, then lands on row 11, as the
    // position table gives for 5 of 10.
    DrawScrollMark(ScrollMarkVariant::kTree, 5, 10, 20, left);
    EXPECT_EQ(vt.CharAt(3, 2), U'│');
    EXPECT_EQ(vt.CharAt(11, 2), U'↓');
    DrawScrollMark(ScrollMarkVariant::kTree, 10, 10, 20, left);
    EXPECT_EQ(vt.CharAt(11, 2), U'│');
    EXPECT_EQ(vt.CharAt(20, 2), U'↑');

    // The other pane and the file variant keep rows of their own.
    ScrollMarkPlace right = TreeScrollMarkPlace(true, true, 0x70, 1);
    DrawScrollMark(ScrollMarkVariant::kTree, 0, 4, 20, right);
    EXPECT_EQ(vt.CharAt(3, 42), U'↕');
    EXPECT_EQ(vt.CharAt(20, 2), U'↑');
    // No track is drawn for the file variant, so the shaded track character found later on row 4
    // can come only from replacing the mark there. It is the character set here, not the line used
    // before.
    SetScrollBarChars(0xB0, 0xB2, 0xB2, 0xB2);
    ScrollMarkPlace file = FileScrollMarkPlace(false, false, 3, false, false, 14, 0x1B, 0);
    DrawScrollMark(ScrollMarkVariant::kFile, 1, 10, 10, file);
    EXPECT_EQ(vt.CharAt(4, 0), U'▓');
    EXPECT_EQ(vt.AttrAt(4, 0), 0x1B);
    DrawScrollMark(ScrollMarkVariant::kFile, 0, 10, 10, file);
    EXPECT_EQ(vt.CharAt(4, 0), U'░');
    EXPECT_EQ(vt.CharAt(2, 0), U'▓');
    RemoveTerminal();
}

}  // namespace
