#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "compare/colour_setup.h"
#include "compare/compare_display.h"
#include "compare/compare_engine.h"
#include "compare/compare_program_state.h"
#include "compare/compare_session.h"
#include "compare/help_pages.h"
#include "compare/marked_text.h"
#include "platform/fs.h"
#include "platform/virtual_terminal.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "support/temp_drive.h"

namespace {

// The colours of a fresh start without qdx.ini or VORPAK.INI.
constexpr uint8_t kFrame = 0x1B;
constexpr uint8_t kIdentical = 0x1E;
constexpr uint8_t kMatching = 0x4E;
constexpr uint8_t kDiffering = 0x47;
constexpr uint8_t kNumbers = 0x17;

class QdxDisplay : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("VPK_HOME", drives.Host('C', "home").c_str(), 1);
        ResetCompareProgramState();
        vt = &InstallVirtualTerminal(25);
        vt->SetTerminalSize(25, 80);
    }
    void TearDown() override {
        RemoveTerminal();
        unsetenv("VPK_HOME");
        ResetCompareProgramState();
    }

    // Compares two files with the given options and shows the display, running the keys
    // (the script's end gives Esc, which leaves).
    void Show(const std::string& one, const std::string& two, const std::string& keys = "",
              CompareOptions options = {}) {
        drives.MakeFile('C', "one.txt", one);
        drives.MakeFile('C', "two.txt", two);
        gCompare.options = options;
        gCompare.file1 = "C:\\one.txt";
        gCompare.file2 = "C:\\two.txt";
        std::string message;
        ASSERT_EQ(RunComparison(message), 0) << message;
        ASSERT_TRUE(OpenCompareScreen());
        vt->PushText(keys);
        ASSERT_EQ(RunCompareDisplay(message), 0);
    }
    void Keys(std::initializer_list<int> codes) { vt->PushKeyCodes(codes); }

    std::string Row(int row) const { return vt->RowText(row); }
    std::string Text(int row, int col, int count) const { return vt->Text(row, col, count); }

    TempDrives drives{"C"};
    VirtualTerminal* vt = nullptr;
};

int CharCount(const std::string& utf8) {
    int count = 0;
    for (unsigned char c : utf8) count += (c & 0xC0) != 0x80;
    return count;
}

std::string Numbered(int count, const char* prefix = "line ") {
    std::string text;
    for (int k = 1; k <= count; ++k) text += prefix + std::to_string(k) + "\n";
    return text;
}

TEST_F(QdxDisplay, SideBySideFrameRowsAndKeyBar) {
    Show("same\nleft\ncommon\n", "same\nright\nNEW\ncommon\n");
    EXPECT_EQ(Text(0, 0, 12), "┌C:\\one.txt─");
    EXPECT_EQ(Text(0, 40, 12), "┬C:\\two.txt─");
    EXPECT_EQ(vt->CharAt(0, 79), U'┐');
    EXPECT_EQ(vt->CharAt(5, 40), U'│');
    EXPECT_EQ(vt->CharAt(21, 0), U'└');
    EXPECT_EQ(vt->CharAt(21, 40), U'┴');
    EXPECT_EQ(vt->AttrAt(0, 0), kFrame);

    // Numbers, then the text; an equal row in the identical colour.
    EXPECT_EQ(Text(1, 1, 10), "   1 same ");
    EXPECT_EQ(vt->AttrAt(1, 1), kNumbers);
    EXPECT_EQ(vt->AttrAt(1, 6), kIdentical);
    EXPECT_EQ(Text(1, 41, 9), "   1 same");
    // "right" has no partner: the best resync pairs "left" with "NEW" (one equal line
    // after them against none).
    EXPECT_EQ(Text(2, 1, 5), "   - ");
    EXPECT_EQ(Text(2, 41, 10), "   2 right");
    EXPECT_EQ(vt->AttrAt(2, 46), kMatching);
    // A differing pair in the matching-characters colour (no highlighting by default).
    EXPECT_EQ(Text(3, 1, 9), "   2 left");
    EXPECT_EQ(Text(3, 41, 8), "   3 NEW");
    EXPECT_EQ(vt->AttrAt(3, 6), kMatching);
    EXPECT_EQ(vt->AttrAt(3, 46), kMatching);
    EXPECT_EQ(Text(4, 1, 11), "   3 common");
    EXPECT_EQ(Text(4, 41, 11), "   4 common");
    EXPECT_EQ(vt->AttrAt(4, 6), kIdentical);
    // Past the end: blank.
    EXPECT_EQ(Text(5, 1, 39), std::string(39, ' '));

    // The key bar, with its key letters in slot 2.
    EXPECT_EQ(Row(22),
              " TOGGLES  Splitting  Line numbers  Diff chars  Tall display  1..9 tab width     ");
    EXPECT_EQ(Row(23),
              "          Case sensitivity  White space compression  Empty lines  Hex mode      ");
    EXPECT_EQ(Row(24),
              "  SPACE next difference   +/- next/prev difference    F1 help    ESC/ENTER quit ");
    EXPECT_EQ(vt->AttrAt(22, 10), kIdentical);  // S
    EXPECT_EQ(vt->AttrAt(22, 11), kFrame);      // plitting
    EXPECT_EQ(vt->AttrAt(24, 2), kIdentical);   // SPACE
}

