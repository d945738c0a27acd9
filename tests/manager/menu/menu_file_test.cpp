// VPK_MENU.DAT: the bytes written for a menu, and reading them back with the rules for odd
// values.

#include <gtest/gtest.h>

#include "manager/menu/menu_file.h"

namespace {

using namespace std::string_literals;

const std::string kHeaderStart = "\x02 VorlaMenu (tm)\x1A\0"s;

std::string Header(uint8_t index, uint8_t row) {
    return kHeaderStart + static_cast<char>(index) + '\0' + static_cast<char>(row) +
           std::string(10, '\0') + '\x02';
}

const std::vector<MenuItem> kMenu = {
    {"Title", 0, {}},
    {"Editors", 1, {}},
    {"Edit notes", 2, {"cd ~", "vi notes.txt"}},
    {"Shell", 1, {"sh"}},
};

TEST(MenuFileTest, BytesOfAMenu) {
    const std::string expected = Header(3, 1) + "\0\xFF\0\0Title\0"s + "\0\xFF\x01\0Editors\0"s +
                                 "\0\xFF\x02\0Edit notes\0cd ~\0vi notes.txt\0"s +
                                 "\0\xFF\x01\0Shell\0sh\0"s;
    EXPECT_EQ(SerializeMenu(kMenu, 2, 1), expected);
    const MenuContents back = ParseMenu(expected);
    EXPECT_EQ(back.items, kMenu);
    EXPECT_EQ(back.top, 2);
    EXPECT_EQ(back.row, 1);
}

TEST(MenuFileTest, EmptyScriptLinesCannotBeStored) {
    std::vector<MenuItem> menu = {{"T", 0, {}}, {"A", 1, {"one", "", "two"}}, {"B", 1, {}}};
    const MenuContents back = ParseMenu(SerializeMenu(menu, 0, 0));
    ASSERT_EQ(back.items.size(), 3u);
    EXPECT_EQ(back.items[1].script, (std::vector<std::string>{"one", "two"}));
    EXPECT_TRUE(back.items[2].script.empty());
}

TEST(MenuFileTest, ReadingRules) {
    std::vector<MenuItem> many(320, MenuItem{"item", 1, {}});
    many[0].level = 0;
    struct Case {
        const char* name;
        std::string data;
        size_t items;
        int top;
        int row;
    } cases[] = {
        // Item 300 of 320 stores 300 % 256 = 44; the top follows from that.
        {"modulo", SerializeMenu(many, 290, 10), 320, 34, 10},
        // A highlighted index of 255 is no end of the header.
        {"index255", SerializeMenu(many, 250, 5), 320, 250, 5},
        {"row above 48", Header(60, 49) + "\0\xFF\0\0T\0"s, 1, 60, 0},
        {"row beyond the items", Header(3, 3) + "\0\xFF\0\0T\0\0\xFF\x01\0A\0"s, 2, 3, 0},
        {"row above the index", Header(2, 5) + SerializeMenu(many, 0, 0).substr(32, 6 * 9), 6, 0,
         5},
        {"no items", Header(0, 0), 0, 0, 0},
        {"cut short", kHeaderStart.substr(0, 10), 0, 0, 0},
    };
    for (const Case& c : cases) {
        const MenuContents m = ParseMenu(c.data);
        EXPECT_EQ(m.items.size(), c.items) << c.name;
        EXPECT_EQ(m.top, c.top) << c.name;
        EXPECT_EQ(m.row, c.row) << c.name;
    }
}

TEST(MenuFileTest, OddItemsAreReadSafely) {
    // A level of 7 reads as 1; a script line running to the end of the file is kept; an item
    // cut inside its level ends the menu.
    const std::string data =
        Header(0, 0) + "\0\xFF\x07\0Odd\0line\0"s + "\0\xFF\x02\0Last\0echo end"s;
    const MenuContents m = ParseMenu(data);
    ASSERT_EQ(m.items.size(), 2u);
    EXPECT_EQ(m.items[0].level, 1);
    EXPECT_EQ(m.items[0].script, (std::vector<std::string>{"line"}));
    EXPECT_EQ(m.items[1].level, 2);
    EXPECT_EQ(m.items[1].script, (std::vector<std::string>{"echo end"}));
    EXPECT_EQ(ParseMenu(Header(0, 0) + "\0\xFF\x01"s).items.size(), 1u);
}

}  // namespace
