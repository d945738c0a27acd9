// The real vpk binary in tmux: a branch compare (Alt+C) of C:\SRC with C:\BAK tags the files
// that have no partner or are newer than theirs, and the statistics panel counts them.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "support/temp_drive.h"
#include "support/tmux_session.h"
#include "support/vpk_tmux.h"

namespace {

// The screen line below the first one holding `marker`.
std::string LineAfter(const std::string& screen, const std::string& marker) {
    const size_t at = screen.find(marker);
    if (at == std::string::npos) return {};
    const size_t next = screen.find('\n', at) + 1;
    return screen.substr(next, screen.find('\n', next) - next);
}

TEST(VpkCompare, BranchCompareTagsAndTheStatisticsCountThem) {
    TempDrives drives{"C"};
    drives.MakeFile('C', "SRC/same.txt", "same");
    drives.MakeFile('C', "SRC/newer.txt", "newer");
    drives.MakeFile('C', "SRC/only.txt", "only");
    drives.MakeFile('C', "SRC/LIB/lib.txt", "lib");
    drives.MakeFile('C', "SRC/LIB/new.txt", "new");
    drives.MakeFile('C', "BAK/same.txt", "same");
    drives.MakeFile('C', "BAK/newer.txt", "older");
    drives.MakeFile('C', "BAK/LIB/lib.txt", "lib");
    const auto now = std::filesystem::file_time_type::clock::now();
    for (const char* path :
         {"SRC/same.txt", "BAK/same.txt", "SRC/LIB/lib.txt", "BAK/LIB/lib.txt", "BAK/newer.txt"})
        std::filesystem::last_write_time(drives.Host('C', path), now - std::chrono::hours(2));
    std::filesystem::last_write_time(drives.Host('C', "SRC/newer.txt"), now);

    TmuxSession tmux(80, 25);
    // C:\SRC's files are read at the start, LIB's with Enter on it.
    ASSERT_TRUE(StartVpkOnDriveC(tmux, drives, {"/LF", "C:\\SRC"})) << tmux.CaptureText();
    ASSERT_TRUE(tmux.WaitForText("DIR", 8000)) << tmux.CaptureText();
    tmux.SendKeys({"Down"});
    ASSERT_TRUE(tmux.WaitForText(" C:\\SRC\\LIB ", 5000)) << tmux.CaptureText();
    tmux.SendKeys({"Enter"});
    ASSERT_TRUE(tmux.WaitForText("FILE      Attributes", 5000)) << tmux.CaptureText();
    tmux.SendKeys({"Escape"});
    ASSERT_TRUE(tmux.WaitForText("DIR       Avail", 5000)) << tmux.CaptureText();
    tmux.SendKeys({"Up"});
    ASSERT_TRUE(tmux.WaitForText("only        .txt", 5000)) << tmux.CaptureText();
    tmux.SendKeys({"M-c"});
    ASSERT_TRUE(tmux.WaitForText("COMPARE branch:", 5000)) << tmux.CaptureText();
    tmux.SendText("C:\\BAK");
    tmux.SendKeys({"Enter"});
    // The panel counts the tags of the directory shown: newer.txt and only.txt.
    ASSERT_TRUE(tmux.WaitForText("\u2666only", 5000)) << tmux.CaptureText();
    tmux.WaitForText("\u2524  Files           2 \u2502", 5000);
    std::string screen = tmux.CaptureText();
    EXPECT_TRUE(LineAfter(screen, "\u2502 Tagged ").ends_with("\u2524  Files           2 \u2502"))
        << screen;
    // The full statistics count the drive's: LIB\new.txt too, three files of 12 bytes.
    tmux.SendKeys({"?"});
    ASSERT_TRUE(tmux.WaitForText("DISK STATISTICS", 5000)) << tmux.CaptureText();
    screen = tmux.CaptureText();
    EXPECT_NE(screen.find("Tagged files                  3 files"), std::string::npos) << screen;
    EXPECT_NE(screen.find("12 bytes", screen.find("Tagged files")), std::string::npos) << screen;
    tmux.SendKeys({"Enter"});
    ASSERT_TRUE(tmux.WaitForText("DIR       Avail", 5000)) << tmux.CaptureText();
    tmux.SendKeys({"q"});
    ASSERT_TRUE(tmux.WaitForExit(8000)) << tmux.CaptureText();
    EXPECT_EQ(tmux.ExitCode(), 0);
}

}  // namespace
