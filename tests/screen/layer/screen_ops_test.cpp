// The screen operations on the virtual screen: cells, attributes, copies, geometry, cursor.

#include <gtest/gtest.h>

#include "platform/virtual_terminal.h"
#include "screen/screen.h"

namespace {

// Checks through vt_ see what reached the display, while those through gScreen.ShadowScreen see
// the layer's own copy. Several tests make the two differ on purpose to show which way a call
// copies.
class ScreenOpsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        vt_ = &InstallVirtualTerminal(25);
        ResetScreenState();
        InitScreen(25);
    }
    void TearDown() override { RemoveTerminal(); }

    VirtualTerminal* vt_ = nullptr;
};

TEST_F(ScreenOpsTest, WriteTextTakesSystemBytesAndUtf8Names) {
    // These are code page 437 bytes, one per cell: 0xDA, 0xC4 and 0xBF draw a box top, and 0x18
    // and 0x19 show as arrows instead of acting as controls.
    WriteText(1, 0, "\xDA\xC4\xBF \xB3\xB0\xB1\xB2\x18\x19", 0x1B);
    EXPECT_EQ(vt_->Text(1, 0, 10), "┌─┐ │░▒▓↑↓");
    EXPECT_EQ(vt_->AttrAt(1, 0), 0x1B);
    EXPECT_EQ(vt_->AttrAt(1, 9), 0x1B);
    EXPECT_EQ(vt_->AttrAt(1, 10), 0x07);
    EXPECT_EQ(ReadScreenText(1, 0, 10), "\xDA\xC4\xBF \xB3\xB0\xB1\xB2\x18\x19");

    // The name has 11 characters but fills 12 cells, columns 5 to 16, because 文 takes columns 11
    // and 12. Counts and columns here are cells, not characters or bytes.
    WriteTextUtf8(2, 5, "Größe 文.txt", 0x1E);
    EXPECT_EQ(vt_->Text(2, 5, 12), "Größe 文.txt");
    EXPECT_EQ(vt_->CharAt(2, 11), U'文');  // a wide character in two cells
    EXPECT_EQ(vt_->CharAt(2, 12), kWideTail);
    EXPECT_EQ(vt_->CharAt(2, 13), U'.');
    EXPECT_EQ(ReadScreenTextUtf8(2, 5, 12), "Größe 文.txt");
    // Read back as system bytes, the wide character becomes a single '?' for its two cells.
    EXPECT_EQ(ReadScreenText(2, 5, 12),
              "Gr\x94\xE1"
              "e ?.txt");
    char dest[8];
    // The buffer needs room for the terminator as well as the characters read: here 3 plus 1.
    ReadScreenText(2, 5, dest, 3);
    EXPECT_STREQ(dest, "Gr\x94");

    uint8_t previous = SetTextAttr(0x4F);
    EXPECT_EQ(previous, 0x07);
    WriteTextCurrent(3, 0, "hi");
    EXPECT_EQ(vt_->AttrAt(3, 1), 0x4F);
}

TEST_F(ScreenOpsTest, WideCharactersStayWhole) {
    // Returns the raw cells, tail markers included, so half a wide character left behind would
    // show up.
    auto row = [&](int r, int from, int count) {
        std::u32string out;
        for (int c = from; c < from + count; ++c) out += vt_->CharAt(r, c);
        return out;
    };
    const std::u32string tail(1, kWideTail);
    // Writing over either half of a wide character leaves a blank in the other.
    WriteTextUtf8(4, 0, "日本語", 0x1E);
    // The three characters start in columns 0, 2 and 4. Writing on the tail in column 1 blanks
    // column 0; writing on the first half in column 4 blanks column 5.
    WriteText(4, 1, "a", 0x07);
    WriteText(4, 4, "b", 0x07);
    EXPECT_EQ(row(4, 0, 6), U" a" + std::u32string(U"本") + tail + U"b ");
    // The blank keeps the colour of the character it replaces.
    EXPECT_EQ(vt_->AttrAt(4, 0), 0x1E);
    FillCells(4, 3, 1, 'c', 0x07);
    EXPECT_EQ(row(4, 2, 2), U" c");
    WriteTextUtf8(5, 0, "文字", 0x1E);
    // The temporary vector lives until the end of the full expression, so its data pointer stays
    // valid during the call.
    WriteCellRun(5, 3, std::vector<Cell>{{U'-', 0x07}}.data(), 1);
    EXPECT_EQ(row(5, 0, 4), U"文" + tail + U" -");

    // A wide character does not start in the last column: a blank there, then the next row.
    WriteTextUtf8(6, 78, "a日b", 0x1E);
    EXPECT_EQ(row(6, 78, 2), U"a ");
    EXPECT_EQ(row(7, 0, 3), U"日" + tail + U"b");

    // Recolouring the first half recolours the character.
    RecolourCells(7, 0, 0x70, 1);
    EXPECT_EQ(vt_->AttrAt(7, 1), 0x70);

    // Combining marks stay with their character; controls show as U+FFFD.
    WriteTextUtf8(8, 0, "e\u0301x\x1b!", 0x07);
    EXPECT_EQ(vt_->Text(8, 0, 4), "e\u0301x\uFFFD!");
    EXPECT_EQ(vt_->CellAt(8, 0).marks[0], U'\u0301');
    EXPECT_EQ(ReadScreenTextUtf8(8, 0, 1), "e\u0301");
}

