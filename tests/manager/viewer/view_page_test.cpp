// The viewer's page over bytes in memory: the rows of each presentation (tabs, line ends, wrap,
// long lines, the junk filter, UTF-8 and invalid bytes, dump and hex rows, the mask), rows found
// backwards agreeing with rows found forwards, the last page, and the rules.

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "manager/viewer/view_page.h"
#include "platform/text_cells.h"
#include "platform/virtual_terminal.h"
#include "screen/screen.h"

namespace {

std::string Utf8(char32_t cp) {
    std::string out;
    AppendUtf8(out, cp);
    return out;
}
// Expected text is built from the CP437 byte, so a test can name a control or high byte and
// compare it with the UTF-8 that the row's cells give.
std::string Glyph(uint8_t cp437) {
    return Utf8(Cp437ToUnicode(cp437));
}

// The text of a row's cells, trailing blanks cut.
std::string RowText(ViewContent& content, const PageLayout& layout, uint64_t start,
                    uint64_t* next = nullptr) {
    // Cutting the blanks means a row padded to the width and one that stops early compare equal.
    // The expected rows therefore never end in blanks.
    ViewRow row;
    BuildRow(content, layout, start, row);
    std::string text = CellsText(row.cells, layout.width);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    if (next) *next = row.next;
    return text;
}

// Every row from the start, as text.
std::vector<std::string> AllRows(ViewContent& content, const PageLayout& layout) {
    std::vector<std::string> rows;
    // `start` is passed by value, so RowText can write the next row's start into `at` while
    // reading from the old one. Empty content gives no rows, and the loop ends only if each row
    // moves `at` forward.
    for (uint64_t at = 0; at < content.Size();) rows.push_back(RowText(content, layout, at, &at));
    return rows;
}

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// The width and presentation stay at their defaults. The wrap cases below rely on that width being
// 80.
PageLayout Text(int tab = 8, bool wrap = false, bool junk = false, int offset = 0) {
    PageLayout l;
    l.tabWidth = tab;
    l.wrap = wrap;
    l.junk = junk;
    l.horizontalOffset = offset;
    return l;
}

struct RowsCase {
    const char* name;
    std::string bytes;
    PageLayout layout;
    // Rows as RowText gives them, with trailing blanks cut, so a row of blanks is an empty string
    // here.
    std::vector<std::string> rows;
};

TEST(ViewPageTest, TextRowsOfEachKind) {
    // This text is used twice with nothing between, hence "fieldsThe". Row one breaks after
    // "through", at 78 columns, because " the" would end at 82. In row two the comma of "away,"
    // would be the 81st character, just out of reach, so the break falls back to the blank after
    // "far".
    const std::string words =
        "The quick brown fox jumps over the lazy dog and keeps running far "
        "away,through the fields";
    const std::string long200(200, 'x');
    // The line-end case passes its length, 29, because a plain literal would stop at the NUL. In
    // the junk case, "abcd", the tab and "e" take 6 columns, so 74 of the 100 z's fit and 26 go on
    // to the next row. The last literal is split so that "ab" is not read as part of the hex
    // escape.
    const std::vector<RowsCase> cases = {
        {"tabs of 8", "a\tbc\td\n\tx", Text(8), {"a       bc      d", "        x"}},
        {"tabs of 4", "a\tbc\td", Text(4), {"a   bc  d"}},
        {"tabs not expanded", "a\tbc\td", Text(1), {"a bc d"}},
        {"every line end",
         std::string("one\r\ntwo\rthree\nfour\0five\n\nsix", 29),
         Text(),
         {"one", "two", "three", "four", "five", "", "six"}},
        {"wrap without blanks: 80, 80, 40",
         long200,
         Text(1, true),
         {std::string(80, 'x'), std::string(80, 'x'), std::string(40, 'x')}},
        {"wrap at the last blank or comma in reach",
         words + words,
         Text(1, true),
         {"The quick brown fox jumps over the lazy dog and keeps running far away,through",
          "the fieldsThe quick brown fox jumps over the lazy dog and keeps running far",
          "away,through the fields"}},
        {"wrap at a comma",
         std::string(70, 'w') + "," + std::string(20, 'v'),
         Text(1, true),
         {std::string(70, 'w') + ",", std::string(20, 'v')}},
        {"wrap passes over the blanks after the break",
         std::string(79, 'b') + "    c",
         Text(1, true),
         {std::string(79, 'b'), "c"}},
        {"no wrap: the rest of a long line is passed over",
         long200 + "\nnext",
         Text(),
         {std::string(80, 'x'), "next"}},
        {"horizontal offset", "0123456789abcdef\nxy", Text(8, false, false, 10), {"abcdef", ""}},
        {"junk: only 32-126, line ends ignored, tabs one column",
         "ab\x01\x02\r\ncd\te\xC3\xA9" + std::string(100, 'z'),
         Text(8, false, true),
         {"abcd e" + std::string(74, 'z'), std::string(26, 'z')}},
        {"UTF-8, invalid bytes as their glyphs, control pictures",
         "caf\xC3\xA9 \xE9t\xE9 \xE2\x82 \x01\x7F",
         Text(),
         {"café " + Glyph(0xE9) + "t" + Glyph(0xE9) + " " + Glyph(0xE2) + Glyph(0x82) + " " +
          Glyph(0x01) + Glyph(0x7F)}},
        {"wide characters and accents",
         "\xE6\x97\xA5\xE6\x9C\xAC e\xCC\x81x",
         Text(),
         {"\xE6\x97\xA5\xE6\x9C\xAC e\xCC\x81x"}},
        {"an accent with nothing to join sits on a blank", "\xCC\x81x", Text(), {" \xCC\x81x"}},
        {"wide characters wrap whole",
         Repeat("\xE6\x97\xA5", 41),
         Text(1, true),
         {Repeat("\xE6\x97\xA5", 40), "\xE6\x97\xA5"}},
        {"a wide character cut by the left edge is a blank",
         "\xE6\x97\xA5"
         "ab\nz",
         Text(8, false, false, 1),
         {" ab", ""}},
    };
    for (const RowsCase& c : cases) {
        ViewContent content;
        content.OpenBytes(c.bytes);
        // EXPECT with the case name lets the remaining cases run after a failure and says which
        // one broke.
        EXPECT_EQ(AllRows(content, c.layout), c.rows) << c.name;
    }
}

TEST(ViewPageTest, DumpAndHexRows) {
    std::string bytes;
    // Letters run A to Z and start again, so byte 64 is 'M' (64 % 26 = 12) and the short last row
    // reads MNOPQR. Bytes 1 to 3 become a NUL, a control code and a high byte, the ones whose
    // display differs between presentations.
    for (int i = 0; i < 70; ++i) bytes += static_cast<char>(i == 1 ? 0 : 'A' + i % 26);
    bytes[2] = '\x01';
    bytes[3] = '\xE9';
    ViewContent content;
    content.OpenBytes(bytes);
    PageLayout dump;
    dump.presentation = Presentation::kDump;
    std::string chars;
    // Without the mask only the NUL is replaced, by glyph 0xFA; 0x01 and 0xE9 keep their own
    // glyphs.
    for (int i = 0; i < 64; ++i)
        chars += Glyph(static_cast<uint8_t>(bytes[i] == 0 ? 0xFA : bytes[i]));
    uint64_t next = 0;
    EXPECT_EQ(RowText(content, dump, 0, &next), "00000000  " + chars);
    EXPECT_EQ(next, 64u);
    EXPECT_EQ(RowText(content, dump, 64), "00000040  MNOPQR");
    dump.mask = true;
    const std::string masked = RowText(content, dump, 0);
    // With the mask, bytes 1 to 3 all show as the 0xFA glyph. The text starts at 10, after eight
    // offset digits and two blanks. That glyph takes two bytes in UTF-8, hence 3 * 2 in the index.
    // The tail is taken from the row itself, so the comparison pins the first ten characters.
    EXPECT_EQ(masked.substr(10), "A" + Glyph(0xFA) + Glyph(0xFA) + Glyph(0xFA) + "EFGHIJ" +
                                     masked.substr(10 + 1 + 3 * 2 + 6));

    PageLayout hex;
    hex.presentation = Presentation::kHex;
    EXPECT_EQ(RowText(content, hex, 0),
              "00000000  41 00 01 E9  45 46 47 48  49 4A 4B 4C  4D 4E 4F 50  A" + Glyph(0xFA) +
                  Glyph(0x01) + Glyph(0xE9) + "EFGHIJKLMNOP");
    // Six bytes end at column 28 and the character column starts at 62, so 34 blanks keep the
    // characters aligned with those of a full row.
    EXPECT_EQ(RowText(content, hex, 64),
              "00000040  4D 4E 4F 50  51 52" + std::string(34, ' ') + "MNOPQR");
    EXPECT_EQ(HexDigitColumn(0), 10);
    // Each byte takes three columns and each group of four adds one blank: 10 + 15 * 3 + 3 = 58.
    EXPECT_EQ(HexDigitColumn(15), 58);
    EXPECT_EQ(HexCharColumn(0), 62);
    // The autoview pane scrolls dump rows sideways.
    hex.width = 63;
    hex.horizontalOffset = 20;
    // Byte 3 has its digits in columns 19 and 20, so an offset of 20 cuts "E9" in half and leaves
    // the "9".
    EXPECT_EQ(RowText(content, hex, 0).substr(0, 8), "9  45 46");
    // Gather's rows: six-digit offsets, more digits only when needed.
    hex.horizontalOffset = 0;
    EXPECT_EQ(DumpRowText(content, hex, 64, 6),
              "000040  4D 4E 4F 50  51 52" + std::string(34, ' ') + "MNOPQR");
    // The argument is a size, and the highest offset is one less: 2^32 bytes end at FFFFFFFF,
    // eight digits, and one byte more needs a ninth.
    EXPECT_EQ(OffsetDigitsFor(uint64_t{1} << 32), 8);
    EXPECT_EQ(OffsetDigitsFor((uint64_t{1} << 32) + 1), 9);
}

// Rows found going up must be the rows found going down, in every layout, over lines of every
// length (one longer than the cut of long lines) and CR LF pairs across row boundaries.
TEST(ViewPageTest, RowsGoingUpAreTheRowsGoingDown) {
    std::string bytes;
    for (int i = 0; i < 300; ++i) {
        // 37 and 190 share no factor, so any 190 lines in a row have every length from 0 to 189,
        // from empty to over two rows of 80.
        bytes += std::string(static_cast<size_t>(i * 37 % 190), static_cast<char>('a' + i % 26));
        if (i % 7 == 0) bytes += " , \t word";
        bytes += i % 5 == 0 ? "\r\n" : i % 11 == 0 ? "\r" : "\n";
        if (i == 150) bytes += std::string(kLongLineBytes * 2 + 500, 'L') + "\n";
    }
    ViewContent content;
    content.OpenBytes(bytes);
    const std::vector<std::pair<const char*, PageLayout>> layouts = {
        {"plain", Text(8)},
        {"wrap", Text(4, true)},
        {"junk", Text(1, false, true)},
        {"wrap junk", Text(1, true, true)},
        {"narrow wrap",
         [] {
             PageLayout l = Text(8, true);
             l.width = 63;
             return l;
         }()},
    };
    for (const auto& [name, layout] : layouts) {
        std::vector<uint64_t> down;
        // The forward walk is the reference: every start found backwards below is compared with
        // this list.
        for (uint64_t at = 0; at < content.Size(); at = NextRowStart(content, layout, at))
            down.push_back(at);
        // The last rows one by one from the end, then a sample of the rest.
        uint64_t at = content.Size();
        // The test of `i` comes before the decrement, so this visits exactly the last 30 rows. It
        // needs at least 30 rows, or the unsigned subtraction would wrap.
        for (size_t i = down.size(); i-- > down.size() - 30;) {
            at = PreviousRowStart(content, layout, at);
            // ASSERT, because `at` feeds the next step and one wrong start would spoil all that
            // follow.
            ASSERT_EQ(at, down[i]) << name << " row " << i;
        }
        for (size_t i = 1; i < down.size(); i += 31)
            ASSERT_EQ(PreviousRowStart(content, layout, down[i]), down[i - 1])
                << name << " row " << i;
        for (size_t i = 0; i < down.size(); i += 97) {
            // The midpoint lies inside the row, or on its start when the row is one byte long. The
            // last row has no successor in the list, so its own start is used.
            const uint64_t inside = i + 1 < down.size() ? (down[i] + down[i + 1]) / 2 : down[i];
            EXPECT_EQ(RowStartOf(content, layout, inside), down[i]) << name << " row " << i;
        }
        EXPECT_EQ(LastPageStart(content, layout, 19), down[down.size() - 19]) << name;
    }
}

TEST(ViewPageTest, ScrollingStopsAtTheLastPage) {
    std::string bytes;
    for (int i = 1; i <= 30; ++i) bytes += "line " + std::to_string(i) + "\n";
    ViewContent content;
    content.OpenBytes(bytes);
    const PageLayout layout = Text();
    const int rows = 19;
    const uint64_t last = LastPageStart(content, layout, rows);
    EXPECT_EQ(RowText(content, layout, last), "line 12");
    uint64_t at = 0;
    at = ScrollPage(content, layout, at, rows, ScrollMove::kPageDown);
    EXPECT_EQ(at, last);  // a window further would pass the end
    EXPECT_EQ(ScrollPage(content, layout, at, rows, ScrollMove::kDown), last);
    EXPECT_EQ(ScrollPage(content, layout, at, rows, ScrollMove::kPageDown), last);
    at = ScrollPage(content, layout, at, rows, ScrollMove::kUp);
    EXPECT_EQ(RowText(content, layout, at), "line 11");
    EXPECT_EQ(ScrollPage(content, layout, at, rows, ScrollMove::kPageUp), 0u);
    EXPECT_EQ(ScrollPage(content, layout, 0, rows, ScrollMove::kUp), 0u);

    PageLayout dump;
    dump.presentation = Presentation::kDump;
    EXPECT_EQ(LastPageStart(content, dump, 2), 128u);  // 241 bytes: 256 less two rows
    // Dump rows start at 0, 64, 128 and 192, so a page of two rows can start no later than 128.
    // One row down from 64 just reaches it, and the next call stays there.
    EXPECT_EQ(ScrollPage(content, dump, 64, 2, ScrollMove::kDown), 128u);
    EXPECT_EQ(ScrollPage(content, dump, 128, 2, ScrollMove::kDown), 128u);

    ViewContent empty;
    empty.OpenBytes("");
    // Empty content has no rows to count back over; both calls must give 0.
    EXPECT_EQ(LastPageStart(empty, layout, rows), 0u);
    EXPECT_EQ(ScrollPage(empty, layout, 0, rows, ScrollMove::kPageDown), 0u);
}

TEST(ViewPageTest, PositionRuleAndRuler) {
    const std::string seen = Glyph(0xCD), unseen = Glyph(0xC4);
    auto rule = [](uint64_t start, uint64_t end, uint64_t size) {
        std::string text;
        // The cast matters where char is signed: 0xCD would otherwise be negative before the CP437
        // lookup.
        for (char c : PositionRuleText(start, end, size, 80))
            text += Utf8(Cp437ToUnicode(static_cast<uint8_t>(c)));
        return text;
    };
    auto repeat = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += s;
        return out;
    };
    EXPECT_EQ(rule(0, 1000, 1000), repeat(seen, 80));
    // An empty file counts as wholly seen, though a share of size 0 cannot be computed by
    // division.
    EXPECT_EQ(rule(0, 0, 0), repeat(seen, 80));
    EXPECT_EQ(rule(0, 100, 1000), repeat(seen, 8) + repeat(unseen, 72));
    // Position 500 of 1000 falls on column 40 of 80. One byte is worth 0.08 of a column, yet a
    // mark is still drawn, so the position never vanishes from the rule.
    EXPECT_EQ(rule(500, 501, 1000), repeat(unseen, 40) + seen + repeat(unseen, 39));
    // 999 * 80 / 1000 is 79.92, rounded down to column 79, which keeps the mark within the rule.
    EXPECT_EQ(rule(999, 1000, 1000), repeat(unseen, 79) + seen);
    // Large files use sizes divided by 20; the result is the same share.
    const uint64_t big = uint64_t{10} << 30;
    EXPECT_EQ(rule(big / 2, big / 2 + 4096, big), repeat(unseen, 40) + seen + repeat(unseen, 39));

