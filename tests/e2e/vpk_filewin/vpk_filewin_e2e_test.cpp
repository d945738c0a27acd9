// The real vpk binary in tmux: a branch list opened from the tree, three files tagged, and the
// tagged count and bytes read from the captured statistics panel.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_drive.h"
#include "support/tmux_session.h"
#include "support/vpk_tmux.h"

namespace {

// The text of a captured row from a column (blanks when the row is shorter).
std::string Cells(const std::vector<std::string>& rows, size_t row, size_t column, size_t count) {
    if (row >= rows.size()) return std::string(count, ' ');
    std::string line = rows[row];
    // The panel's characters left of the column are one cell each but may be several bytes.
    size_t byte = 0;
    for (size_t cell = 0; cell < column && byte < line.size(); ++cell) {
        ++byte;
        while (byte < line.size() && (static_cast<unsigned char>(line[byte]) & 0xC0) == 0x80)
            ++byte;
    }
    std::string out = byte < line.size() ? line.substr(byte, count) : std::string();
    out.resize(count, ' ');
    return out;
}

TEST(VpkFileWindow, BranchListTagsThreeFilesAndThePanelCountsThem) {
    TempDrives drives{"C"};
    drives.MakeFile('C', "WORK/a.txt", std::string(100, 'a'));
    drives.MakeFile('C', "WORK/SUB/b.txt", std::string(200, 'b'));
    drives.MakeFile('C', "WORK/SUB/c.txt", std::string(300, 'c'));
    drives.MakeFile('C', "WORK/SUB/d.txt", std::string(4000, 'd'));
    drives.MakeFile('C', "outside.txt", std::string(50, 'o'));
    TmuxSession tmux(80, 25);
    ASSERT_TRUE(StartVpkOnDriveC(tmux, drives, {"/LF", "C:\\WORK"})) << tmux.CaptureText();
    ASSERT_TRUE(tmux.WaitForText("DIR", 8000)) << tmux.CaptureText();
    tmux.SendKeys({"b"});
    ASSERT_TRUE(tmux.WaitForText("BRANCH Statistics", 5000)) << tmux.CaptureText();
    ASSERT_TRUE(tmux.WaitForText("FILE", 5000)) << tmux.CaptureText();
    tmux.SendKeys({"t", "t", "t"});
    ASSERT_TRUE(tmux.WaitForText("        600", 5000)) << tmux.CaptureText();
    const std::vector<std::string> rows = tmux.Capture();
    EXPECT_EQ(Cells(rows, 16, 67, 11), "          3") << tmux.CaptureText();
    EXPECT_EQ(Cells(rows, 17, 67, 11), "        600") << tmux.CaptureText();
    // The branch has four files; the one outside it is not listed.
    EXPECT_EQ(Cells(rows, 10, 67, 11), "          4") << tmux.CaptureText();
    EXPECT_EQ(tmux.CaptureText().find("outside"), std::string::npos);
    tmux.SendKeys({"Escape"});
    ASSERT_TRUE(tmux.WaitForText("DIR ", 5000)) << tmux.CaptureText();
    tmux.SendKeys({"q"});
    ASSERT_TRUE(tmux.WaitForExit(8000)) << tmux.CaptureText();
    EXPECT_EQ(tmux.ExitCode(), 0);
}

}  // namespace
