// The real vpk binary in tmux: the tree report of the PRINT menu printed into a file named at
// the device prompt, its lines checked on the disk.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_drive.h"
#include "support/tmux_session.h"
#include "support/vpk_tmux.h"

namespace {

// Prints a small directory tree into a file through the menus, then splits the file into lines and
// compares them with the expected report. The splitter cuts at CR LF and trims trailing blanks, so
// padding does not matter to the comparisons. The test reads the file after the program has ended.
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        std::string line = text.substr(start, end - start);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        lines.push_back(line);
    }
    // Text after the last CR LF becomes a marked line of its own, so "a\r\nb" gives "a" and
    // "unended: b" and a report with an unfinished last line does not compare equal.
    if (start < text.size()) lines.push_back("unended: " + text.substr(start));
    return lines;
}

TEST(VpkPrint, TheTreeReportIntoAFile) {
    TempDrives drives{"C"};
    drives.MakeFile('C', "WORK/SUB/one.txt", "one");
    drives.MakeDir('C', "ZED");
    TmuxSession tmux(80, 25);
    ASSERT_TRUE(StartVpkOnDriveC(tmux, drives, {"/LF", "C:\\"})) << tmux.CaptureText();
    ASSERT_TRUE(tmux.WaitForText("DIR ", 8000)) << tmux.CaptureText();
    tmux.SendKeys({"p"});
    ASSERT_TRUE(tmux.WaitForText("Catalog of tagged files  Pathnames  Tree", 5000))
        << tmux.CaptureText();
    tmux.SendKeys({"t"});
    ASSERT_TRUE(tmux.WaitForText("PRINT: Tree", 5000)) << tmux.CaptureText();
    tmux.SendKeys({"p"});
    ASSERT_TRUE(tmux.WaitForText("Printer device name:", 5000)) << tmux.CaptureText();
    // Takes back characters already in the field; any left in front of the path would make the
    // wait for "Print to: C:\TREE.TXT" fail.
    tmux.SendKeys({"BSpace", "BSpace", "BSpace"});
    tmux.SendText("C:\\TREE.TXT");
    tmux.SendKeys({"Enter"});
    ASSERT_TRUE(tmux.WaitForText("Print to: C:\\TREE.TXT", 5000)) << tmux.CaptureText();
    tmux.SendKeys({"Enter"});
    ASSERT_TRUE(tmux.WaitForText("DIR       Avail", 5000)) << tmux.CaptureText();
    tmux.SendKeys({"q"});
    ASSERT_TRUE(tmux.WaitForExit(8000)) << tmux.CaptureText();
    EXPECT_EQ(tmux.ExitCode(), 0);

    const std::vector<std::string> lines = LinesOf(drives.ReadFile('C', "TREE.TXT"));
    ASSERT_EQ(lines.size(), 7u) << drives.ReadFile('C', "TREE.TXT");
    EXPECT_EQ(lines[0].substr(0, 19), "      Disk Volume: ");
    EXPECT_NE(lines[0].find("   Page 1"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1], "                1 logged files using           3 bytes");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "       C:\\");
    EXPECT_EQ(lines[4], "       ├──WORK");
    // The bar under WORK goes on because ZED, its sibling, is still to come; ZED is last and gets
    // the corner.
    EXPECT_EQ(lines[5], "       │  └──SUB");
    EXPECT_EQ(lines[6], "       └──ZED");
}

}  // namespace