TEST_F(ScreenOpsTest, RunsContinueOnTheNextRowAndStopAtTheLastRow) {
    WriteText(0, 78, "abcd", 0x07);
    EXPECT_EQ(vt_->Text(0, 78, 2), "ab");
    EXPECT_EQ(vt_->Text(1, 0, 2), "cd");
    WriteText(24, 78, "wxyz", 0x07);
    EXPECT_EQ(vt_->Text(24, 78, 2), "wx");
    // The shadow has more rows than the 25 in use, so text running past row 24 would be seen here.
    EXPECT_EQ(gScreen.ShadowScreen[25][0].ch, U' ');
    WriteText(3, 80, "nothing", 0x07);  // outside the grid: ignored
    WriteText(-1, 0, "nothing", 0x07);
}

TEST_F(ScreenOpsTest, ClearFillAndRecolour) {
    WriteText(5, 0, std::string(80, 'x'), 0x07);
    WriteText(6, 0, std::string(80, 'x'), 0x07);
    // The corners are given as top, left, bottom, right, followed by the attribute.
    ClearBox(5, 10, 6, 19, 0x1B);
    EXPECT_EQ(vt_->CharAt(5, 9), U'x');
    EXPECT_EQ(vt_->CharAt(5, 10), U' ');
    EXPECT_EQ(vt_->CharAt(6, 19), U' ');  // both corners included
    EXPECT_EQ(vt_->AttrAt(6, 19), 0x1B);
    EXPECT_EQ(vt_->CharAt(6, 20), U'x');

    RecolourCells(5, 0, 0x70, 3);
    EXPECT_EQ(vt_->CharAt(5, 1), U'x');
    EXPECT_EQ(vt_->AttrAt(5, 1), 0x70);
    EXPECT_EQ(vt_->AttrAt(5, 3), 0x07);

    FillCells(7, 2, 5, 0xC4, 0x1E);
    EXPECT_EQ(vt_->Text(7, 1, 7), " ───── ");
    EXPECT_EQ(vt_->AttrAt(7, 6), 0x1E);
}

TEST_F(ScreenOpsTest, SaveAndRestore) {
    WriteText(0, 0, "top", 0x1B);
    WriteText(10, 0, "middle", 0x1E);
    WriteText(24, 0, "bottom", 0x70);
    SavedScreen whole = SaveScreen();
    SavedScreen band = SaveRows(10, 2);
    ClearBox(0, 0, 24, 79, 0x07);
    // Only rows 10 and 11 come back, so row 0 is still blank until the whole screen is restored. A
    // saved block is moved into the call and can be used once.
    RestoreRows(std::move(band), 10, 2);
    EXPECT_EQ(vt_->Text(10, 0, 6), "middle");
    EXPECT_EQ(vt_->Text(0, 0, 3), "   ");
    RestoreScreen(std::move(whole));
    EXPECT_EQ(vt_->Text(0, 0, 3), "top");
    EXPECT_EQ(vt_->AttrAt(24, 0), 0x70);

    // SaveScreen reads what the display holds (a clock cell written behind the layer's back).
    Cell clock{U'9', 0x1B};
    // Writing straight to the terminal leaves the shadow out of date. SaveScreen reads the display
    // into the shadow first, so both the shadow and the saved copy hold the '9'.
    vt_->WriteCells(0, 70, &clock, 1);
    SavedScreen again = SaveScreen();
    EXPECT_EQ(gScreen.ShadowScreen[0][70].ch, U'9');
    EXPECT_EQ(again->cells[70].ch, U'9');
}

TEST_F(ScreenOpsTest, PutCharAtCursorWraps) {
    SetCursorPos(3, 79);
    PutCharAtCursor('a', 0x07);
    EXPECT_EQ(vt_->CharAt(3, 79), U'a');
    EXPECT_EQ(gScreen.cursorRow, 4);
    EXPECT_EQ(gScreen.cursorCol, 0);
    // Row 59 is the last row of the shadow, so the cursor wraps to the top left corner from there,
    // not from the last visible line.
    SetCursorPos(59, 79);
    PutCharAtCursor('z', 0x07);
    EXPECT_EQ(gScreen.ShadowScreen[59][79].ch, U'z');
    EXPECT_EQ(gScreen.cursorRow, 0);
    EXPECT_EQ(gScreen.cursorCol, 0);
    PutCharAtCursor(0xFE, 0x1E);
    EXPECT_EQ(vt_->CharAt(0, 0), U'■');
    EXPECT_EQ(vt_->CursorCol(), 1);
}

