// The real vpk binary in tmux: a ZIP made by zip opened from the file window with Alt+F5, a
// member of one of its directories extracted into a directory made at the destination prompt,
// its bytes checked on the disk.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/temp_drive.h"
#include "support/tmux_session.h"
#include "support/vpk_tmux.h"

namespace {

// Zips a small source tree with the system's zip, then works the program key by key: after each
// batch of keys the test waits for text of the next screen, so that the following key does not
// arrive too early. The way out passes back through the archive's files, its directories, the file
// window and the tree before q ends the program. The extracted file is read after the exit.
TEST(VpkArchive, AMemberOfAZipExtractedFromTheArchiveWindow) {
    TempDrives drives{"C"};
    std::string bytes;
    // 7 and 256 share no factor, so each run of 256 bytes holds every byte value once; 4096 bytes
    // make 16 runs, and a dropped or translated byte would show.
    for (int i = 0; i < 4096; ++i) bytes += static_cast<char>(i * 7 % 256);
    drives.MakeFile('C', "SRC/DOCS/README.BIN", bytes);
    drives.MakeFile('C', "SRC/TOP.TXT", "top\n");
    drives.MakeDir('C', "ARC");
    // Running zip inside SRC stores names relative to it, such as DOCS/README.BIN, and writing to
    // ARC keeps the archive out of its own input.
    const std::string make = "cd '" + drives.Host('C', "SRC") + "' && zip -q -r ../ARC/T.ZIP .";
    ASSERT_EQ(std::system(make.c_str()), 0);
    TmuxSession tmux(80, 25);
    ASSERT_TRUE(StartVpkOnDriveC(tmux, drives, {"/LF", "C:\\ARC"})) << tmux.CaptureText();
    ASSERT_TRUE(tmux.WaitForText("DIR", 8000)) << tmux.CaptureText();
    tmux.SendKeys({"Enter"});
    ASSERT_TRUE(tmux.WaitForText("FILE ", 5000)) << tmux.CaptureText();
    tmux.SendKeys({"M-F5"});
    ASSERT_TRUE(tmux.WaitForText("ARC DIR", 5000)) << tmux.CaptureText();
    ASSERT_TRUE(tmux.WaitForText("DOCS", 5000)) << tmux.CaptureText();
    tmux.SendKeys({"Down", "Enter"});
    ASSERT_TRUE(tmux.WaitForText("ARC FILE", 5000)) << tmux.CaptureText();
    ASSERT_TRUE(tmux.WaitForText("README", 5000)) << tmux.CaptureText();
    tmux.SendKeys({"e"});
    ASSERT_TRUE(tmux.WaitForText("Enter destination path", 5000)) << tmux.CaptureText();
    tmux.SendText("C:\\OUT");
    tmux.SendKeys({"Enter"});
    ASSERT_TRUE(tmux.WaitForText("Make new path?", 5000)) << tmux.CaptureText();
    tmux.SendKeys({"y"});
    ASSERT_TRUE(tmux.WaitForText("ARC FILE  Delete", 5000)) << tmux.CaptureText();
    tmux.SendKeys({"Escape"});
    ASSERT_TRUE(tmux.WaitForText("ARC DIR", 5000)) << tmux.CaptureText();
    tmux.SendKeys({"Escape"});
    ASSERT_TRUE(tmux.WaitForText("FILE      Attributes", 5000)) << tmux.CaptureText();
    tmux.SendKeys({"Escape"});
    ASSERT_TRUE(tmux.WaitForText("DIR ", 5000)) << tmux.CaptureText();
    tmux.SendKeys({"q"});
    ASSERT_TRUE(tmux.WaitForExit(8000)) << tmux.CaptureText();
    EXPECT_EQ(tmux.ExitCode(), 0);
    // The member is expected directly in OUT, without its DOCS directory.
    EXPECT_EQ(drives.ReadFile('C', "OUT/README.BIN"), bytes);
}

}  // namespace
