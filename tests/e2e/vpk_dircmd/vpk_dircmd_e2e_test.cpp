// The real vpk binary in tmux: a directory made, a branch grafted under it, another branch
// pruned and its emptied root deleted, then the disk looked at after quitting.

#include <gtest/gtest.h>

#include <string>

#include "support/temp_drive.h"
#include "support/tmux_session.h"
#include "support/vpk_tmux.h"

namespace {

TEST(VpkDirectoryCommands, MakeGraftAndPruneChangeTheDiskAsTheTreeShows) {
    TempDrives drives{"C"};
    drives.MakeFile('C', "SRC/x/y/z.txt", "z");
    drives.MakeFile('C', "SRC/s.txt", "s");
    drives.MakeFile('C', "OLD/a/b.txt", std::string(500, 'b'));
    drives.MakeFile('C', "OLD/o.txt", "o");
    drives.MakeFile('C', "keep.txt", "k");
    TmuxSession tmux(80, 25);
    ASSERT_TRUE(StartVpkOnDriveC(tmux, drives, {"/LF", "C:\\SRC"})) << tmux.CaptureText();
    ASSERT_TRUE(tmux.WaitForText("DIR ", 8000)) << tmux.CaptureText();

    // m with "\NEW": made under the root while the bar stays on SRC.
    tmux.SendKeys({"m"});
    ASSERT_TRUE(tmux.WaitForText("MAKE sub-directory under:", 5000)) << tmux.CaptureText();
    tmux.SendText("\\NEW");
    tmux.SendKeys({"Enter"});
    ASSERT_TRUE(tmux.WaitForText("NEW", 5000)) << tmux.CaptureText();
    ASSERT_TRUE(tmux.WaitForText("DIR ", 5000)) << tmux.CaptureText();
    EXPECT_TRUE(drives.Exists('C', "NEW"));

    // Alt+G: SRC under NEW.
    tmux.SendKeys({"M-g"});
    ASSERT_TRUE(tmux.WaitForText("GRAFT branch: C:\\SRC", 5000)) << tmux.CaptureText();
    tmux.SendText("C:\\NEW");
    tmux.SendKeys({"Enter"});
    ASSERT_TRUE(tmux.WaitForText("DIR ", 5000)) << tmux.CaptureText();
    ASSERT_TRUE(tmux.WaitForText("\u2514\u2500\u2500SRC", 5000)) << tmux.CaptureText();

    // Alt+P on OLD (found by its letter), then Delete on the emptied branch root.
    tmux.SendKeys({"Home", "O"});
    ASSERT_TRUE(tmux.WaitForText("C:\\OLD", 5000)) << tmux.CaptureText();
    tmux.SendKeys({"M-p"});
    ASSERT_TRUE(tmux.WaitForText("Enter the word PRUNE:", 5000)) << tmux.CaptureText();
    tmux.SendText("PRUNE");
    tmux.SendKeys({"Enter"});
    ASSERT_TRUE(tmux.WaitForText("Delete this directory?", 8000)) << tmux.CaptureText();
    tmux.SendKeys({"y"});
    ASSERT_TRUE(tmux.WaitForText("DIR ", 5000)) << tmux.CaptureText();
    tmux.SendKeys({"q"});
    ASSERT_TRUE(tmux.WaitForExit(8000)) << tmux.CaptureText();
    EXPECT_EQ(tmux.ExitCode(), 0);

    EXPECT_EQ(drives.ReadFile('C', "NEW/SRC/x/y/z.txt"), "z");
    EXPECT_EQ(drives.ReadFile('C', "NEW/SRC/s.txt"), "s");
    EXPECT_FALSE(drives.Exists('C', "SRC"));
    EXPECT_FALSE(drives.Exists('C', "OLD"));
    EXPECT_EQ(drives.ReadFile('C', "keep.txt"), "k");
}

}  // namespace
