// The viewer on the screen: its layout and bars, each presentation, the first presentation, the
// last page, wrap, tabs, the ruler, the junk filter, search hits and misses for text and bytes,
// gather, a file that shrinks under the viewer, and a file that cannot be opened.

#include <unistd.h>

#include "manager/viewer/viewer_fixture.h"

namespace {

// Opens files made for each test in the viewer, runs scripted steps of a screen check followed by
// keys, and compares text and colours cell by cell. Where a step carries a text, it goes into the
// open prompt ahead of the step's keys, so an Enter there submits it. Settings such as wrap, case
// and tab width outlast one viewer, so some tests open a second one or look at them after leaving.
// The helper here turns a code page 437 byte into UTF-8, the form in which the screen's text is
// compared.
std::string Glyph437(uint8_t c) {
    std::string out;
    AppendUtf8(out, Cp437ToUnicode(c));
    return out;
}
const std::string kRule = Glyph437(0xC4);
// In the position row this double line marks the part of the file that the page shows, and the
// single line the rest.
const std::string kSeen = Glyph437(0xCD);

// Walks the presentations in turn on one file of 18 bytes. At the end the junk filter, under wrap
// and mask, turns the tab into one blank and drops the line ends, so both lines run together.
TEST_F(ViewerTest, ScreenLayoutBarsAndThePresentations) {
    drives.MakeFile('C', "A.TXT", "first\tline\nsecond\n");
    const uint8_t normal = gColours.normalColour, frames = gColours.framesColour;
    View("A.TXT",
         {{[&](VirtualTerminal& t) {
               EXPECT_EQ(t.Text(0, 0, 15), "FILE: C:\\A.TXT ") << t.Dump();
               EXPECT_EQ(t.Text(0, 63, 15), "ASCII (no mask)");
               EXPECT_EQ(t.RowText(1), Repeat(kRule, 80));
               EXPECT_EQ(Row(t, 2), "first   line");
               EXPECT_EQ(Row(t, 3), "second");
               EXPECT_EQ(Row(t, 4), "");
               EXPECT_EQ(t.AttrAt(2, 0), normal);
               // The whole file is on the page, so the marked part spans all 80 columns.
               EXPECT_EQ(t.RowText(kPositionRow), Repeat(kSeen, 80));
               EXPECT_EQ(Row(t, 22),
                         "VIEW      ASCII  Dump  Gather  Hex  Junk  Mask  Tabs  Ruler  Wordwrap");
               EXPECT_EQ(Row(t, 23),
                         "COMMANDS                                    F9 Search  "
                         "SPACE search again");
               EXPECT_EQ(Row(t, 24), "\u2191\u2193 scroll" + std::string(60, ' ') + "ESC cancel");
               // The command letters are lit in the Normal colour.
               EXPECT_EQ(t.AttrAt(22, 10), normal);
               EXPECT_EQ(t.AttrAt(22, 11), frames);
               EXPECT_EQ(t.AttrAt(23, 44), normal);
               EXPECT_EQ(t.AttrAt(23, 47), normal);
               EXPECT_EQ(t.AttrAt(23, 48), frames);
               EXPECT_EQ(t.AttrAt(23, 59), normal);
               EXPECT_EQ(t.AttrAt(24, 71), normal);
               EXPECT_EQ(t.AttrAt(24, 72), frames);
           },
           {'h'}},
          {[&](VirtualTerminal& t) {
               EXPECT_EQ(t.Text(0, 63, 6), "HEX   ");
               EXPECT_EQ(Row(t, 2).substr(0, 60),
                         "00000000  66 69 72 73  74 09 6C 69  6E 65 0A 73  65 63 6F 6E");
               EXPECT_EQ(Row(t, 22),
                         "VIEW      ASCII  Dump  Edit  Gather  Hex  Junk  Mask  Ruler  Wordwrap");
           },
           {'H'}},  // the key of the presentation shown goes back to the one before
          {[&](VirtualTerminal& t) { EXPECT_EQ(t.Text(0, 63, 6), "ASCII "); }, {'d'}},
          {[&](VirtualTerminal& t) {
               EXPECT_EQ(t.Text(0, 63, 15), "DUMP  (no mask)");
               // Unmasked, the tab and line ends show as their own glyphs and do not act, so all
               // 18 bytes stay in one row.
               EXPECT_EQ(Row(t, 2), "00000000  first" + Glyph(0x09) + "line" + Glyph(0x0A) +
                                        "second" + Glyph(0x0A));
           },
           {'m'}},
          {[&](VirtualTerminal& t) {
               EXPECT_EQ(t.Text(0, 69, 9), "(masked )");
               EXPECT_EQ(Row(t, 2), "00000000  first" + Glyph(0xFA) + "line" + Glyph(0xFA) +
                                        "second" + Glyph(0xFA));
           },
           {'w'}},
          {[&](VirtualTerminal& t) { EXPECT_EQ(t.Text(0, 63, 6), "WRAP  "); }, {'j'}},
          {[&](VirtualTerminal& t) { EXPECT_EQ(Row(t, 2), "first linesecond"); }, {}}});
    // Leaving restores the screen the viewer found.
    EXPECT_EQ(Row(*vt, 0), "");
    EXPECT_EQ(gKeyboard.barContext, BarContext::kDir);
}

TEST_F(ViewerTest, FirstPresentationFollowsTheFirstBytes) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* shown;
    };
    // The share decides, not the count: 3 low bytes in 20 give the dump and 2 do not, yet one in a
    // file of three bytes is enough. MZ at the start gives it with no low byte at all.
    const Case cases[] = {
        {"three of twenty below 9", std::string(17, 'a') + "\x01\x02\x03", "DUMP  (masked )"},
        {"two of twenty below 9", std::string(18, 'a') + "\x01\x02", "ASCII (no mask)"},
        {"a program", "MZ" + std::string(30, 'a'), "DUMP  (masked )"},
        {"short", "\x01xy", "DUMP  (masked )"},
        {"empty", "", "ASCII (no mask)"},
    };
    for (const Case& c : cases) {
        drives.MakeFile('C', "F.BIN", c.bytes);
        View("F.BIN",
             {{[&](VirtualTerminal& t) { EXPECT_EQ(t.Text(0, 63, 15), c.shown) << c.name; }}});
    }
}

