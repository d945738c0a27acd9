// The real vpk binary in tmux: two files tagged in the file window, copied with Ctrl+C into a
// directory made through the destination prompt's "Make new path?", the bytes checked on the
// disk and the new directories seen in the tree.

#include <gtest/gtest.h>

#include <string>

#include "support/temp_drive.h"
#include "support/tmux_session.h"
#include "support/vpk_tmux.h"

namespace {

TEST(VpkCopy, TaggedFilesCopiedIntoANewDirectoryMadeAtThePrompt) {
    TempDrives drives{"C"};
    const std::string first(3000, 'a'), second = "second file\n", third = "not tagged";
    drives.MakeFile('C', "WORK/one.txt", first);
    drives.MakeFile('C', "WORK/two.txt", second);
    drives.MakeFile('C', "WORK/zzz.txt", third);
    TmuxSession tmux(80, 25);
    ASSERT_TRUE(StartVpkOnDriveC(tmux, drives, {"/LF", "C:\\WORK"})) << tmux.CaptureText();
    ASSERT_TRUE(tmux.WaitForText("DIR", 8000)) << tmux.CaptureText();
    tmux.SendKeys({"Enter"});
    ASSERT_TRUE(tmux.WaitForText("FILE ", 5000)) << tmux.CaptureText();
    tmux.SendKeys({"t", "t", "C-c"});
    ASSERT_TRUE(tmux.WaitForText("COPY All tagged files as", 5000)) << tmux.CaptureText();
    tmux.SendKeys({"Enter"});
    ASSERT_TRUE(tmux.WaitForText("Enter destination path", 5000)) << tmux.CaptureText();
    tmux.SendText("C:\\NEW\\DEST");
    tmux.SendKeys({"Enter"});
    ASSERT_TRUE(tmux.WaitForText("Make new path?", 5000)) << tmux.CaptureText();
    tmux.SendKeys({"y"});
    ASSERT_TRUE(tmux.WaitForText("FILE      Attributes", 5000)) << tmux.CaptureText();
    tmux.SendKeys({"Escape"});
    ASSERT_TRUE(tmux.WaitForText("DIR ", 5000)) << tmux.CaptureText();
    // The new directories are in the tree.
    ASSERT_TRUE(tmux.WaitForText("NEW", 5000)) << tmux.CaptureText();
    EXPECT_TRUE(tmux.WaitForText("DEST", 5000)) << tmux.CaptureText();
    tmux.SendKeys({"q"});
    ASSERT_TRUE(tmux.WaitForExit(8000)) << tmux.CaptureText();
    EXPECT_EQ(tmux.ExitCode(), 0);
    EXPECT_EQ(drives.ReadFile('C', "NEW/DEST/one.txt"), first);
    EXPECT_EQ(drives.ReadFile('C', "NEW/DEST/two.txt"), second);
    EXPECT_FALSE(drives.Exists('C', "NEW/DEST/zzz.txt"));
    EXPECT_EQ(drives.ReadFile('C', "WORK/one.txt"), first);
}

}  // namespace
