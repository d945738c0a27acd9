// Columns of characters and how UTF-8 text is cut, padded and turned into cells.

#include <gtest/gtest.h>

#include "platform/text_cells.h"

namespace {

TEST(TextCellsTest, CharacterWidths) {
    struct Case {
        char32_t cp;
        int width;
    } cases[] = {
        {U'A', 1},      {U'é', 1},       {U'─', 1},      {U'\u0301', 0}, {U'\u200D', 0},
        {U'\uFE0F', 0}, {U'日', 2},      {U'\u3000', 2}, {U'\uAC00', 2}, {U'\U0001F600', 2},
        {U'\uFF21', 2}, {0, -1},         {U'\t', -1},    {0x7F, -1},     {0x85, -1},
        {0x0378, -1},   {kWideTail, -1}, {U'\uFFFD', 1}, {U'\uE000', 1}, {U'\U00020000', 2},
    };
    for (const Case& c : cases) EXPECT_EQ(CharWidth(c.cp), c.width) << std::hex << int(c.cp);
}

TEST(TextCellsTest, FittingByColumns) {
    // "e\u0301" is a decomposed é: one character of one column.
    struct Case {
        const char* text;
        int width;
        const char* fit;
        const char* cut;
        const char* tail;
    } cases[] = {
        {"abc", 5, "abc  ", "abc", "abc"},
        {"日本語", 6, "日本語", "日本語", "日本語"},
        {"日本語", 5, "日本 ", "日本", "本語"},  // the straddling character is one blank
        {"a日本", 2, "a ", "a", "本"},
        {"e\u0301te\u0301", 2, "e\u0301t", "e\u0301t", "te\u0301"},
        {"x\U0001F600y", 3, "x\U0001F600", "x\U0001F600", "\U0001F600y"},
        {"x\U0001F600y", 2, "x ", "x", "y"},
        {"\u0301ab", 2, "\u0301a", "\u0301a", "ab"},          // a lone mark sits on a blank
        {"a\tb\xff", 4, "a\tb\xff", "a\tb\xff", "a\tb\xff"},  // shown as U+FFFD, one column each
        {"日", 1, " ", "", ""},
        {"", 3, "   ", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FitText(c.text, c.width), c.fit) << c.text << " in " << c.width;
        EXPECT_EQ(CutText(c.text, c.width), c.cut) << c.text << " in " << c.width;
        EXPECT_EQ(TextTail(c.text, c.width), c.tail) << c.text << " in " << c.width;
    }
    EXPECT_EQ(FitChars("日本e\u0301x", 3), "日本e\u0301");  // characters, not columns
    EXPECT_EQ(FitChars("日", 3), "日  ");
    EXPECT_EQ(TextWidth("日本e\u0301\U0001F600!"), 8);
    EXPECT_EQ(TextCharCount("日本e\u0301\U0001F600!"), 5);
}

TEST(TextCellsTest, CellsOfText) {
    std::vector<Cell> cells;
    const std::string text = "a日e\u0301\u0302\u0303\x01\xe6\x97";
    EXPECT_EQ(AppendTextCells(cells, text, 0x1E, 80), 7);
    ASSERT_EQ(cells.size(), 7u);
    EXPECT_EQ(cells[1].ch, U'日');
    EXPECT_EQ(cells[2].ch, kWideTail);
    EXPECT_EQ(cells[2].attr, 0x1E);
    EXPECT_EQ(cells[3].ch, U'e');
    EXPECT_EQ(cells[3].marks[0], U'\u0301');
    EXPECT_EQ(cells[3].marks[1], U'\u0302');  // a third mark is dropped
    EXPECT_EQ(cells[4].ch, U'\uFFFD');        // a control character
    EXPECT_EQ(cells[5].ch, U'\uFFFD');        // a cut sequence: each byte alone
    EXPECT_EQ(cells[6].ch, U'\uFFFD');
    EXPECT_EQ(CellsText(cells.data(), 4), "a日e\u0301\u0302");

    // A wide character that would pass the last column gives one blank.
    cells.clear();
    EXPECT_EQ(AppendTextCells(cells, "ab日本", 0x07, 3), 3);
    EXPECT_EQ(CellsText(cells.data(), 3), "ab ");
}

}  // namespace