TEST_F(ViewerTest, WrapTheLastPartialPageAndScrolling) {
    drives.MakeFile('C', "L.TXT", std::string(200, 'x') + "\n" + Lines(30));
    View("L.TXT",
         {{[&](VirtualTerminal& t) {
               EXPECT_EQ(Row(t, 2), std::string(80, 'x'));
               EXPECT_EQ(Row(t, 3), "line 1");  // without wrap the rest of the line is skipped
           },
           {'w'}},
          {[&](VirtualTerminal& t) {
               EXPECT_EQ(Row(t, 2), std::string(80, 'x'));
               EXPECT_EQ(Row(t, 3), std::string(80, 'x'));
               EXPECT_EQ(Row(t, 4), std::string(40, 'x'));
               EXPECT_EQ(Row(t, 5), "line 1");
               EXPECT_EQ(t.Text(kPositionRow, 79, 1), kRule);
           },
           {kKeyEnd}},
          {[&](VirtualTerminal& t) {
               EXPECT_EQ(Row(t, 2), "line 12");
               EXPECT_EQ(Row(t, kLastTextRow), "line 30");
               // Now the start of the file is off the page, so the left end is unmarked.
               EXPECT_EQ(t.Text(kPositionRow, 0, 1), kRule);
               EXPECT_EQ(t.Text(kPositionRow, 78, 1), kSeen);
           },
           {kKeyDown, kKeyPgDn}},
          {[&](VirtualTerminal& t) { EXPECT_EQ(Row(t, 2), "line 12"); }, {kKeyUp}},
          {[&](VirtualTerminal& t) { EXPECT_EQ(Row(t, 2), "line 11"); }, {kKeyPgUp}},
          {[&](VirtualTerminal& t) { EXPECT_EQ(Row(t, 2), std::string(80, 'x')); },
           {kKeyPgDn, kKeyHome}},
          {[&](VirtualTerminal& t) { EXPECT_EQ(Row(t, 4), std::string(40, 'x')); }, {'w'}}});
    // The setting outlasts the viewer, and the closing W switched it off again.
    EXPECT_FALSE(gViewer.wrap);
}

