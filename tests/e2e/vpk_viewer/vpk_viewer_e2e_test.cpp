// The real vpk binary in tmux: a file opened in the viewer from the file window, its first rows,
// and a search that brings a match far down into the window.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_drive.h"
#include "support/tmux_session.h"
#include "support/vpk_tmux.h"

namespace {

// Writes a file of 201 lines, opens it in the viewer and compares captured rows by their index on
// the screen. The first capture checks how the top of the file is laid out, the second where the
// view stands after the search. Both are taken after waiting for the text they depend on, and
// Escape then leads back through the file window to the tree.
TEST(VpkViewer, ViewsAFileFromTheFileWindowAndSearchesIt) {
    TempDrives drives{"C"};
    // The tab follows the five letters of "first" and runs to column 8, so row 2 is expected to
    // show three blanks there.
    std::string text = "first\tline of the file\nsecond line\n";
    for (int i = 3; i <= 200; ++i) text += "filler line " + std::to_string(i) + "\n";
    text += "here is the needle\n";
    drives.MakeFile('C', "WORK/a.txt", text);
    TmuxSession tmux(80, 25);
    ASSERT_TRUE(StartVpkOnDriveC(tmux, drives, {"/LF", "C:\\WORK"})) << tmux.CaptureText();
    ASSERT_TRUE(tmux.WaitForText("DIR", 8000)) << tmux.CaptureText();
    tmux.SendKeys({"Enter"});
    ASSERT_TRUE(tmux.WaitForText("FILE      Attributes", 5000)) << tmux.CaptureText();
    tmux.SendKeys({"v"});
    ASSERT_TRUE(tmux.WaitForText("FILE: C:\\WORK\\a.txt", 5000)) << tmux.CaptureText();
    std::vector<std::string> rows = tmux.Capture();
    // Guards the row indexes below, the highest of which is 22.
    ASSERT_GE(rows.size(), 25u);
    EXPECT_EQ(rows[2], "first   line of the file") << tmux.CaptureText();
    EXPECT_EQ(rows[3], "second line");
    EXPECT_EQ(rows[22].substr(0, 15), "VIEW      ASCII");
    tmux.SendKeys({"s"});
    ASSERT_TRUE(tmux.WaitForText("Search for text:", 5000)) << tmux.CaptureText();
    tmux.SendText("needle");
    tmux.SendKeys({"Enter"});
    ASSERT_TRUE(tmux.WaitForText("VIEW      ASCII", 5000)) << tmux.CaptureText();
    ASSERT_TRUE(tmux.WaitForText("here is the needle", 5000)) << tmux.CaptureText();
    rows = tmux.Capture();
    EXPECT_EQ(rows[20], "here is the needle") << tmux.CaptureText();  // the last page's last row
    tmux.SendKeys({"Escape"});
    ASSERT_TRUE(tmux.WaitForText("FILE      Attributes", 5000)) << tmux.CaptureText();
    tmux.SendKeys({"Escape"});
    ASSERT_TRUE(tmux.WaitForText("DIR ", 5000)) << tmux.CaptureText();
    tmux.SendKeys({"q"});
    ASSERT_TRUE(tmux.WaitForExit(8000)) << tmux.CaptureText();
    EXPECT_EQ(tmux.ExitCode(), 0);
}

}  // namespace
