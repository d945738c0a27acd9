// The colour slots and the rules of VCOLORS.INI.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "settings/colour_scheme.h"

namespace {

class ColourRulesTest : public ::testing::Test {
  protected:
    void SetUp() override { ResetColourScheme(); }
};

TEST_F(ColourRulesTest, DefaultsAndSettingsSlots) {
    EXPECT_EQ(gColours.framesColour, 0x1B);
    EXPECT_EQ(gColours.normalColour, 0x1E);
    EXPECT_EQ(gColours.globalColour, 0x1A);
    EXPECT_EQ(gColours.barColour, 0x70);
    EXPECT_EQ(gColours.inactiveColour, 0x18);
    EXPECT_EQ(gColours.tagsColour, 0x1F);
    EXPECT_EQ(gColours.globalTagsColour, 0x1F);
    SetColourSlots(0x2B, 0x2E, 0x2A, 0x07, 0x28, 0, 0x4F);
    EXPECT_EQ(gColours.tagsColour, 0x1F);  // 0 means the default, whatever the others are
    EXPECT_EQ(gColours.globalTagsColour, 0x4F);
    EXPECT_EQ(gColours.hotColour, 0x2E);
    EXPECT_EQ(gColours.clockColour, 0x2B);
}

TEST_F(ColourRulesTest, RulesOfALine) {
    LoadColourRulesFromText("EXE COM CMD: BRI GRE; TXT DOC: WHI\n");
    ASSERT_EQ(gColours.rules.size(), 2u);
    EXPECT_EQ(gColours.rules[0].words, "EXE COM CMD");
    EXPECT_EQ(gColours.rules[0].attr, 0x1A);  // bright green on the Normal background
    EXPECT_EQ(gColours.rules[1].words, " TXT DOC");
    EXPECT_EQ(gColours.rules[1].attr, 0x17);
}

TEST_F(ColourRulesTest, ColourNamesAndCase) {
    struct Case {
        const char* line;
        uint8_t attr;
    } cases[] = {
        {"a: bla", 0x10},
        {"a: BLUE", 0x11},
        {"a: green", 0x12},
        {"a: Cyan", 0x13},
        {"a: red", 0x14},
        {"a: magenta", 0x15},
        {"a: yellow", 0x16},
        {"a: brown", 0x16},
        {"a: white", 0x17},
        {"a: bri yel", 0x1E},
        {"a: BRIGHT RED", 0x1C},
        {"a:   bri    cya", 0x1B},  // blanks after the colon and after BRI
        {"a: pink", 0x1E},          // an unknown name leaves the hot-letter colour
        {"a: BRI", 0x1E},           // and so does BRI with nothing after it
        {"a:", 0x1E},
    };
    for (const Case& c : cases) {
        LoadColourRulesFromText(c.line);
        ASSERT_EQ(gColours.rules.size(), 1u) << c.line;
        EXPECT_EQ(gColours.rules[0].attr, c.attr) << c.line;
    }
}

TEST_F(ColourRulesTest, BadLinesGiveNoRule) {
    LoadColourRulesFromText(
        "; a comment: RED\n"
        "\n"
        "no colon here\n"
        "   \n"
        "ZIP ARJ: MAG; trailing text without colon\n"
        "bak: red;\n"
        "\r\n"
        "last: cya");
    ASSERT_EQ(gColours.rules.size(), 3u);
    EXPECT_EQ(gColours.rules[0].words, "ZIP ARJ");
    EXPECT_EQ(gColours.rules[0].attr, 0x15);
    EXPECT_EQ(gColours.rules[1].words, "BAK");
    EXPECT_EQ(gColours.rules[1].attr, 0x14);
    // The last line has no line end; its colour is still read whole.
    EXPECT_EQ(gColours.rules[2].attr, 0x13);
}

TEST_F(ColourRulesTest, LongLinesAndWordListsAreCut) {
    std::string longWords(300, 'x');
    LoadColourRulesFromText(longWords + ": red\nok: blu\n");
    // The line is read as its first 255 characters: no ":" there, no rule.
    ASSERT_EQ(gColours.rules.size(), 1u);
    EXPECT_EQ(gColours.rules[0].words, "OK");
    LoadColourRulesFromText(std::string(200, 'y') + ": red\n");
    ASSERT_EQ(gColours.rules.size(), 1u);
    EXPECT_EQ(gColours.rules[0].words.size(), 200u);
}

TEST_F(ColourRulesTest, DirectoryColours) {
    LoadColourRulesFromText("DATTR-H: MAG\ndattr-s attr-h: bri red\nDATTR-RX: GRE\n");
    EXPECT_EQ(gColours.hiddenColour, 0x15);
    EXPECT_EQ(gColours.systemColour, 0x1C);
    EXPECT_EQ(gColours.readOnlyColour, 0x1E);  // DATTR-RX is not DATTR-R
    ASSERT_EQ(gColours.rules.size(), 3u);
    EXPECT_EQ(gColours.rules[0].words, "DATTR-H");  // also kept as a file rule
    // A reload starts again from the hot-letter colour.
    LoadColourRulesFromText("");
    EXPECT_TRUE(gColours.rules.empty());
    EXPECT_EQ(gColours.hiddenColour, 0x1E);
}

TEST_F(ColourRulesTest, BackgroundFollowsTheNormalColour) {
    SetColourSlots(0x1B, 0x4E, 0x1A, 0x70, 0x18, 0, 0);
    LoadColourRulesFromText("EXE: BRI GRE\nDATTR-H: MAG\n");
    EXPECT_EQ(gColours.rules[0].attr, 0x4A);
    EXPECT_EQ(gColours.hiddenColour, 0x45);
}

TEST_F(ColourRulesTest, FromAFile) {
    std::string dir = testing::TempDir() + "/vcolors_test";
    std::filesystem::create_directories(dir);
    std::string path = dir + "/VCOLORS.INI";
    {
        std::ofstream out(path);
        out << "EXE: BRI GRE\r\nDATTR-R: CYA\r\n";
    }
    LoadColourRulesFromFile(path);
    ASSERT_EQ(gColours.rules.size(), 2u);
    EXPECT_EQ(gColours.readOnlyColour, 0x13);
    // A missing file: no rules, directory colours as the hot-letter colour.
    LoadColourRulesFromFile(dir + "/missing.ini");
    EXPECT_TRUE(gColours.rules.empty());
    EXPECT_EQ(gColours.readOnlyColour, gColours.hotColour);
    std::filesystem::remove_all(dir);
}

}  // namespace