    auto ruler = [](int from) {
        std::string text;
        for (char c : RulerText(from, 24)) text += Utf8(Cp437ToUnicode(static_cast<uint8_t>(c)));
        return text;
    };
    const std::string m = Glyph(0xC2), f = Glyph(0xB3);
    // Columns count from 1: a bar at 5 and 15, the tens digit at 10 and 20, ticks between, 24 in
    // all.
    EXPECT_EQ(ruler(0), repeat(m, 4) + f + repeat(m, 4) + "1" + repeat(m, 4) + f + repeat(m, 4) +
                            "2" + repeat(m, 4));
    // The first column shown is 91, so the bar is at 95. The number 10 ends on column 100 and so
    // starts at 99, which leaves three ticks before it instead of four.
    EXPECT_EQ(ruler(90).substr(0, ruler(90).find("10")), repeat(m, 4) + f + repeat(m, 3));
}

TEST(ViewPageTest, ABigMappedFileReadsOnlyThePagesItShows) {
    // A mapped file: End and the first page read a few pages, whatever the size.
    char name[] = "/tmp/vpk-view-XXXXXX";
    // mkstemp writes the final name into the array, so it must be a writable buffer and not a
    // pointer to a literal.
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    const uint64_t size = uint64_t{8} << 30;
    // Extending with ftruncate gives a file that reads as NULs without writing 8 GiB of data.
    const bool sparse = ftruncate(fd, static_cast<off_t>(size)) == 0;
    close(fd);
    if (!sparse) {
        unlink(name);
        GTEST_SKIP() << "no sparse files";
    }
    // DrawPage below draws on the screen, so the terminal and screen are set up first.
    InstallVirtualTerminal(25);
    ResetScreenState();
    InitScreen(25);
    {
        // The inner block destroys the content before the file is unlinked.
        ViewContent content;
        ASSERT_EQ(content.Open(name, size), kNoError);
        EXPECT_TRUE(content.Mapped());
        const PageLayout layout = Text();
        const uint64_t last = LastPageStart(content, layout, 19);
        // Nineteen NULs are nineteen empty rows of one byte each, so the search from the end goes
        // back just 19 bytes.
        EXPECT_EQ(last, size - 19);  // every NUL ends a line
        DrawPage(content, layout, ViewPort{}, last);
        DrawPage(content, layout, ViewPort{}, 0);
        // The count covers the search for the last page and both draws, at opposite ends of the
        // file; a scan from the start would go far beyond it.
        EXPECT_LE(content.PagesRead(), 3u);
    }
    unlink(name);
}

}  // namespace