TEST_F(ViewerTest, TabWidthsAreRememberedAndTheRulerFollowsTheColumns) {
    drives.MakeFile('C', "T.TXT", "a\tb\n" + Repeat("0123456789", 20) + "\n");
    View("T.TXT", {{[&](VirtualTerminal& t) { EXPECT_EQ(Row(t, 2), "a       b"); }, {'t'}},
                   {[&](VirtualTerminal& t) { EXPECT_EQ(Row(t, 2), "a   b"); }, {}}});
    // The flag is set when the viewer is left with width 4, and the next one opens with that
    // width.
    EXPECT_TRUE(RememberedFlag(8));
    const std::string m = Glyph(0xC2), fifth = Glyph(0xB3);
    // Under wrap the widths differ: 4 becomes 2 there, so b stands in column 2, and T changes it
    // to 4.
    View("T.TXT",
         {{[&](VirtualTerminal& t) { EXPECT_EQ(Row(t, 2), "a   b"); }, {'w'}},
          {[&](VirtualTerminal& t) { EXPECT_EQ(Row(t, 2), "a b"); }, {'T', 'w', 'r'}},
          {[&](VirtualTerminal& t) {
               EXPECT_EQ(Row(t, 2), "a       b");  // T gave 4 under wrap; wrap off from 4 gives 8
               // The tick for column 5 has its own glyph, and column 10 carries the tens digit 1
               // instead of a tick.
               EXPECT_EQ(t.Text(1, 0, 12), Repeat(m, 4) + fifth + Repeat(m, 4) + "1" + m + m);
           },
           {kKeyRight, kKeyRight, kKeyRight, kKeyRight, kKeyRight}},
          {[&](VirtualTerminal& t) {
               // The text repeats every ten columns, so this row looks the same as before the five
               // Rights; the ruler's 2 is what proves the shift of ten.
               EXPECT_EQ(t.Text(3, 0, 10), "0123456789");
               EXPECT_EQ(t.Text(1, 9, 1), "2");  // column 20 of the text
           },
           {'d'}},
          {[&](VirtualTerminal& t) {
               EXPECT_EQ(t.Text(2, 0, 14), "00000000  a" + Glyph(0x09) + "b" + Glyph(0x0A));
           },
           {'d', kKeyCtrlR, kKeyLeft, kKeyLeft, kKeyLeft, kKeyLeft, kKeyLeft, kKeyLeft}},
          {[&](VirtualTerminal& t) {
               EXPECT_EQ(t.RowText(1), Repeat(kRule, 80));
               // Six Lefts answer five Rights: the one too many stops at the first column.
               EXPECT_EQ(Row(t, 2), "a       b");
           },
           {}}});
    EXPECT_FALSE(RememberedFlag(8));
}

TEST_F(ViewerTest, SearchFindsEveryMatchThenEndsOnTheLastPage) {
    drives.MakeFile('C', "S.TXT", "alpha one\nsecond ALPHA two\n" + Lines(100) + "third alpha\n");
    const uint8_t bar = gColours.barColour, normal = gColours.normalColour;
    View("S.TXT", {{{}, {'s'}},
                   {[&](VirtualTerminal& t) {
                        EXPECT_EQ(Row(t, 22), "Search for text:");
                        EXPECT_EQ(t.Text(23, 56, 23), "F2 Case sensitive (no )");
                        EXPECT_EQ(Row(t, 24).substr(0, 19), "Enter search string");
                    },
                    {kKeyEnter},
                    "alpha"},
                   {[&](VirtualTerminal& t) {
                        EXPECT_EQ(t.AttrAt(2, 0), bar);
                        EXPECT_EQ(t.AttrAt(2, 4), bar);
                        EXPECT_EQ(t.AttrAt(2, 5), normal);
                        EXPECT_EQ(Row(t, 22).substr(0, 4), "VIEW");
                    },
                    {kKeySpace}},
                   {[&](VirtualTerminal& t) {
                        // One hit is lit at a time; this one starts after the 7 columns of
                        // "second" and its blank, and capitals match.
                        EXPECT_EQ(t.AttrAt(2, 0), normal);
                        EXPECT_EQ(t.AttrAt(3, 6), normal);
                        EXPECT_EQ(t.AttrAt(3, 7), bar);
                        EXPECT_EQ(t.AttrAt(3, 11), bar);
                    },
                    {kKeySpace}},
                   {[&](VirtualTerminal& t) {
                        EXPECT_EQ(Row(t, kLastTextRow),
                                  "third alpha");  // the page moved to the match
                        EXPECT_EQ(t.AttrAt(kLastTextRow, 6), bar);
                    },
                    {kKeySpace}},
                   {[&](VirtualTerminal& t) {
                        EXPECT_EQ(Row(t, 22), "End of Search");
                        EXPECT_EQ(t.Text(24, 73, 6), "\u25C4\u2500\u2518 ok");
                    },
                    {'x'}},
                   {[&](VirtualTerminal& t) {
                        EXPECT_EQ(Row(t, 22).substr(0, 4), "VIEW");
                        EXPECT_EQ(Row(t, kLastTextRow), "third alpha");
                        EXPECT_EQ(t.AttrAt(kLastTextRow, 6), normal);
                    },
                    {kKeyHome, kKeySpace}},  // after a miss, Space goes on from the end
                   {[&](VirtualTerminal& t) { EXPECT_EQ(Row(t, 22), "End of Search"); }, {'x'}}});
    EXPECT_TRUE(gViewer.searchMade);
    EXPECT_EQ(NewestHistory(kHistSearchText), "alpha");
}

