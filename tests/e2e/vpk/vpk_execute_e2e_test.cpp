// The real vpk in tmux running a command from the eXecute screen on a file with a quote in its
// name: the command gets the exact path, the terminal comes back although the command left it
// in raw mode, and the tree and the shell's terminal are as they were.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "support/temp_drive.h"
#include "support/tmux_session.h"
#include "support/vpk_tmux.h"

namespace {

TEST(VpkExecute, CommandOnAQuotedNameAndBackToTheTree) {
    TempDrives drives("C");
    TmuxSession tmux(80, 25);
    const std::string home = drives.Root() + "/home";
    const std::string got = drives.Root() + "/got";
    drives.MakeFile('C', "WORK/it's $(x).txt", "text");
    ASSERT_TRUE(tmux.Start({BinPath("vpk"), "C:\\WORK"},
                           {{"VPK_DRIVES", "C=" + drives.Host('C')},
                            {"VPK_HOME", home},
                            {"TMP", drives.Host('C')},
                            {"PATH", "/usr/bin:/bin"}},
                           "stty -a"));
    ASSERT_TRUE(PassAboutBox(tmux)) << tmux.CaptureText();
    ASSERT_TRUE(tmux.WaitForText("DIR       Avail", 8000)) << tmux.CaptureText();
    tmux.SendKeys({"Enter"});  // the file window on the one file
    ASSERT_TRUE(tmux.WaitForText("FILE      Attributes", 5000)) << tmux.CaptureText();
    tmux.SendKeys({"x"});
    ASSERT_TRUE(tmux.WaitForText("C:\\WORK>", 5000)) << tmux.CaptureText();
    // The command leaves the terminal in raw mode without echo ("%%" is the mask's "%").
    tmux.SendText("printf '%%s|' %1 %8 \"$PWD\" > '" + got + "'; stty raw -echo");
    ASSERT_TRUE(tmux.WaitForText("stty raw -echo", 5000)) << tmux.CaptureText();
    const std::string typed = tmux.CaptureText();
    tmux.SendKeys({"Enter"});
    ASSERT_TRUE(tmux.WaitForText("Press any key to continue...", 5000)) << tmux.CaptureText();
    tmux.SendKeys({"Space"});
    ASSERT_TRUE(tmux.WaitForText("C:\\WORK>", 5000)) << tmux.CaptureText();
    tmux.SendKeys({"Escape"});
    ASSERT_TRUE(tmux.WaitForText("FILE      Attributes", 5000)) << tmux.CaptureText();
    tmux.SendKeys({"Escape"});
    ASSERT_TRUE(tmux.WaitForText("DIR       Avail", 5000)) << tmux.CaptureText();
    tmux.SendKeys({"q"});
    ASSERT_TRUE(tmux.WaitForExit(8000)) << tmux.CaptureText();
    EXPECT_EQ(tmux.ExitCode(), 0);

    std::ifstream in(got, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string dir = drives.Host('C', "WORK");
    EXPECT_EQ(text.str(), dir + "/it's $(x).txt|it's $(x).txt|" + dir + "|") << typed;
    // The shell's terminal is cooked with echo again.
    ASSERT_TRUE(tmux.WaitForText("icanon", 3000)) << tmux.CaptureText();
    const std::string screen = tmux.CaptureText();
    EXPECT_NE(screen.find(" icanon"), std::string::npos) << screen;
    EXPECT_NE(screen.find(" echo "), std::string::npos) << screen;
}

}  // namespace