TEST_F(QdxDisplay, HighlightingMarksTheDifferingCharacters) {
    CompareOptions options;
    options.highlightDiffs = true;
    Show("abcdef\n", "abXdef\n", "", options);
    EXPECT_EQ(vt->AttrAt(1, 6), kMatching);   // a
    EXPECT_EQ(vt->AttrAt(1, 8), kDiffering);  // c against X
    EXPECT_EQ(vt->AttrAt(1, 48), kDiffering);
    EXPECT_EQ(vt->AttrAt(1, 9), kMatching);
    // d toggles it off again.
    vt->PushText("d");
    std::string message;
    RunCompareDisplay(message);
    EXPECT_EQ(vt->AttrAt(1, 8), kMatching);
}

TEST_F(QdxDisplay, CaseInsensitiveHighlightFoldsUmlauts) {
    CompareOptions options;
    options.highlightDiffs = true;
    options.caseInsensitive = true;
    Show("x\x8EY\nsame\n", "y\x84y\nsame\n", "", options);  // code page 437 umlauts
    // Row 1 differs (x/y); the folded Y/y at column 2 keeps the matching colour.
    EXPECT_EQ(vt->AttrAt(1, 6), kDiffering);
    EXPECT_EQ(vt->AttrAt(1, 8), kMatching);
}

TEST_F(QdxDisplay, ScrollKeysAndPositionIndicator) {
    Show(Numbered(100), Numbered(100));
    // 100 rows, 20 visible: the thumb is 39 * 20 / 100 = 7 cells at the start.
    EXPECT_EQ(Text(21, 1, 8), "═══════─");
    Keys({kKeyDown, kKeyDown});
    std::string message;
    RunCompareDisplay(message);
    EXPECT_EQ(Text(1, 1, 11), "   3 line 3");
    Keys({kKeyPgDn});
    RunCompareDisplay(message);
    EXPECT_EQ(Text(1, 1, 12), "  20 line 20");
    Keys({kKeyPgUp, kKeyUp});
    RunCompareDisplay(message);
    EXPECT_EQ(Text(1, 1, 11), "   2 line 2");
    Keys({kKeyEnd});
    RunCompareDisplay(message);
    EXPECT_EQ(Text(1, 1, 12), "  96 line 96");  // 100 rows - 5
    EXPECT_EQ(Text(6, 1, 6), "      ");
    // Thumb at the end: 39 * min(80, 95) / 100 = 31 lines before it.
    EXPECT_EQ(Text(21, 31, 9), "─═══════─");
    Keys({kKeyDown});
    RunCompareDisplay(message);
    EXPECT_EQ(Text(1, 1, 12), "  96 line 96");
}

TEST_F(QdxDisplay, HomeResetsTheOffsetFirstThenJumpsToTheTop) {
    std::string wide = "0123456789abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJ\n";
    Show(wide + Numbered(30), wide + Numbered(30));
    std::string message;
    Keys({kKeyRight, kKeyRight});
    RunCompareDisplay(message);
    EXPECT_EQ(Text(1, 6, 6), "456789");
    EXPECT_EQ(Text(1, 46, 6), "456789");
    Keys({kKeyDown, kKeyHome});
    RunCompareDisplay(message);
    EXPECT_EQ(Text(1, 1, 11), "   2 line 1");  // offset back to 0, still scrolled
    Keys({kKeyHome});
    RunCompareDisplay(message);
    EXPECT_EQ(Text(1, 1, 9), "   1 0123");
    Keys({kKeyLeft});  // already at the left margin
    RunCompareDisplay(message);
    EXPECT_EQ(Text(1, 6, 4), "0123");
}