TEST_F(ViewerTest, CaseSensitiveSearchAndAnEmptyTextForgetsTheSearch) {
    drives.MakeFile('C', "S.TXT", "alpha one\nsecond ALPHA two\n");
    const uint8_t bar = gColours.barColour;
    View("S.TXT", {{{}, {'S'}},
                   {{}, {kKeyF2}, "ALPHA"},
                   {[&](VirtualTerminal& t) { EXPECT_EQ(t.Text(23, 75, 3), "yes"); }, {kKeyEnter}},
                   {[&](VirtualTerminal& t) {
                        EXPECT_EQ(t.AttrAt(2, 0), gColours.normalColour);
                        EXPECT_EQ(t.AttrAt(3, 7), bar);
                    },
                    {kKeySpace}},
                   {[&](VirtualTerminal& t) { EXPECT_EQ(Row(t, 22), "End of Search"); }, {'x'}}});
    EXPECT_TRUE(gViewer.caseSensitive);
    // The next viewer starts with history's newest text as its search.
    AddHistory(kHistSearchText, "second");
    // Space works here without a prompt, on "second" taken from the history; the prompt opened by
    // F9 is then emptied and submitted, which leaves no search at all.
    View("S.TXT", {{{}, {kKeySpace}},
                   {[&](VirtualTerminal& t) { EXPECT_EQ(t.AttrAt(3, 0), bar); }, {kKeyF9}},
                   {{}, {kKeyCtrlEnd, kKeyCtrlBackspace, kKeyEnter}, ""}});
    EXPECT_FALSE(gViewer.searchMade);
}

// The small pair lies at byte 2 and the capital pair at byte 8, so the place of the hit tells how
// the text was read: 4D 5A as bytes, MZ as text. 4D5A has no blank and is text too, which the file
// does not hold.
TEST_F(ViewerTest, HexSearchTakesHexNumbersAsBytes) {
    drives.MakeFile('C', "P.BIN", "..mz....MZ" + std::string(30, '.'));
    const uint8_t bar = gColours.barColour;
    // Eight bytes of three columns and two extra blanks for two groups of four: column 36.
    const int mzDigits = 10 + 3 * 8 + 2;  // byte 8
    View("P.BIN", {{{}, {'h', 's'}},
                   {{}, {kKeyEnter}, "4D 5A"},
                   {[&](VirtualTerminal& t) {
                        EXPECT_EQ(t.AttrAt(2, mzDigits), bar) << t.Dump();
                        EXPECT_EQ(t.AttrAt(2, mzDigits + 4), bar);
                        EXPECT_EQ(t.AttrAt(2, 62 + 8), bar);
                        // Bytes given in hex match exactly, though case is ignored for text.
                        EXPECT_EQ(t.AttrAt(2, 62 + 2), gColours.normalColour);
                    },
                    {'s'}},
                   {{},
                    {kKeyCtrlEnd, kKeyCtrlBackspace, kKeyCtrlBackspace, kKeyCtrlBackspace,
                     kKeyCtrlBackspace, kKeyCtrlBackspace},
                    ""},
                   {{}, {kKeyEnter}, "MZ"},
                   {[&](VirtualTerminal& t) {
                        // The new search does not go on from the old hit at byte 8, or it would
                        // miss byte 2.
                        EXPECT_EQ(t.AttrAt(2, 62 + 2), bar);  // text ignores case: the "mz"
                        EXPECT_EQ(t.AttrAt(2, 62 + 8), gColours.normalColour);
                    },
                    {'s'}},
                   {{}, {kKeyCtrlEnd, kKeyCtrlBackspace, kKeyCtrlBackspace}, ""},
                   {{}, {kKeyEnter}, "4D5A"},
                   {[&](VirtualTerminal& t) { EXPECT_EQ(Row(t, 22), "End of Search"); }, {'x'}}});
}

