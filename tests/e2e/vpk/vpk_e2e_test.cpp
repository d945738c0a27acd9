// The real vpk binary: the usage text from a shell, and the terminal path in tmux.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "support/temp_drive.h"
#include "support/tmux_session.h"
#include "support/vpk_tmux.h"

namespace {

// A file that cannot be opened reads as an empty string, so a batch file that was not written
// fails the caller's comparison rather than raising an error here.
std::string ReadHostFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Input comes from /dev/null and output goes to a pipe, so none of the three standard streams is a
// terminal. 2>&1 puts error output into the same text, so the comparison covers both.
TEST(VpkProcess, UsageTextAndExitCodeTwoWithoutATerminal) {
    std::string command = ShellQuote(BinPath("vpk")) + " /? </dev/null 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[512];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    // The pipe is read to its end first, so the child cannot block on a full pipe while pclose
    // waits for it. WEXITSTATUS has a meaning only after a normal exit, hence the check before it.
    int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    // Exactly the eight lines: no escape sequence reached the output.
    EXPECT_EQ(output,
              "Usage: VPW [/2 | /4 | /5 | /6] [/Eeditor.EXE] [/Vviewer.EXE] [options] [A..Z]\n"
              "       options:\n"
              "       /KV  Kavro keyboard compatibility\n"
              "       /L1  Log 1st Level only\n"
              "       /LT  Log Tree only\n"
              "       /LF  Log Full disk\n"
              "       /ZF  Use last Filespec\n"
              "       /VP  Logs the last Treespec in the history\n");
}
class VpkQuit : public ::testing::Test {
  protected:
    // Must stay the first member: home and lastDir are built from its Root().
    TempDrives drives{"CD"};
    std::string home = drives.Root() + "/home";
    std::string lastDir = drives.Root() + "/lastdir";
    TmuxSession tmux{80, 25};

