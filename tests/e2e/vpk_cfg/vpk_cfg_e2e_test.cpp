// vpk_cfg in a real pseudo-terminal under tmux, its settings file in a private directory.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/settings_files.h"
#include "support/tmux_session.h"

namespace {

// Runs the configuration program in a fresh terminal for each test, changes settings by keys and
// compares the file left behind with a default image in which a few bytes are altered. SetUp
// derives the home directory from the terminal's own directory and goes on to the test once the
// title is on the screen. The tests wait for a change to show, end the program, check its exit
// code and look at the file last.
class VpkCfgEndToEnd : public ::testing::Test {
  public:
    void SetUp() override {
        home_ = tmux_.Dir() + "/home";
        std::filesystem::create_directories(home_);
        ASSERT_TRUE(tmux_.Start({BinPath("vpk_cfg")}, {{"VPK_HOME", home_}}));
        ASSERT_TRUE(tmux_.WaitForText("VorlaPeak - Configuration")) << tmux_.CaptureText();
    }

    std::string SettingsPath() const { return home_ + "/VORPAK.INI"; }
    std::string SettingsFile() const {
        // Binary mode keeps the bytes as written; a missing file reads as an empty string.
        std::ifstream in(SettingsPath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void ExpectExit(int code) {
        // A failed ASSERT returns from this helper alone, so the calling test still goes on to its
        // file check.
        ASSERT_TRUE(tmux_.WaitForExit()) << tmux_.CaptureText();
        EXPECT_EQ(tmux_.ExitCode(), code);
    }

    TmuxSession tmux_{80, 25};
    std::string home_;
};

// The default record with the changes of a test, built byte by byte.
std::string DefaultFileImage() {
    return DefaultSettingsFileImage();
}

TEST_F(VpkCfgEndToEnd, TwoChangesAndEnterSave) {
    EXPECT_TRUE(tmux_.WaitForText("25 Lines (25/34/43/50/60)")) << tmux_.CaptureText();
    tmux_.SendText("5");
    ASSERT_TRUE(tmux_.WaitForText("34 Lines (25/34/43/50/60)")) << tmux_.CaptureText();
    tmux_.SendKeys({"NPage"});
    ASSERT_TRUE(tmux_.WaitForText("(Page 2)")) << tmux_.CaptureText();
    tmux_.SendText("h");
    tmux_.SendKeys({"Enter"});
    ExpectExit(13);

    // Comparing the whole image also catches a byte that changed without being asked for.
    std::string expected = DefaultFileImage();
    expected[4] = 34;  // Number of lines
    expected[17] = 1;  // Confirm Quit
    EXPECT_EQ(SettingsFile(), expected);
}

TEST_F(VpkCfgEndToEnd, ColourSetupThroughFunctionKeys) {
    tmux_.SendKeys({"F4"});
    ASSERT_TRUE(tmux_.WaitForText("Frames:F1/F2")) << tmux_.CaptureText();
    tmux_.SendKeys({"F2", "F7"});
    tmux_.SendKeys({"Enter"});
    ASSERT_TRUE(tmux_.WaitForText("(Page 1)")) << tmux_.CaptureText();
    tmux_.SendKeys({"Enter"});
    ExpectExit(13);

    std::string expected = DefaultFileImage();
    // The high half of a colour byte is the background, the low half the foreground: 0x2B has
    // background 2, green, and 0x71 has foreground 1, blue.
    expected[33] = 0x2B;  // Frames background blue -> green
    expected[34] = 0x71;  // Bar foreground black -> blue
    EXPECT_EQ(SettingsFile(), expected);
}

TEST_F(VpkCfgEndToEnd, EscapeLeavesWithoutWriting) {
    // The change is made and seen first, so the missing file shows that Escape drops it.
    tmux_.SendText("5");
    ASSERT_TRUE(tmux_.WaitForText("34 Lines")) << tmux_.CaptureText();
    tmux_.SendKeys({"Escape"});
    ExpectExit(27);
    EXPECT_FALSE(std::filesystem::exists(SettingsPath()));
}

}  // namespace