TEST_F(QdxDisplay, NextAndPreviousDifference) {
    // Differences at rows 11-12 and 31; 40 rows in all.
    std::string one = Numbered(40), two;
    for (int k = 1; k <= 40; ++k)
        two += (k == 11 || k == 12 || k == 31 ? "changed " : "line ") + std::to_string(k) + "\n";
    Show(one, two);
    std::string message;
    vt->PushText(" ");
    RunCompareDisplay(message);
    EXPECT_EQ(Text(1, 1, 12), "  11 line 11");
    vt->PushText("+");
    RunCompareDisplay(message);
    EXPECT_EQ(Text(1, 1, 12), "  31 line 31");
    // No block after the last one: the last scroll position (40 - 5).
    vt->PushText(" ");
    RunCompareDisplay(message);
    EXPECT_EQ(Text(1, 1, 12), "  36 line 36");
    vt->PushText("-");
    RunCompareDisplay(message);
    EXPECT_EQ(Text(1, 1, 12), "  31 line 31");
    vt->PushText("-");
    RunCompareDisplay(message);
    EXPECT_EQ(Text(1, 1, 12), "  11 line 11");
    vt->PushText("-");
    RunCompareDisplay(message);
    EXPECT_EQ(Text(1, 1, 11), "   1 line 1");
}

TEST_F(QdxDisplay, TogglesThatRecompare) {
    Show("ABC\na  b\n\nend\n", "abc\na b\nend\n");
    std::string message;
    EXPECT_EQ(vt->AttrAt(1, 6), kMatching);  // ABC against abc
    vt->PushText("c");
    RunCompareDisplay(message);
    EXPECT_TRUE(gCompare.options.caseInsensitive);
    EXPECT_EQ(vt->AttrAt(1, 6), kIdentical);
    vt->PushText("w");
    RunCompareDisplay(message);
    EXPECT_EQ(Text(2, 1, 8), "   2 a b");
    EXPECT_EQ(vt->AttrAt(2, 6), kIdentical);
    EXPECT_EQ(Text(3, 1, 5), "   3 ");  // the empty line only in file 1
    EXPECT_EQ(Text(3, 41, 5), "   - ");
    vt->PushText("E");
    RunCompareDisplay(message);
    EXPECT_EQ(Text(3, 1, 8), "   3 end");
    EXPECT_EQ(vt->AttrAt(3, 6), kIdentical);
    // Changes to the files are seen by the next recomparison.
    drives.MakeFile('C', "two.txt", "abc\na b\nEND\n");
    vt->PushText("ee");
    RunCompareDisplay(message);
    EXPECT_EQ(Text(3, 41, 8), "   3 END");
}

TEST_F(QdxDisplay, ARecomparisonThatCannotLoadEndsTheDisplay) {
    Show("a\n", "b\n");
    std::filesystem::remove(drives.Host('C', "two.txt"));
    vt->PushText("c");
    std::string message;
    EXPECT_EQ(RunCompareDisplay(message), 2);
    EXPECT_EQ(message, "\nCan't load file 2 (C:\\two.txt)\n");
    EXPECT_EQ(gCompare.rows.count, 0u);
}

TEST_F(QdxDisplay, HexModeAndLineNumbersChangeTheRecordLength) {
    Show("ABCDEFGHIJKLMNOPQR", "ABCDEFGHIJKLMNOPQR", "h");
    std::string message;
    // 8 bytes per row beside line numbers: "41 42 ... 48  ABCDEFGH".
    EXPECT_EQ(Text(1, 1, 30), "   1 41 42 43 44 45 46 47 48  ");
    EXPECT_EQ(Text(1, 31, 8), "ABCDEFGH");
    EXPECT_EQ(Text(3, 1, 14), "   3 51 52    ");
    vt->PushText("l");
    RunCompareDisplay(message);
    EXPECT_TRUE(gCompare.options.lineNumbersHidden);
    EXPECT_EQ(Text(1, 1, 28), "41 42 43 44 45 46 47 48 49  ");
    EXPECT_EQ(gCompare.spans[0].count, 2u);  // realigned at 9 bytes a record
    vt->PushText("s");
    RunCompareDisplay(message);
    EXPECT_EQ(gCompare.spans[0].count, 1u);  // 19 bytes a record one above the other
    // In hex mode Right does nothing.
    vt->PushKeyCode(kKeyRight);
    RunCompareDisplay(message);
    EXPECT_EQ(gDisplay.offset, 0);
}