TEST_F(ScreenOpsTest, LineCountsAndBarRows) {
    // The three bar rows are the last lines of the screen: 22 to 24 on 25 lines, 47 to 49 on 50.
    EXPECT_EQ(gScreen.lineCount, 25);
    EXPECT_EQ(gScreen.barRow1, 22);
    EXPECT_EQ(gScreen.barRow3, 24);
    // The return value is the previous line count, so a caller can restore it later.
    EXPECT_EQ(SetScreenLines(50), 25);
    EXPECT_EQ(gScreen.lineCount, 50);
    EXPECT_EQ(gScreen.barRow1, 47);
    EXPECT_EQ(gScreen.barRow2, 48);
    EXPECT_EQ(gScreen.barRow3, 49);
    // 50 rows of 80 cells at two bytes each make 8000.
    EXPECT_EQ(gScreen.screenByteCount, 8000);
    EXPECT_EQ(SetScreenLines(50), 50);  // the same count: nothing changes
    EXPECT_EQ(gScreen.lineCount, 50);
    // A terminal that cannot show 50 lines gets the largest count that fits.
    vt_->SetTerminalSize(40, 80);
    // The terminal now has 40 rows, so the request for 50 falls back to 34, and the bar rows
    // follow the count actually set.
    SetScreenLines(50);
    EXPECT_EQ(gScreen.lineCount, 34);
    EXPECT_EQ(gScreen.barRow3, 33);
}

TEST_F(ScreenOpsTest, ResetScreenRestoresTheStartState) {
    SetScreenLines(43);
    WriteText(30, 0, "text", 0x1E);
    SetCursorShape(kCursorBlock);
    EXPECT_EQ(vt_->CursorShape(), kCursorBlock);
    SetCursorPos(5, 5);
    ResetScreen();
    EXPECT_EQ(gScreen.lineCount, 25);
    EXPECT_EQ(vt_->CursorShape(), kCursorUnderline);
    EXPECT_EQ(vt_->CursorRow(), 0);
    EXPECT_EQ(vt_->CursorCol(), 0);
    for (int row = 0; row < 25; ++row) {
        EXPECT_EQ(vt_->RowText(row), std::string(80, ' ')) << row;
        EXPECT_EQ(vt_->AttrAt(row, 40), 0x07);
    }
}

TEST_F(ScreenOpsTest, WriteCellsAndReadCells) {
    WriteText(4, 0, "abc", 0x07);
    gScreen.ShadowScreen[4][1] = Cell{U'Z', 0x4E};  // changed behind the layer's back
    EXPECT_EQ(vt_->CharAt(4, 1), U'b');
    // Pushes three cells from the shadow to the display; until then the display still shows 'b'.
    WriteCells(4, 0, 3);
    EXPECT_EQ(vt_->CharAt(4, 1), U'Z');
    EXPECT_EQ(vt_->AttrAt(4, 1), 0x4E);
    Cell other{U'Q', 0x07};
    vt_->WriteCells(4, 2, &other, 1);
    // The opposite direction: the display's 'Q' is read into the shadow, next to the 'Z' sent out
    // before.
    ReadCells(4, 0, 3);
    EXPECT_EQ(ReadScreenText(4, 0, 3), "aZQ");
}

TEST_F(ScreenOpsTest, OnlyTheChangedRunIsSent) {
    vt_->ResetCounters();
    WriteText(8, 10, "hello", 0x07);
    // Only the five cells that changed are sent, not the whole row. The counter adds up, so
    // recolouring two more brings it to 7.
    EXPECT_EQ(vt_->CellsWritten(), 5);
    RecolourCells(8, 11, 0x1E, 2);
    EXPECT_EQ(vt_->CellsWritten(), 7);
}

TEST_F(ScreenOpsTest, SuspendAndResumeRepaint) {
    WriteText(2, 0, "kept", 0x1E);
    SuspendScreen();
    // This wipes the display but not the shadow, from which ResumeScreen repaints the text and its
    // colours.
    vt_->ClearCells();  // the child program drew over everything
    ResumeScreen();
    EXPECT_EQ(vt_->SuspendCount(), 1);
    EXPECT_EQ(vt_->ResumeCount(), 1);
    EXPECT_EQ(vt_->Text(2, 0, 4), "kept");
    EXPECT_EQ(vt_->AttrAt(2, 0), 0x1E);
}

}  // namespace