    // ASSERT_TRUE leaves only this helper, not the calling test; after a failed start the test
    // runs on to its own next ASSERT. WORK/SRC is made before the start because the quit tests
    // pass it as an argument.
    void StartVpk(const std::vector<std::string>& args) {
        drives.MakeDir('C', "WORK/SRC");
        std::vector<std::string> argv{BinPath("vpk")};
        argv.insert(argv.end(), args.begin(), args.end());
        std::string table = "C=" + drives.Host('C') + ";D=" + drives.Host('D');
        ASSERT_TRUE(tmux.Start(argv,
                               {{"VPK_DRIVES", table},
                                {"VPK_HOME", home},
                                {"VPK_LASTDIR_FILE", lastDir},
                                {"TMP", drives.Host('C')},
                                {"PATH", "/usr/bin:/bin"}},
                               "stty -a"));
    }
};

TEST_F(VpkQuit, QWritesTheTwoLineBatchAndRestoresTheTerminal) {
    StartVpk({"C:\\WORK\\SRC"});
    ASSERT_TRUE(PassAboutBox(tmux)) << tmux.CaptureText();
    ASSERT_TRUE(tmux.WaitForText("DIR", 8000)) << tmux.CaptureText();
    tmux.SendKeys({"q"});
    ASSERT_TRUE(tmux.WaitForExit(8000)) << tmux.CaptureText();
    EXPECT_EQ(tmux.ExitCode(), 0);
    // Plain q leaves just these two lines; no change of directory follows them, unlike after
    // Alt+Q.
    EXPECT_EQ(ReadHostFile(home + "/VORPAK.CMD"),
              "@ECHO OFF\r\nVPK %1 %2 %3 %4 %5 %6 %7 %8 %9\r\n");
    // The terminal is back in cooked mode with echo.
    ASSERT_TRUE(tmux.WaitForText("icanon", 3000)) << tmux.CaptureText();
    std::string screen = tmux.CaptureText();
    // stty -a puts a minus before a mode that is off, so the leading space rejects "-icanon",
    // which the wait above would accept.
    EXPECT_NE(screen.find(" icanon"), std::string::npos);
    // The space after the word also keeps echoe and echok from matching.
    EXPECT_NE(screen.find(" echo "), std::string::npos);
}

TEST_F(VpkQuit, AltQCarriesTheDirectoryToTheShell) {
    StartVpk({"C:\\WORK\\SRC"});
    ASSERT_TRUE(PassAboutBox(tmux)) << tmux.CaptureText();
    ASSERT_TRUE(tmux.WaitForText("DIR", 8000)) << tmux.CaptureText();
    tmux.SendKeys({"M-q"});
    ASSERT_TRUE(tmux.WaitForExit(8000)) << tmux.CaptureText();
    EXPECT_EQ(tmux.ExitCode(), 0);
    // CD alone does not change the current drive, so C:\WORK\SRC is split into "C:" and "CD
    // \WORK\SRC".
    EXPECT_EQ(
        ReadHostFile(home + "/VORPAK.CMD"),
        "@ECHO OFF\r\nVPK %1 %2 %3 %4 %5 %6 %7 %8 %9\r\nC:\r\nCD \\WORK\\SRC\r\n@ECHO ON\r\n");
    // The same directory again, here as a host path with a single newline.
    EXPECT_EQ(ReadHostFile(lastDir), drives.Host('C', "WORK/SRC") + "\n");
}

TEST_F(VpkQuit, BarsCycleAndASecondDriveIsLogged) {
    StartVpk({"C", "D"});
    ASSERT_TRUE(PassAboutBox(tmux)) << tmux.CaptureText();
    // The longer text stands for the plain bar: "DIR" alone is also part of "CTRL DIR" and "ALT
    // DIR".
    ASSERT_TRUE(tmux.WaitForText("DIR       Avail", 8000)) << tmux.CaptureText();
    EXPECT_NE(tmux.CaptureText().find(" C:\\ "), std::string::npos) << tmux.CaptureText();
    tmux.SendKeys({"F4"});
    ASSERT_TRUE(tmux.WaitForText("CTRL DIR", 3000)) << tmux.CaptureText();
    tmux.SendKeys({"F4"});
    ASSERT_TRUE(tmux.WaitForText("ALT DIR", 3000)) << tmux.CaptureText();
    tmux.SendKeys({"l"});  // Alt+L through the latch: the log options
    ASSERT_TRUE(tmux.WaitForText("LOG options:", 3000)) << tmux.CaptureText();
    tmux.SendKeys({"Escape"});
    ASSERT_TRUE(tmux.WaitForText("DIR       Avail", 3000)) << tmux.CaptureText();
    tmux.SendKeys({">"});
    ASSERT_TRUE(tmux.WaitForText(" D:\\ ", 3000)) << tmux.CaptureText();
    tmux.SendKeys({"q"});
    ASSERT_TRUE(tmux.WaitForExit(8000)) << tmux.CaptureText();
    EXPECT_EQ(tmux.ExitCode(), 0);
}

TEST_F(VpkQuit, CjkNamesInTheTreeKeepTheGrid) {
    drives.MakeDir('C', "データ");
    drives.MakeDir('C', "日本語/サブ");
    StartVpk({"C"});
    ASSERT_TRUE(PassAboutBox(tmux)) << tmux.CaptureText();
    ASSERT_TRUE(tmux.WaitForText("日本語", 8000)) << tmux.CaptureText();
    // Each wide character takes two columns: the frame after the tree stays in column 58.
    std::string data, japanese;
    for (const std::string& line : tmux.Capture()) {
        if (line.find("データ") != std::string::npos) data = line;
        if (line.find("日本語") != std::string::npos) japanese = line;
    }
    const std::string frame = "│";
    // The row is cut just after its first frame character. Five columns of tree lines, six for
    // three wide characters and 47 spaces make 58, so the frame is in column 58 counted from 0. If
    // no frame is found, npos + 3 wraps round to 2: the text is cut to two bytes at most and the
    // comparison fails without an exception.
    EXPECT_EQ(data.substr(0, data.find(frame) + frame.size()),
              "░+├──データ" + std::string(47, ' ') + "│")
        << tmux.CaptureText();
    EXPECT_EQ(japanese.substr(0, japanese.find(frame) + frame.size()),
              "░+└──日本語" + std::string(47, ' ') + "│")
        << tmux.CaptureText();
    tmux.SendKeys({"q"});
    ASSERT_TRUE(tmux.WaitForExit(8000)) << tmux.CaptureText();
    EXPECT_EQ(tmux.ExitCode(), 0);
}

// The VpkQuit fixture is not used because its StartVpk sets TMP; env -u also drops the three
// variables when the test run itself has them.
TEST(VpkStart, TheTemporaryAreaWarningIsReadableBeforeTheScreenOpens) {
    TempDrives drives("C");
    TmuxSession tmux(80, 25);
    std::string home = drives.Root() + "/home";
    // No temporary area at all, and /tmp under no drive: the warning and a wait for Enter.
    ASSERT_TRUE(tmux.Start({"env", "-u", "TMP", "-u", "TEMP", "-u", "TMPDIR", BinPath("vpk"), "C"},
                           {{"VPK_DRIVES", "C=" + drives.Host('C')}, {"VPK_HOME", home}}));
    ASSERT_TRUE(
        tmux.WaitForText("See VPK.DOC for more information...press [Enter] to continue]", 8000))
        << tmux.CaptureText();
    EXPECT_NE(tmux.CaptureText().find(
                  "Please setup a TMP or TEMP environment variable in order to use archiving"),
              std::string::npos);
    // The start is held at this prompt, so Enter has to come before PassAboutBox.
    tmux.SendKeys({"Enter"});
    ASSERT_TRUE(PassAboutBox(tmux)) << tmux.CaptureText();
    ASSERT_TRUE(tmux.WaitForText("DIR       Avail", 8000)) << tmux.CaptureText();
    tmux.SendKeys({"q"});
    ASSERT_TRUE(tmux.WaitForExit(8000)) << tmux.CaptureText();
    EXPECT_EQ(tmux.ExitCode(), 0);
}

}  // namespace