// The number column is one wider than the digits of the larger file's line count, never
// narrower than five: a blank always separates number and text, and no digit is lost.
TEST_F(QdxDisplay, LineNumberColumnGrowsWithTheLargerFile) {
    struct Case {
        int lines1, lines2;
        const char* top;     // the first row of panel 1, from column 1
        const char* bottom;  // the last row of panel 2 after End (row 5), from column 41
    };
    const Case cases[] = {
        {9999, 9999, "   1 line 1", "9999 line 9999"},
        {10000, 12, "    1 line 1", "    - "},
        {12, 10000, "    1 line 1", "10000 line 10000"},
        {123456, 123456, "     1 line 1", "123456 line 123456"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lines1) + " and " + std::to_string(c.lines2) + " lines");
        ResetDisplayState();
        Keys({kKeyEnd});
        Show(Numbered(c.lines1), Numbered(c.lines2));
        Keys({kKeyHome});
        std::string message;
        RunCompareDisplay(message);
        EXPECT_EQ(Text(1, 1, CharCount(c.top)), c.top);
        Keys({kKeyEnd});
        RunCompareDisplay(message);
        EXPECT_EQ(Text(5, 41, CharCount(c.bottom)), c.bottom) << vt->Dump();
        EXPECT_EQ(vt->AttrAt(5, 41), kNumbers);
    }
    EXPECT_EQ(LineNumberColumnWidth(0), 5);
    EXPECT_EQ(LineNumberColumnWidth(9999), 5);
    EXPECT_EQ(LineNumberColumnWidth(10000), 6);
    EXPECT_EQ(LineNumberColumnWidth(4000000000u), 11);
}

TEST_F(QdxDisplay, HexRecordsMakeRoomForTheirNumbers) {
    CompareOptions hex;
    hex.hexMode = true;
    EXPECT_EQ(HexRecordLength(hex, 8 * 9999), 8u);   // as before: 9,999 records of 8 bytes
    EXPECT_EQ(HexRecordLength(hex, 8 * 10000), 7u);  // a sixth column leaves room for 7
    hex.horizontalSplit = true;
    EXPECT_EQ(HexRecordLength(hex, 18 * 9999), 18u);
    EXPECT_EQ(HexRecordLength(hex, 18 * 9999 + 1), 17u);
    hex.horizontalSplit = false;
    const std::string bytes(8 * 10000, 'A');
    Show(bytes, bytes, "", hex);
    EXPECT_EQ(gCompare.spans[0].count, 11429u);  // 80,000 bytes in records of 7
    // "    1 " then seven bytes and their characters, all inside the panel.
    EXPECT_EQ(Text(1, 1, 6), "    1 ");
    EXPECT_EQ(Text(1, 7, 21), "41 41 41 41 41 41 41 ");
    EXPECT_EQ(Text(1, 32, 7), "AAAAAAA");
    EXPECT_EQ(Text(1, 47 + 25, 7), "AAAAAAA");  // the right panel's last byte in its last cell
    EXPECT_EQ(vt->CharAt(1, 79), U'\u2502');
}

TEST_F(QdxDisplay, HorizontalSplit) {
    Show("top\n", "bottom\n", "s");
    EXPECT_EQ(Text(0, 0, 11), "┌C:\\one.txt");
    EXPECT_EQ(Text(1, 1, 8), "   1 top");
    EXPECT_EQ(Text(11, 0, 11), "├C:\\two.txt");
    EXPECT_EQ(vt->CharAt(11, 79), U'┤');
    EXPECT_EQ(Text(12, 1, 11), "   1 bottom");
    EXPECT_EQ(vt->CharAt(1, 40), U' ');
    // A position indicator on the bottom border of each panel (one row: the thumb fills
    // both); the second panel's name stays over the first one's.
    EXPECT_EQ(vt->CharAt(11, 40), U'═');
    EXPECT_EQ(vt->CharAt(21, 40), U'═');
    EXPECT_EQ(vt->CharAt(11, 1), U'C');
    // Back side by side.
    std::string message;
    vt->PushText("S");
    RunCompareDisplay(message);
    EXPECT_EQ(Text(1, 41, 11), "   1 bottom");
}

TEST_F(QdxDisplay, WideAndCombiningCharactersKeepTheColumns) {
    // Panel text is 34 columns wide (39 less the line numbers).
    const std::string same = "e\u0301t\u00E9\n" + std::string(33, 'x') + "日\na日本\n";
    CompareOptions options;
    options.highlightDiffs = true;
    Show("日本語abc\n" + same, "日本語abd\n" + same, "", options);
    EXPECT_EQ(Text(1, 6, 9), "日本語abc");
    EXPECT_EQ(vt->CharAt(1, 7), kWideTail);
    EXPECT_EQ(vt->CharAt(1, 12), U'a');
    EXPECT_EQ(Text(1, 46, 9), "日本語abd");
    EXPECT_EQ(Text(2, 6, 3), "e\u0301t\u00E9");  // the accent joins its letter
    EXPECT_EQ(vt->CharAt(2, 8), U'\u00E9');
    EXPECT_EQ(vt->CharAt(3, 39), U' ');  // a wide character across the panel's edge
    EXPECT_EQ(vt->CharAt(3, 40), U'│');
    // Only the differing character is lit; a wide one is lit or not as a whole.
    EXPECT_EQ(vt->AttrAt(1, 6), kMatching);
    EXPECT_EQ(vt->AttrAt(1, 7), kMatching);
    EXPECT_EQ(vt->AttrAt(1, 14), kDiffering);

    // Scrolled right by two: a wide character cut by the left edge is a blank.
    std::string message;
    Keys({kKeyRight});
    RunCompareDisplay(message);
    EXPECT_EQ(Text(1, 6, 7), "本語abc");
    EXPECT_EQ(Text(4, 6, 3), " 本");
    EXPECT_EQ(vt->CharAt(4, 7), U'本');
}

