// The screen and keyboard layer in a real terminal: vpk_termtest under tmux.

#include <signal.h>

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "tests/support/tmux_session.h"

namespace {

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Starts vpk_termtest with the terminal modes saved before it and after it ended (stty -g)
// and "stty -a" shown after it.
bool StartTermTest(TmuxSession& tmux, const std::string& lines = "25") {
    std::string before = tmux.Dir() + "/stty_before";
    std::string after = tmux.Dir() + "/stty_after";
    return tmux.Start(
        {"sh", "-c", "stty -g > " + ShellQuote(before) + "; exec \"$0\" \"$@\"",
         BinPath("vpk_termtest"), lines},
        {}, "stty -g > " + ShellQuote(after) + "; stty -a; echo STTY-DONE; exec sleep 600");
}

// After the program ended: the modes are those it found, the main screen is back.
void ExpectTerminalRestored(TmuxSession& tmux) {
    ASSERT_TRUE(tmux.WaitForText("STTY-DONE")) << tmux.CaptureText();
    std::string before = ReadWhole(tmux.Dir() + "/stty_before");
    std::string after = ReadWhole(tmux.Dir() + "/stty_after");
    EXPECT_FALSE(before.empty());
    EXPECT_EQ(before, after);
    std::string screen = tmux.CaptureText();
    std::istringstream words(screen);
    std::set<std::string> modes;
    for (std::string word; words >> word;) modes.insert(word);
    for (const char* mode : {"icanon", "isig", "echo", "ixon", "icrnl", "opost"}) {
        EXPECT_TRUE(modes.count(mode)) << mode << "\n" << screen;
    }
    EXPECT_EQ(screen.find("READY"), std::string::npos) << "the program's screen is still up";
    // The cursor is visible again and the colours are reset.
    std::string flags =
        tmux.Tmux({"display-message", "-p", "-t", "vpk", "#{cursor_flag} #{alternate_on}"});
    EXPECT_EQ(flags, "1 0\n");
}

int PidOnScreen(const TmuxSession& tmux) {
    std::string screen = tmux.CaptureText();
    size_t at = screen.find("PID ");
    return at == std::string::npos ? 0 : std::atoi(screen.c_str() + at + 4);
}

TEST(TerminalE2eTest, DrawsAndReadsKeysAt80x25) {
    TmuxSession tmux(80, 25);
    ASSERT_TRUE(StartTermTest(tmux));
    ASSERT_TRUE(tmux.WaitForText("READY")) << tmux.CaptureText();

    std::vector<std::string> lines = tmux.Capture();
    ASSERT_EQ(lines.size(), 25u);
    EXPECT_EQ(
        lines[1], "┌" + [] {
            std::string s;
            for (int i = 0; i < 30; ++i) s += "─";
            return s;
        }() + "┐");
    EXPECT_NE(lines[2].find("│ LINES 25"), std::string::npos) << lines[2];
    EXPECT_NE(lines[4].find("Größe.txt"), std::string::npos) << lines[4];
    EXPECT_NE(lines[5].find("░▒▓↑↓"), std::string::npos) << lines[5];
    EXPECT_EQ(lines[24].substr(0, 4), "BAR3");
    // Colours: red (PC 4) on light grey (PC 7); frames bright cyan on blue.
    std::string coloured = tmux.CaptureText(true);
    EXPECT_NE(coloured.find("\x1b[31m\x1b[47mRED ON WHITE"), std::string::npos) << coloured;
    EXPECT_NE(coloured.find("\x1b[96m\x1b[44m"), std::string::npos);

    struct Key {
        const char* tmuxName;
        const char* shown;
    } keys[] = {
        {"M-f", "KEY 121"},    {"C-a", "KEY 201"}, {"S-F1", "KEY 154"},   {"BTab", "KEY 10F"},
        {"F2", "KEY 13C"},     {"Up", "KEY 148"},  {"C-Left", "KEY 273"}, {"Escape", "KEY 01B"},
        {"C-c", "KEY 203"},    {"C-s", "KEY 213"}, {"C-z", "KEY 21A"},    {"C-\\", "KEY 21C"},
        {"BSpace", "KEY 008"}, {"A", "KEY 041"},   {"F10", "KEY 144"},
    };
    for (const Key& key : keys) {
        tmux.SendKeys({key.tmuxName});
        EXPECT_TRUE(tmux.WaitForText(key.shown)) << key.tmuxName << "\n" << tmux.CaptureText();
    }
    tmux.SendKeys({"p"});
    ASSERT_TRUE(tmux.WaitForText("PROMPT?"));
    tmux.SendKeys({"S-F1"});
    EXPECT_TRUE(tmux.WaitForText("PROMPT 254")) << tmux.CaptureText();

    tmux.SendKeys({"q"});
    ASSERT_TRUE(tmux.WaitForExit()) << tmux.CaptureText();
    EXPECT_EQ(tmux.ExitCode(), 0);
    ExpectTerminalRestored(tmux);
}

TEST(TerminalE2eTest, LineCountRule) {
    {
        TmuxSession tmux(80, 50);
        ASSERT_TRUE(StartTermTest(tmux, "50"));
        ASSERT_TRUE(tmux.WaitForText("READY")) << tmux.CaptureText();
        EXPECT_TRUE(tmux.WaitForText("LINES 50"));
        std::vector<std::string> lines = tmux.Capture();
        ASSERT_EQ(lines.size(), 50u);
        EXPECT_EQ(lines[49].substr(0, 4), "BAR3");
        // Shrunk below the grid: the program says so; grown again: repainted.
        tmux.Resize(80, 40);
        EXPECT_TRUE(tmux.WaitForText("too small")) << tmux.CaptureText();
        tmux.Resize(80, 50);
        EXPECT_TRUE(tmux.WaitForText("READY")) << tmux.CaptureText();
        EXPECT_EQ(tmux.Capture()[49].substr(0, 4), "BAR3");
        tmux.SendKeys({"q"});
        ASSERT_TRUE(tmux.WaitForExit());
        EXPECT_EQ(tmux.ExitCode(), 0);
    }
    {
        // 50 lines asked in a 40-line window: the largest count that fits.
        TmuxSession tmux(80, 40);
        ASSERT_TRUE(StartTermTest(tmux, "50"));
        ASSERT_TRUE(tmux.WaitForText("READY")) << tmux.CaptureText();
        EXPECT_TRUE(tmux.WaitForText("LINES 34"));
        EXPECT_EQ(tmux.Capture()[33].substr(0, 4), "BAR3");
        tmux.SendKeys({"q"});
        ASSERT_TRUE(tmux.WaitForExit());
    }
    {
        // Below 80x25 the program waits for a larger window.
        TmuxSession tmux(80, 20);
        ASSERT_TRUE(StartTermTest(tmux));
        ASSERT_TRUE(tmux.WaitForText("too small")) << tmux.CaptureText();
        tmux.Resize(80, 25);
        ASSERT_TRUE(tmux.WaitForText("READY")) << tmux.CaptureText();
        EXPECT_TRUE(tmux.WaitForText("LINES 25"));
        tmux.SendKeys({"q"});
        ASSERT_TRUE(tmux.WaitForExit());
        EXPECT_EQ(tmux.ExitCode(), 0);
        ExpectTerminalRestored(tmux);
    }
}

TEST(TerminalE2eTest, KeysTypedAtTheTooSmallMessageAreDropped) {
    TmuxSession tmux(80, 25);
    ASSERT_TRUE(StartTermTest(tmux));
    ASSERT_TRUE(tmux.WaitForText("READY")) << tmux.CaptureText();
    tmux.SendKeys({"A"});
    ASSERT_TRUE(tmux.WaitForText("KEY 041")) << tmux.CaptureText();
    tmux.Resize(80, 20);
    ASSERT_TRUE(tmux.WaitForText("too small")) << tmux.CaptureText();
    tmux.SendKeys({"B", "Down", "M-f"});
    tmux.Resize(80, 25);
    ASSERT_TRUE(tmux.WaitForText("BAR3")) << tmux.CaptureText();
    tmux.SendKeys({"C"});
    ASSERT_TRUE(tmux.WaitForText("KEY 043")) << tmux.CaptureText();
    // Row 10 lists every key the program took: none of those typed at the message.
    EXPECT_EQ(tmux.Capture()[10], "041 043") << tmux.CaptureText();

    // The quit keys still count while the window is too small.
    tmux.Resize(80, 20);
    ASSERT_TRUE(tmux.WaitForText("too small")) << tmux.CaptureText();
    tmux.SendKeys({"q"});
    ASSERT_TRUE(tmux.WaitForExit()) << tmux.CaptureText();
    EXPECT_EQ(tmux.ExitCode(), 0);
}

TEST(TerminalE2eTest, TerminalRestoredAfterSigterm) {
    TmuxSession tmux(80, 25);
    ASSERT_TRUE(StartTermTest(tmux));
    ASSERT_TRUE(tmux.WaitForText("READY")) << tmux.CaptureText();
    int pid = PidOnScreen(tmux);
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    ASSERT_TRUE(tmux.WaitForExit()) << tmux.CaptureText();
    EXPECT_EQ(tmux.ExitCode(), 128 + SIGTERM);
    ExpectTerminalRestored(tmux);
}

TEST(TerminalE2eTest, StoppedAndContinued) {
    TmuxSession tmux(80, 25);
    ASSERT_TRUE(StartTermTest(tmux));
    ASSERT_TRUE(tmux.WaitForText("READY")) << tmux.CaptureText();
    int pid = PidOnScreen(tmux);
    ASSERT_GT(pid, 0);
    // The pane's program is in an orphaned process group, where the kernel does not stop it:
    // the layer gives the terminal back, is not stopped, and takes the terminal again.
    ASSERT_EQ(kill(pid, SIGTSTP), 0);
    ASSERT_EQ(kill(pid, SIGCONT), 0);
    ASSERT_TRUE(tmux.WaitForText("READY")) << tmux.CaptureText();
    tmux.SendKeys({"M-x"});
    EXPECT_TRUE(tmux.WaitForText("KEY 12D")) << tmux.CaptureText();
    tmux.SendKeys({"q"});
    ASSERT_TRUE(tmux.WaitForExit()) << tmux.CaptureText();
    EXPECT_EQ(tmux.ExitCode(), 0);
    ExpectTerminalRestored(tmux);
}

TEST(TerminalE2eTest, TerminalRestoredAfterACrash) {
    TmuxSession tmux(80, 25);
    ASSERT_TRUE(StartTermTest(tmux));
    ASSERT_TRUE(tmux.WaitForText("READY")) << tmux.CaptureText();
    tmux.SendKeys({"c"});
    ASSERT_TRUE(tmux.WaitForExit()) << tmux.CaptureText();
    EXPECT_EQ(tmux.ExitCode(), 128 + SIGSEGV);
    ExpectTerminalRestored(tmux);
}

}  // namespace
