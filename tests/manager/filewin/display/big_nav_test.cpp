// Cursor movement: every navigation key across rows, columns and pages, at the first and the
// last entry, on an empty list and a single entry; what is redrawn; the index check.

#include "file_window_fixture.h"
#include "support/child_process.h"

namespace {

using BigNavTest = FileWindowTest;

// Sends navigation keys to BigNav over lists of numbered entries and checks where the cursor ends
// up and what the virtual screen shows. Each call updates r and c, the cursor's cell on the page,
// together with the pane's top and cursor, so later keys build on earlier ones. Format, screen
// height and window size are set before the list is opened, since they determine the page. The
// last tests force a position beyond the list, once with a hook that records the fault and once in
// a child process that ends.
constexpr uint8_t kNormal = kDefaultNormalColour;
constexpr uint8_t kBar = kDefaultBarColour;

// Top is the index of the first entry shown, and r and c count from 0 within the page. They
// satisfy cursor = top + c * rows + r: with 19 rows, {43, 99, 18, 2} gives 43 + 38 + 18 = 99.
struct Expect {
    int top, cursor, r, c;
};

// One run of keys on a freshly opened list, with the position expected after the last key. With
// 100 entries and a page of 57 the last possible top is 43. PgDn from entry 2 makes it the top and
// moves to the page's last cell, 2 + 56 = 58.
struct NavCase {
    const char* what;
    int format;
    int count;
    std::vector<KeyCode> keys;
    Expect expected;
};

// 25 lines: 19 rows; format 3 has 3 columns (page 57), formats 0 and 1 one (page 19).
const NavCase kCases[] = {
    {"home", 3, 40, {kKeyEnd, kKeyHome}, {0, 0, 0, 0}},
    {"down runs down the column", 3, 40, {kKeyDown, kKeySpace}, {0, 2, 2, 0}},
    {"down from the last row to the next column",
     3,
     40,
     std::vector<KeyCode>(19, kKeyDown),
     {0, 19, 0, 1}},
    {"down on the last entry stays", 3, 40, {kKeyEnd, kKeyDown}, {0, 39, 1, 2}},
    {"down on the last cell scrolls by one entry", 3, 100, {kKeyPgDn, kKeyDown}, {1, 57, 18, 2}},
    {"up from the first row to the previous column", 3, 40, {kKeyRight, kKeyUp}, {0, 18, 18, 0}},
    {"up in the first cell scrolls back by one",
     3,
     100,
     {kKeyEnd, kKeyPgUp, kKeyUp},
     {42, 42, 0, 0}},
    {"up in the first cell of the list stays", 3, 40, {kKeyUp}, {0, 0, 0, 0}},
    {"end within the page", 3, 40, {kKeyEnd}, {0, 39, 1, 2}},
    {"end beyond the page", 3, 100, {kKeyEnd}, {43, 99, 18, 2}},
    {"pgdn from the first cell keeps top", 3, 100, {kKeyPgDn}, {0, 56, 18, 2}},
    {"pgdn from inside makes the entry top",
     3,
     100,
     {kKeyDown, kKeyDown, kKeyPgDn},
     {2, 58, 18, 2}},
    {"pgdn top at most n - page", 3, 100, {kKeyEnd, kKeyUp, kKeyPgDn}, {43, 99, 18, 2}},
    {"pgdn on a short list to the last entry", 3, 40, {kKeyPgDn}, {0, 39, 1, 2}},
    {"pgdn on the last entry stays", 3, 40, {kKeyEnd, kKeyPgDn}, {0, 39, 1, 2}},
    {"pgup with r 0 goes back page - 1", 3, 200, {kKeyEnd, kKeyPgUp, kKeyPgUp}, {87, 87, 0, 0}},
    {"pgup goes back rows - 1 - r",
     3,
     200,
     {kKeyEnd, kKeyPgUp, kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyPgUp},
     {130, 130, 0, 0}},
    {"pgup not below 0", 3, 40, {kKeyEnd, kKeyPgUp}, {0, 0, 0, 0}},
    {"pgup at the first entry stays", 3, 40, {kKeyPgUp}, {0, 0, 0, 0}},
    {"right to the next column", 3, 40, {kKeyDown, kKeyRight}, {0, 20, 1, 1}},
    {"right clamped to the last entry",
     3,
     40,
     {kKeyDown, kKeyDown, kKeyRight, kKeyRight},
     {0, 39, 1, 2}},
    {"right from the last used column with nothing beyond",
     3,
     40,
     {kKeyEnd, kKeyRight},
     {0, 39, 1, 2}},
    {"right from the last column scrolls by rows",
     3,
     100,
     {kKeyDown, kKeyRight, kKeyRight, kKeyRight},
     {19, 58, 1, 2}},
    {"left to the previous column", 3, 40, {kKeyEnd, kKeyLeft}, {0, 20, 1, 1}},
    {"left from the first column scrolls back by rows",
     3,
     100,
     {kKeyEnd, kKeyLeft, kKeyLeft, kKeyLeft},
     {24, 42, 18, 0}},
    {"left at the start stays", 3, 40, {kKeyLeft}, {0, 0, 0, 0}},
    {"enter and other keys do not move", 3, 40, {kKeyDown, kKeyEnter, 'x'}, {0, 1, 1, 0}},
    // One column: Right and Left turn pages, keeping the row.
    {"one column: right turns a page", 0, 100, {kKeyDown, kKeyDown, kKeyRight}, {19, 21, 2, 0}},
    {"one column: right on the last page stays",
     1,
     100,
     {kKeyEnd, kKeyUp, kKeyRight},
     {81, 98, 17, 0}},
    {"one column: end beyond the page", 1, 30, {kKeyEnd, kKeyRight}, {11, 29, 18, 0}},
    {"one column: right clamps when the next page is short",
     1,
     30,
     {kKeyPgDn, kKeyRight},
     {19, 29, 10, 0}},
    {"one column: left turns back a page", 0, 100, {kKeyEnd, kKeyLeft}, {62, 80, 18, 0}},
    {"one column: left not below 0",
     0,
     100,
     {kKeyEnd, kKeyLeft, kKeyLeft, kKeyLeft, kKeyLeft, kKeyLeft},
     {0, 18, 18, 0}},
    {"one column: down past the last row scrolls",
     0,
     100,
     std::vector<KeyCode>(20, kKeyDown),
     {2, 20, 18, 0}},
    // A single entry: nothing moves.
    {"single entry",
     3,
     1,
     {kKeyDown, kKeyUp, kKeyEnd, kKeyPgDn, kKeyPgUp, kKeyRight, kKeyLeft, kKeyHome},
     {0, 0, 0, 0}},
    {"single entry one column", 0, 1, {kKeyDown, kKeyRight, kKeyEnd, kKeyPgDn}, {0, 0, 0, 0}},
};

TEST_F(BigNavTest, EveryKeyAcrossRowsColumnsAndPages) {
    for (const NavCase& k : kCases) {
        // The pane remembers its cursor and top, so each case starts with new disks and a new
        // screen.
        TearDownDisks();
        StartScreen(25);
        gSettings.fileDisplay = static_cast<uint16_t>(k.format);
        OpenNumbered(k.count);
        int cursor = 0;
        // Only the position after the last key is compared, but r and c carry over from key to
        // key.
        for (KeyCode key : k.keys) cursor = BigNav(key, r, c);
        EXPECT_EQ(Pane().top, k.expected.top) << k.what;
        EXPECT_EQ(cursor, k.expected.cursor) << k.what;
        EXPECT_EQ(Pane().cursor, k.expected.cursor) << k.what;
        EXPECT_EQ(r, k.expected.r) << k.what;
        EXPECT_EQ(c, k.expected.c) << k.what;
        // The bar is on the cursor's cell and the cell shows the cursor's entry.
        const PaneState& ps = Pane();
        // Convert the cell to screen coordinates. The text begins one column further right because
        // a cell starts with a blank.
        const int row = ps.topRow + r;
        const int column = ps.firstTextColumn + c * ps.columnWidth;
        EXPECT_EQ(vt->AttrAt(row, column + 1), kBar) << k.what;
        char name[8];
        // Entries are numbered from 0, so the name on the screen proves that the right entry was
        // drawn, not just that the bar is in the right place.
        std::snprintf(name, sizeof name, "F%03d", k.expected.cursor);
        EXPECT_EQ(Screen(row, column + 1, 4), name) << k.what;
        // Its details are in the statistics panel.
        EXPECT_EQ(Screen(19, 61, 12), std::string(name) + "    .TXT") << k.what;
    }
}

// A page here holds 8 * 2 = 16 entries. Eight Downs fill the first column and land on entry 8, at
// the head of the second; eight more reach entry 16, one past the page, so the list scrolls by
// one.
TEST_F(BigNavTest, FiftyLinesAndTheSmallWindow) {
    StartScreen(50);
    gSettings.fileDisplay = 2;
    Pane().smallWindow = true;  // 8 rows of 2 columns at row 38
    OpenNumbered(30);
    EXPECT_EQ(Pane().topRow, 38);
    for (int i = 0; i < 8; ++i) BigNav(kKeyDown, r, c);
    EXPECT_EQ(Pane().cursor, 8);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(c, 1);
    for (int i = 0; i < 8; ++i) BigNav(kKeyDown, r, c);
    EXPECT_EQ(Pane().top, 1);
    EXPECT_EQ(Screen(38, 1, 5), " F001");
    // The last cell is at row 38 + 7 = 45, and its column starts at 1 + 29 = 30.
    EXPECT_EQ(Screen(45, 30, 5), " F016");
    BigNav(kKeyEnd, r, c);
    // End puts the last entry in the last cell: 30 - 16 = 14.
    EXPECT_EQ(Pane().top, 14);
    EXPECT_EQ(Screen(45, 30, 5), " F029");
}

// A move within the page has to restore the old cell's own colour, while a scroll has to redraw
// every cell. The red rule makes a restored cell distinguishable from one in the normal colour.
TEST_F(BigNavTest, MovesRepaintTheOldCellAndScrollsRedrawThePage) {
    gSettings.fileDisplay = 3;
    LoadColourRulesFromText("TXT: RED\n");
    const uint8_t red = MakeAttr(kColourRed, kColourBlue);
    OpenNumbered(100);
    BigNav(kKeyDown, r, c);
    EXPECT_EQ(vt->AttrAt(2, 3), red);  // the old cell in its own colour
    EXPECT_EQ(vt->AttrAt(3, 3), kBar);
    // PgDn from entry 1 makes it the top and goes to 57; Down then scrolls by one, giving top 2
    // and cursor 58.
    BigNav(kKeyPgDn, r, c);
    BigNav(kKeyDown, r, c);
    EXPECT_EQ(Screen(2, 1, 5), " F002");
    EXPECT_EQ(Screen(20, 39, 5), " F058");
    EXPECT_EQ(vt->AttrAt(20, 40), kBar);
    // Entry 57 has moved up a row with the scroll and must have lost the bar.
    EXPECT_EQ(vt->AttrAt(19, 40), red);
    // Enter draws the page again (an entry renamed meanwhile shows its new name).
    FileEntry& e = *Pane().fileList.entries[2];
    SetEntryName(e.Owner(), e, "NEW.TXT");
    BigNav(kKeyEnter, r, c);
    EXPECT_EQ(Screen(2, 1, 5), " NEW ");
    EXPECT_EQ(vt->AttrAt(20, 40), kBar);
}

// The first and last entries have marks of their own at the ends of the track; between them the
// middle mark is placed in proportion. Each move must also put the track back where the old mark
// was.
TEST_F(BigNavTest, ScrollMarkFollowsTheCursor) {
    gSettings.fileDisplay = 0;
    OpenNumbered(100);
    // The settings hold code page 437 characters, while the virtual terminal stores Unicode.
    const char32_t top = Cp437ToUnicode(gScreen.scrollTop);
    const char32_t middle = Cp437ToUnicode(gScreen.scrollMiddle);
    const char32_t bottom = Cp437ToUnicode(gScreen.scrollBottom);
    const char32_t track = Cp437ToUnicode(gScreen.scrollTrack);
    EXPECT_EQ(vt->CharAt(2, 0), top);
    BigNav(kKeyRight, r, c);  // entry 19 of 0..99: row 2 + 19 * 100 / (9900 / 20) = 5
    EXPECT_EQ(vt->CharAt(2, 0), track);
    // The division is in whole numbers: 9900 / 20 = 495, and 1900 / 495 is cut to 3.
    EXPECT_EQ(vt->CharAt(5, 0), middle);
    BigNav(kKeyEnd, r, c);
    EXPECT_EQ(vt->CharAt(5, 0), track);
    EXPECT_EQ(vt->CharAt(20, 0), bottom);
}

TEST_F(BigNavTest, MoveCursorToAndReopening) {
    gSettings.fileDisplay = 3;
    OpenNumbered(100);
    MoveCursorTo(r, c, 70, 0);
    // Stepping forward scrolls only as far as needed: 70 - 56 = 14.
    EXPECT_EQ(Pane().top, 14);  // stepped forward as Down goes: the target on the last cell
    EXPECT_EQ(Pane().cursor, 70);
    EXPECT_EQ(r, 18);
    EXPECT_EQ(c, 2);
    EXPECT_EQ(vt->AttrAt(20, 40), kBar);
    // Re-opening restores the remembered cursor and top.
    vt->ClearCells();
    // The cells were blanked just before, so whatever appears now was drawn by the opening itself.
    OpenFileWindow(r, c);
    EXPECT_EQ(Pane().top, 14);
    EXPECT_EQ(Pane().cursor, 70);
    EXPECT_EQ(Screen(20, 39, 5), " F070");
    EXPECT_EQ(vt->AttrAt(20, 40), kBar);
    // A remembered cursor beyond a shorter list goes to the last entry.
    Pane().fileList.entries.resize(30);
    OpenFileWindow(r, c);
    // Thirty entries fit on one page of 57, so top falls back to 0. The last entry, 29, is 19 +
    // 10: row 10 of the second column.
    EXPECT_EQ(Pane().top, 0);
    EXPECT_EQ(Pane().cursor, 29);
    EXPECT_EQ(r, 10);
    EXPECT_EQ(c, 1);
    // Without a remembered cursor the window starts at the first entry.
    Pane().cursor = 0;
    // A top left over without a cursor must be dropped, or the first entry would be off the page.
    Pane().top = 5;
    OpenFileWindow(r, c);
    EXPECT_EQ(Pane().top, 0);
    EXPECT_EQ(vt->AttrAt(2, 2), kBar);
}

// A value of -1 means that the hook has not been called.
int gFaultPosition = -1, gFaultCount = -1;
void RecordFault(int position, int count) {
    gFaultPosition = position;
    gFaultCount = count;
}

// The position checked is top + r in this one-column format. Equal to the count, it is corrected
// quietly; greater, it is reported through the hook. kKeyNone runs the check without moving.
TEST_F(BigNavTest, CursorAtOrBeyondTheEnd) {
    // These globals outlive a test, so clear them first.
    gFaultPosition = gFaultCount = -1;
    gSettings.fileDisplay = 0;
    OpenNumbered(5);
    gFileWindow.hooks.cursorFault = RecordFault;
    // The cursor one past the last entry (the list shrank): it steps back one entry.
    Pane().top = 1;
    // The position is 1 + 4 = 5 in a list of 5, so r steps back to 3 and the cursor becomes 4.
    r = 4;
    EXPECT_EQ(BigNav(kKeyNone, r, c), 4);
    EXPECT_EQ(r, 3);
    EXPECT_EQ(gFaultPosition, -1);
    // Further beyond: a program fault.
    Pane().top = 3;
    // The position is 3 + 5 = 8. As the hook returns, BigNav goes on and settles on the last
    // entry, 4.
    r = 5;
    EXPECT_EQ(BigNav(kKeyNone, r, c), 4);
    EXPECT_EQ(gFaultPosition, 8);
    EXPECT_EQ(gFaultCount, 5);
    EXPECT_EQ(Pane().cursor, 4);
}

// No hook is set here, so the fault ends the process; running it in a child keeps the test program
// alive.
TEST_F(BigNavTest, CursorBeyondTheEndEndsTheProgramAfterAKey) {
    gSettings.fileDisplay = 0;
    OpenNumbered(5);
    Pane().top = 3;
    r = 5;
    ChildOutcome child = RunInChild([&] {
        // Counts how often the input ran dry, so that the message is checked only at the first
        // wait.
        int keys = 0;
        vt->SetOnEmpty([&](VirtualTerminal& t) {
            // The message waits on the bar rows for a key.
            if (keys++ == 0) {
                EXPECT_EQ(t.Text(gScreen.barRow2, 0, 28), "(BigNav() pos = 8 gFMax = 5)");
            }
            // A failed expectation in the child is not counted in the parent. Leaving with 99
            // turns it into an exit code that the check for 255 rejects.
            if (::testing::Test::HasFailure()) _exit(99);
            // The fault message waits for a key, and without one the child would never end.
            t.PushKeyCode(kKeyEnter);
        });
        BigNav(kKeyNone, r, c);
    });
    EXPECT_EQ(child.exitCode, 255) << child.output;
    // Finding the text at position 0 means that the output begins with it.
    EXPECT_EQ(child.output.rfind("Exception in module: .\\vpk at line: ", 0), 0u) << child.output;
    EXPECT_NE(child.output.find("\n(BigNav() pos = 8 gFMax = 5)\nVorlaPeak version [1.80] - "
                                "please contact: "),
              std::string::npos)
        << child.output;
}

}  // namespace
