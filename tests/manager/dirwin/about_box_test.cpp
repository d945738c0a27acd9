// The About box: its rows on 25 and 50 lines, the screen restored, and the keys that open
// and close it kept from the caller.

#include "manager/dirwin/about_box.h"
#include "dirwin_fixture.h"

namespace {

using AboutBoxTest = DirWindowTest;

// The thirteen rows of the box as drawn from column 13.
std::vector<std::string> BoxRows() {
    const std::string rule = "══════════════════════";
    const std::string blank = "║" + std::string(51, ' ') + "║";
    std::vector<std::string> rows(13, blank);
    rows[0] = "╔" + rule + " About " + rule + "╗";
    rows[2] = "║" + std::string(14, ' ') + "VorlaPeak - Version 1.80" + std::string(13, ' ') + "║";
    rows[4] = "║ This software comes without warranty of ANY kind. ║";
    std::string bottom = "╚";
    for (int i = 0; i < 51; ++i) bottom += "═";
    rows[12] = bottom + "╝";
    return rows;
}

TEST_F(AboutBoxTest, RowsAreExactAndTheScreenComesBack) {
    for (auto [lines, top] : {std::pair{25, 5}, std::pair{50, 18}}) {
        SCOPED_TRACE(lines);
        StartScreen(lines);
        OpenKeyboard();
        for (int row = 0; row < lines; ++row) WriteText(row, 0, std::string(80, 'x'), 0x17);
        SetTextAttr(0x70);
        int shown = 0;
        vt->SetOnEmpty([&](VirtualTerminal& t) {
            ++shown;
            const std::vector<std::string> rows = BoxRows();
            for (int i = 0; i < 13; ++i) EXPECT_EQ(t.Text(top + i, 13, 53), rows[i]) << i;
            // Nothing outside the box, and one fixed colour for frame and text.
            EXPECT_EQ(t.Text(top - 1, 13, 53), std::string(53, 'x'));
            EXPECT_EQ(t.Text(top + 13, 13, 53), std::string(53, 'x'));
            EXPECT_EQ(t.Text(top, 12, 1), "x");
            EXPECT_EQ(t.Text(top, 66, 1), "x");
            for (int col : {13, 40, 48, 65}) {
                EXPECT_EQ(t.AttrAt(top, col), kAboutColour);
                EXPECT_EQ(t.AttrAt(top + 2, col), kAboutColour);
                EXPECT_EQ(t.AttrAt(top + 12, col), kAboutColour);
            }
            t.PushKeyCode(kKeyEnter);
        });
        EXPECT_EQ(ShowAbout(), 0);
        EXPECT_EQ(shown, 1);
        for (int row = 0; row < lines; ++row) EXPECT_EQ(vt->RowText(row), std::string(80, 'x'));
        EXPECT_EQ(vt->AttrAt(top, 13), 0x17);
        EXPECT_EQ(gScreen.textAttr, gColours.normalColour);
    }
}

TEST_F(AboutBoxTest, AKeyTypedBeforeDoesNotCloseItAndNeitherReachesTheCaller) {
    OpenKeyboard();
    vt->PushKeyCode('a');  // waiting before the box is drawn
    int shown = 0;
    vt->SetOnEmpty([&](VirtualTerminal& t) {
        if (shown++ == 0) t.PushKeyCode('b');  // the key that closes it
    });
    ShowAbout();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(vt->PendingKeys(), 0u);
}

TEST_F(AboutBoxTest, CtrlAndAltHeldTogetherOpenItFromTheCommandReader) {
    OpenKeyboard();
    SetAboutBoxHook([] { ShowAbout(); });
    // Kitty protocol: Ctrl down, Alt down, then both up and a key, all typed ahead.
    vt->PushBytes("\x1b[57442;5u\x1b[57443;7u\x1b[57443;5:3u\x1b[57442;1:3u", true);
    vt->PushText("z");
    std::vector<std::string> seen;
    vt->SetOnEmpty([&](VirtualTerminal& t) {
        seen.push_back(t.Text(7, 28, 19));
        t.PushKeyCode(seen.size() == 1 ? 'x' : 'y');
    });
    KeyCode key = 0;
    while (key == 0) key = ReadCommandKey();
    // The box waited for the next key ('x'); what was typed ahead and that key are gone.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], "VorlaPeak - Version");
    EXPECT_NE(seen[1], "VorlaPeak - Version");
    EXPECT_EQ(key, 'y');
}

}  // namespace