TEST_F(QdxDisplay, TabWidthAndTallScreen) {
    Show("\tx\n", "\tx\n");
    std::string message;
    EXPECT_EQ(Text(1, 6, 5), "    x");
    vt->PushText("2");
    RunCompareDisplay(message);
    EXPECT_EQ(Text(1, 6, 3), "  x");
    vt->SetTerminalSize(60, 80);
    vt->PushText("t");
    RunCompareDisplay(message);
    EXPECT_EQ(gScreen.lineCount, 50);
    EXPECT_EQ(Row(47).substr(0, 9), " TOGGLES ");
    vt->PushText("T");
    RunCompareDisplay(message);
    EXPECT_EQ(gScreen.lineCount, 25);
    vt->PushText("t");
    RunCompareDisplay(message);
    CloseCompareScreen(true);
    EXPECT_EQ(gScreen.lineCount, 25);  // the start size is restored on leaving
}

TEST_F(QdxDisplay, TallToggleStaysWithinTheTerminal) {
    Show("a\n", "a\n");
    vt->SetTerminalSize(40, 80);
    vt->PushText("t");
    std::string message;
    RunCompareDisplay(message);
    EXPECT_EQ(gScreen.lineCount, 34);  // 50 does not fit; the largest count that does
}

TEST_F(QdxDisplay, UnassignedKeysBeep) {
    Show("a\n", "a\n");
    vt->ResetCounters();
    vt->PushText("xK");
    vt->PushKeyCode(kKeyF2);
    std::string message;
    RunCompareDisplay(message);
    EXPECT_EQ(vt->BeepCount(), 3);
}

TEST_F(QdxDisplay, HelpPageKeys) {
    Show("a\n", "a\n");
    std::string message;
    vt->PushKeyCodes({kKeyF1, kKeyEsc});
    RunCompareDisplay(message);
    EXPECT_EQ(Text(22, 0, 9), " TOGGLES ");  // the display is drawn again after the help

    struct Step {
        int key;
        int page;
    } steps[] = {{kKeyPgDn, 1}, {kKeyRight, 2}, {' ', 3},    {kKeyEnter, 4}, {kKeyF1, 5},
                 {kKeyDown, 6}, {kKeyPgDn, 6},  {kKeyUp, 5}, {kKeyLeft, 4},  {kKeyPgUp, 3},
                 {kKeyHome, 0}, {kKeyPgUp, 0},  {'x', 0}};
    int shown = -1;
    vt->SetOnEmpty([&](VirtualTerminal& v) {
        if (shown < 0) shown = v.CharAt(0, 7) - U'0';
    });
    for (size_t n = 0; n < sizeof steps / sizeof steps[0]; ++n) {
        vt->PushKeyCode(kKeyF1);
        for (size_t k = 0; k <= n; ++k) vt->PushKeyCode(steps[k].key);
        shown = -1;
        RunCompareDisplay(message);  // the script's end: Esc leaves the help, Esc the display
        EXPECT_EQ(shown, steps[n].page) << "after step " << n;
    }
    vt->SetOnEmpty(nullptr);
}

TEST_F(QdxDisplay, HelpPagesFitAndContinue) {
    Show("a\n", "a\n");
    for (int page = 0; page < kHelpPageCount; ++page) {
        DrawHelpPage(page);
        EXPECT_EQ(Text(0, 0, 8), "  Page " + std::to_string(page));
        std::string all = vt->Dump();
        EXPECT_EQ(all.find("(continued on next page)") != std::string::npos, page < 6) << all;
        EXPECT_NE(Row(24).find("ESC"), std::string::npos);
    }
    DrawHelpPage(0);
    EXPECT_NE(vt->Dump().find(" 1..9   set tab width to 1..9 blanks (default: 4)"),
              std::string::npos);
}

}  // namespace