TEST_F(ViewerTest, GatherAppendsTheMarkedRows) {
    drives.MakeFile('C', "SUB/G.TXT", Lines(5));
    const uint8_t bar = gColours.barColour, normal = gColours.normalColour;
    // Built by hand to view a file in a subdirectory: the bare name OUT.TXT must lead to that
    // directory, not to the root.
    ViewRequest request;
    request.path = "C:\\SUB\\G.TXT";
    Run(request,
        {{{}, {'g'}},
         {[&](VirtualTerminal& t) {
              EXPECT_EQ(Row(t, 22), "GATHER    Press \u25C4\u2500\u2518 to begin marking text");
              EXPECT_EQ(Row(t, 24), "\u2191\u2193 Position cursor" + std::string(34, ' ') +
                                        "\u25C4\u2500\u2518 ok  F1 help  Esc cancel");
              EXPECT_EQ(t.AttrAt(2, 0), bar);  // the line cursor
              EXPECT_EQ(t.AttrAt(3, 0), normal);
          },
          {kKeyDown, kKeyEnter, kKeyDown}},
         {[&](VirtualTerminal& t) {
              EXPECT_EQ(Row(t, 22), "GATHER    Press \u25C4\u2500\u2518 to finish marking text");
              EXPECT_EQ(t.AttrAt(2, 0), normal);
              // Marking runs from the row where Enter was pressed to the cursor, over the full
              // width.
              EXPECT_EQ(t.AttrAt(3, 0), bar);
              EXPECT_EQ(t.AttrAt(4, 79), bar);
              EXPECT_EQ(t.AttrAt(5, 0), normal);
          },
          {kKeyEnter}},
         {[&](VirtualTerminal& t) {
              EXPECT_EQ(Row(t, 22), "Append marked text to file:");
              EXPECT_EQ(Row(t, 24).substr(0, 15), "Enter file name");
          },
          {kKeyEnter},
          "OUT.TXT"},
         {[&](VirtualTerminal& t) { EXPECT_EQ(Row(t, 22).substr(0, 4), "VIEW"); },
          {'g', kKeyEnd, kKeyEnter, kKeyEnter}},
         {{}, {kKeyEnter}, "OUT.TXT"},
         {{}, {'d', 'm', 'g', kKeyEnter, kKeyEnter}},
         {{}, {kKeyEnter}, "C:\\DUMP.TXT"},
         {{}, {'g', kKeyEnter, kKeyEsc}}});  // Esc at any step leaves gather
    EXPECT_EQ(drives.ReadFile('C', "SUB/OUT.TXT"), "line 2\nline 3\n\r\nline 5\n\r\n");
    // Two of the eight offset digits on the screen are left out in the file.
    std::string dump = "000000  ";
    // The mask's dot is one byte of code page 437 in the file, not UTF-8.
    for (char ch : Lines(5)) dump += ch == '\n' ? '\xFA' : ch;  // masked as on the screen
    // The 35 bytes fit in one dump row, so one line end follows, and no empty line as after text.
    EXPECT_EQ(drives.ReadFile('C', "DUMP.TXT"), dump + "\n");
}

