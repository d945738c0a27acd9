// The real vpk binary in tmux: four files tagged, Ctrl+S for a text keeps the tags of the two
// that hold it, and F1 finds the shipped help beside the program at the file window's section.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_drive.h"
#include "support/tmux_session.h"
#include "support/vpk_tmux.h"

namespace {

// The captured row that shows a file's name.
std::string RowWith(const std::vector<std::string>& rows, const std::string& name) {
    // Rows 2 to 20 are searched, so a name shown in the top two rows or near the bottom of the
    // screen is not taken for a list entry. The first match wins; without one the result is empty,
    // which makes the tag checks for alpha and gamma fail.
    for (size_t i = 2; i < 21 && i < rows.size(); ++i) {
        if (rows[i].find(name) != std::string::npos) return rows[i];
    }
    return "";
}

TEST(VpkSearch, CtrlSKeepsTheTaggedFilesHoldingTheTextAndF1ShowsTheHelp) {
    TempDrives drives{"C"};
    drives.MakeFile('C', "WORK/alpha.txt", "first line\nthe needle is here\n");
    drives.MakeFile('C', "WORK/beta.txt", "no such thing\n");
    // The match lies after 70000 other bytes, beyond the first 64 KiB, and in capitals, so the
    // search has to read far into the file and ignore case. In delta.txt "needl" and "eedle" each
    // miss one letter and must not count.
    drives.MakeFile('C', "WORK/gamma.txt", std::string(70000, '.') + "NEEDLE\n");
    drives.MakeFile('C', "WORK/delta.txt", "a needl and an eedle\n");
    TmuxSession tmux(80, 25);
    ASSERT_TRUE(StartVpkOnDriveC(tmux, drives, {"/LF", "C:\\WORK"})) << tmux.CaptureText();
    ASSERT_TRUE(tmux.WaitForText("DIR", 8000)) << tmux.CaptureText();
    tmux.SendKeys({"Enter"});
    ASSERT_TRUE(tmux.WaitForText("FILE      Attributes", 5000)) << tmux.CaptureText();
    // Tags all four files at once; the count of 4 in the panel confirms it before the search
    // starts.
    tmux.SendKeys({"C-t"});
    ASSERT_TRUE(tmux.WaitForText("          4", 5000)) << tmux.CaptureText();
    tmux.SendKeys({"C-s"});
    ASSERT_TRUE(tmux.WaitForText("SEARCH all tagged files for text:", 5000)) << tmux.CaptureText();
    tmux.SendText("needle");
    tmux.SendKeys({"Enter"});
    ASSERT_TRUE(tmux.WaitForText("FILE      Attributes", 5000)) << tmux.CaptureText();
    // The count falls from 4 to 2 when the search has removed the tags of beta and delta, so the
    // capture below shows the final state.
    ASSERT_TRUE(tmux.WaitForText("          2", 5000)) << tmux.CaptureText();
    const std::vector<std::string> rows = tmux.Capture();
    const std::string tag = "\u2666";
    EXPECT_NE(RowWith(rows, "alpha").find(tag), std::string::npos) << tmux.CaptureText();
    EXPECT_NE(RowWith(rows, "gamma").find(tag), std::string::npos);
    EXPECT_EQ(RowWith(rows, "beta").find(tag), std::string::npos);
    EXPECT_EQ(RowWith(rows, "delta").find(tag), std::string::npos);

    tmux.SendKeys({"F1"});
    ASSERT_TRUE(tmux.WaitForText("VORPAK.HLP", 5000)) << tmux.CaptureText();
    // The section's heading must be the third screen row, which shows that the help opened at that
    // section and not at its beginning.
    EXPECT_EQ(tmux.Capture()[2].substr(0, 25), " 2.5 FILE WINDOW COMMANDS") << tmux.CaptureText();
    tmux.SendKeys({"Escape"});
    ASSERT_TRUE(tmux.WaitForText("FILE      Attributes", 5000)) << tmux.CaptureText();
    tmux.SendKeys({"Escape"});
    ASSERT_TRUE(tmux.WaitForText("DIR ", 5000)) << tmux.CaptureText();
    tmux.SendKeys({"q"});
    ASSERT_TRUE(tmux.WaitForExit(8000)) << tmux.CaptureText();
    EXPECT_EQ(tmux.ExitCode(), 0);
}

}  // namespace
