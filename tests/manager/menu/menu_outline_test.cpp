// The outline operations of the menu window: adding, deleting and the moves of move mode,
// and the tree pieces drawn with the graphics on.

#include <gtest/gtest.h>

#include "manager/menu/menu_outline.h"

namespace {

// An outline written as its items' levels and names: "0T 1A 2a 1B".
std::vector<MenuItem> Outline(const std::string& text) {
    std::vector<MenuItem> items;
    for (size_t i = 0; i < text.size(); i += 3)
        items.push_back(MenuItem{text.substr(i + 1, 1), text[i] - '0', {}});
    return items;
}
std::string Text(const std::vector<MenuItem>& items) {
    std::string out;
    for (const MenuItem& item : items)
        out += (out.empty() ? "" : " ") + std::to_string(item.level) + item.description;
    return out;
}

TEST(MenuOutlineTest, Moves) {
    enum Move { kUp, kDown, kLeft, kRight };
    struct Case {
        const char* before;
        size_t index;
        Move move;
        const char* after;
        size_t newIndex;
    } cases[] = {
        // Up and Down carry the subtree past the neighbouring sibling's block.
        {"0T 1A 2a 2b 1B 2c", 4, kUp, "0T 1B 2c 1A 2a 2b", 1},
        {"0T 1A 2a 2b 1B 2c", 1, kDown, "0T 1B 2c 1A 2a 2b", 3},
        {"0T 1A 2a 2b 1B", 3, kUp, "0T 1A 2b 2a 1B", 2},
        // Never above the parent, never past the last sibling, the title stays.
        {"0T 1A 2a 2b 1B", 2, kUp, "0T 1A 2a 2b 1B", 2},
        {"0T 1A 2a 2b 1B", 3, kDown, "0T 1A 2a 2b 1B", 3},
        {"0T 1A", 1, kUp, "0T 1A", 1},
        {"0T 1A", 0, kDown, "0T 1A", 0},
        // Left: one level up with the subtree, not above level 1.
        {"0T 1A 2a 3x 1B", 2, kLeft, "0T 1A 1a 2x 1B", 2},
        {"0T 1A", 1, kLeft, "0T 1A", 1},
        // Right: at most one below the item above; a first child cannot go further.
        {"0T 1A 1B 2b", 2, kRight, "0T 1A 2B 3b", 2},
        {"0T 1A 2a", 2, kRight, "0T 1A 2a", 2},
        {"0T 1A 2a 2b 3x", 3, kRight, "0T 1A 2a 2b 3x", 3},  // x would pass level 3
    };
    for (const Case& c : cases) {
        std::vector<MenuItem> items = Outline(c.before);
        size_t index = c.index;
        switch (c.move) {
            case kUp:
                index = MoveItemUp(items, index);
                break;
            case kDown:
                index = MoveItemDown(items, index);
                break;
            case kLeft:
                MoveItemLeft(items, index);
                break;
            case kRight:
                MoveItemRight(items, index);
                break;
        }
        EXPECT_EQ(Text(items), c.after) << c.before << " " << c.index;
        EXPECT_EQ(index, c.newIndex) << c.before << " " << c.index;
    }
}

TEST(MenuOutlineTest, AddAndDelete) {
    std::vector<MenuItem> items = Outline("0T 1A 2a 3x");
    EXPECT_EQ(InsertItemAfter(items, 1, "n"), 2u);  // one level deeper, right after it
    EXPECT_EQ(Text(items), "0T 1A 2n 2a 3x");
    EXPECT_EQ(InsertItemAfter(items, 4, "m"), 5u);  // never deeper than level 3
    EXPECT_EQ(Text(items), "0T 1A 2n 2a 3x 3m");
    DeleteItem(items, 1);  // the children stay, at their levels
    EXPECT_EQ(Text(items), "0T 2n 2a 3x 3m");
}

TEST(MenuOutlineTest, TreePieces) {
    const std::vector<MenuItem> items = Outline("0T 1A 2a 3x 2b 1B 2c");
    const char* pieces[] = {
        "",
        "\xC3\xC4\xC4",              // A: B follows
        "\xB3  \xC3\xC4\xC4",        // a: b follows, A continues
        "\xB3  \xB3  \xC0\xC4\xC4",  // x: the last of a
        "\xB3  \xC0\xC4\xC4",        // b: the last of A
        "\xC0\xC4\xC4",              // B: the last of T
        "   \xC0\xC4\xC4",           // c: nothing continues
    };
    for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(TreePieces(items, i), pieces[i]) << i;
}

}  // namespace