// The last step pages through the text, Hex and Dump over the missing part with no check of its
// own: there it is enough that the viewer survives.
TEST_F(ViewerTest, AFileThatShrinksUnderTheViewerShowsZerosWhereNothingWasRead) {
    std::string text;
    for (int i = 0; i < 4000; ++i) {
        char line[16];
        std::snprintf(line, sizeof line, "row %05d\n", i);
        text += line;
    }
    drives.MakeFile('C', "BIG.TXT", text);  // 40000 bytes: mapped
    const std::string host = drives.Host('C', "BIG.TXT");
    View("BIG.TXT", {{[&](VirtualTerminal& t) {
                          EXPECT_EQ(Row(t, 2), "row 00000");
                          // Cuts the file to nothing while the viewer has it open. The ASSERT
                          // returns from this lambda alone, so the later steps run even if it
                          // fails.
                          ASSERT_EQ(truncate(host.c_str(), 0), 0);
                      },
                      {kKeyPgDn}},
                     {[&](VirtualTerminal& t) { EXPECT_EQ(Row(t, 2), "row 00019"); }, {kKeyEnd}},
                     {[&](VirtualTerminal& t) {
                          // The last page was not read before the cut, so it comes as zeros, which
                          // show as blanks.
                          for (int row = kFirstTextRow; row <= kLastTextRow; ++row)
                              EXPECT_EQ(Row(t, row), "");
                      },
                      {kKeyPgUp, kKeyUp, kKeyHome}},
                     {[&](VirtualTerminal& t) {
                          EXPECT_EQ(Row(t, 2), "row 00000");
                          // Back at full length, then cut short: pages never read show the file as
                          // it is when they are first read.
                          drives.MakeFile('C', "BIG.TXT", text);
                          // At 10 bytes a row, 20000 bytes leave rows 0 to 1999: the search must
                          // find row 01999, the last one, and miss row 02500.
                          ASSERT_EQ(truncate(host.c_str(), 20000), 0);
                      },
                      {'s'}},
                     {{}, {kKeyEnter}, "row 01999"},
                     {[&](VirtualTerminal& t) { EXPECT_EQ(Row(t, 2), "row 01999"); }, {'s'}},
                     {{},
                      {kKeyCtrlEnd, kKeyCtrlBackspace, kKeyCtrlBackspace, kKeyCtrlBackspace,
                       kKeyCtrlBackspace, kKeyCtrlBackspace},
                      ""},
                     {{}, {kKeyEnter}, "row 02500"},
                     {[&](VirtualTerminal& t) { EXPECT_EQ(Row(t, 22), "End of Search"); }, {'x'}},
                     {{}, {kKeyPgDn, kKeyDown, 'h', kKeyEnd, 'd', kKeyPgUp}}});
}

TEST_F(ViewerTest, AFileThatCannotBeOpenedSaysSo) {
    const int result =
        View("NONE.TXT",
             {{[&](VirtualTerminal& t) {
                   EXPECT_NE(t.RowText(10).find("ERROR [2] - Cannot be opened!"), std::string::npos)
                       << t.Dump();
                   EXPECT_EQ(t.Text(0, 0, 17), "FILE: C:\\NONE.TXT");
               },
               {'n'}}});
    EXPECT_EQ(result, kViewLeft);  // N moves on only in sequence mode
}

TEST_F(ViewerTest, ALinkShowsTheWholeFileItLeadsTo) {
    // The link's own size is a few bytes; the file it leads to is read (and mapped) whole.
    for (size_t size : {size_t{2000}, size_t{40000}}) {
        SCOPED_TRACE(size);
        // The letters and 11 more bytes make 2001 and 40001, one size that is read whole and one
        // that is mapped.
        drives.MakeFile('C', "TARGET.TXT", std::string(size - 10, 'a') + "\nlast line\n");
        // The second round finds the first one's link, and symlink fails on a name in use; in the
        // first round there is nothing to remove, and the result is ignored.
        unlink(drives.Host('C', "LINK.TXT").c_str());
        // A relative target is looked up from the link's own directory, where TARGET.TXT was made.
        ASSERT_EQ(symlink("TARGET.TXT", drives.Host('C', "LINK.TXT").c_str()), 0);
        // Without wrap the long line of a's takes one screen row, so the last line is the second,
        // in row 3.
        View("LINK.TXT",
             {{{}, {kKeyEnd}},
              {[](VirtualTerminal& t) { EXPECT_EQ(Row(t, 3), "last line") << t.Dump(); }, {}}});
    }
}

}  // namespace
