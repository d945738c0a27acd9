// The real qdx binary: batch mode from the shell, the interactive display in tmux.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/tmux_session.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a fresh directory with a home directory inside, so that neither settings nor
// files pass from one test to the next.
class QdxEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        // The template is changed in place: mkdtemp writes the real name over the six X, so it
        // needs a writable string, and the path is taken from that string afterwards.
        std::string base = (fs::temp_directory_path() / "qdx-e2e-XXXXXX").string();
        ASSERT_NE(mkdtemp(base.data()), nullptr);
        dir = base;
        fs::create_directories(dir + "/home");
    }
    void TearDown() override {
        std::error_code ec;
        // This form reports failure through the error code and does not throw, so a failed removal
        // does not turn a passed test into a failed one.
        fs::remove_all(dir, ec);
    }
    // A directory in the name must exist already, because opening the stream does not create it.
    // Binary mode writes the line ends just as given.
    std::string Make(const std::string& name, const std::string& content) {
        std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    // Runs a shell command line in the test directory; returns its exit status and output.
    int Shell(const std::string& line, std::string& output) {
        std::string out = dir + "/out.txt";
        // Changing the directory first lets the tests use relative names, which then also appear
        // in the program's messages. Errors go to the same file as normal output, so the expected
        // text may come from either.
        std::string command = "cd " + ShellQuote(dir) +
                              " && VPK_HOME=" + ShellQuote(dir + "/home") + " " + line + " >" +
                              ShellQuote(out) + " 2>&1";
        int status = std::system(command.c_str());
        std::ifstream in(out);
        std::stringstream text;
        text << in.rdbuf();
        output = text.str();
        // The value from system() is a wait status, not the exit code, which has to be taken out
        // of it. If the shell did not end normally, the result is -1, which no test expects.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string dir;
};

TEST_F(QdxEndToEnd, BatchModeExitCodes) {
    Make("a.txt", "one\ntwo\n");
    Make("a.bak", "one\ntwo\n");
    Make("b.txt", "one\ntwo\nthree\n");
    fs::create_directories(dir + "/sub");
    Make("sub/a.txt", "one\ntwo\n");
    std::string qdx = ShellQuote(BinPath("qdx"));
    // With one file the partner is the .bak file of the same stem, and with a directory as the
    // second argument it is the file of the same name in there. Code 0 means identical, 1
    // different and 2 an error.
    struct Case {
        std::string args;
        int code;
        std::string output;
    } cases[] = {
        {"-b a.txt", 0, "\na.txt and a.bak are identical\n\n"},
        {"-b a.txt sub", 0, "\na.txt and sub/a.txt are identical\n\n"},
        {"-b " + ShellQuote(dir + "/a.txt") + " " + ShellQuote(dir + "/sub"), 0,
         "\n" + dir + "/a.txt and " + dir + "/sub/a.txt are identical\n\n"},
        {"-b a.txt b.txt", 1, "\na.txt and b.txt are not identical\n\n"},
        {"-z -b a.txt b.txt", 1, ""},
        {"-b nothing.txt b.txt", 2, "\nCan't load file 1 (nothing.txt)\n"},
        {"-x a.txt b.txt", 2, "\n  Invalid option -x found on the command line\n"},
        {"-b", 2, "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        std::string output;
        EXPECT_EQ(Shell(qdx + " " + c.args, output), c.code);
        // Only the beginning is compared, so further output may follow. An empty expected text
        // leaves the exit code as the one thing checked.
        EXPECT_EQ(output.substr(0, c.output.size()), c.output);
    }
}

TEST_F(QdxEndToEnd, OutOfMemoryEndsWithCodeThree) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers reserve more address space than the limit allows";
#else
    // Sparse files of 4 GiB each: the buffers cannot be had under a 1 GiB address limit.
    for (const char* name : {"big1", "big2"}) {
        std::ofstream(dir + "/" + name);
        // Growing the empty file leaves a hole, so it reports 4 GiB without the data being
        // written. The constant is 64-bit because 4 << 30 does not fit an int.
        fs::resize_file(dir + "/" + name, 4ull << 30);
    }
    std::string output;
    // The limit is given in KiB, and 1048576 of them are 1 GiB. It is set in the shell started for
    // this line, so the test program itself is not limited.
    int code = Shell("ulimit -v 1048576; " + ShellQuote(BinPath("qdx")) + " big1 big2", output);
    EXPECT_EQ(code, 3);
    EXPECT_NE(output.find("\nOut of memory\n"), std::string::npos) << output;
#endif
}

TEST_F(QdxEndToEnd, InteractiveDisplayInTmux) {
    std::string a = Make("a.txt", "alpha\nbeta\ngamma\ndelta\n");
    std::string b = Make("b.txt", "alpha\nBETA\ngamma\ninserted\ndelta\n");
    TmuxSession tmux(80, 25);
    ASSERT_TRUE(tmux.Start({BinPath("qdx"), a, b}, {{"VPK_HOME", dir + "/home"}}));
    // The program draws on its own time, so the screen is captured only after text from its bottom
    // line has appeared.
    ASSERT_TRUE(tmux.WaitForText("ESC/ENTER quit")) << tmux.CaptureText();
    std::vector<std::string> lines = tmux.Capture();
    ASSERT_GE(lines.size(), 25u) << tmux.CaptureText();
    std::string title1 = "┌" + a;
    // Just the first 20 bytes are compared: the corner sign takes three of them in UTF-8, which
    // leaves 17 for the path.
    EXPECT_EQ(lines[0].rfind(title1.substr(0, 20), 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("│   1 alpha ", 0), 0u) << lines[1];
    EXPECT_NE(lines[2].find("│   2 BETA"), std::string::npos) << lines[2];
    // The fourth line of the second file has no partner, so the first file's side shows a dash in
    // place of a line number, and both sides stay level on the same screen row.
    EXPECT_NE(lines[4].find("│   -  "), std::string::npos) << lines[4];
    EXPECT_NE(lines[4].find("│   4 inserted"), std::string::npos) << lines[4];
    EXPECT_EQ(lines[22].rfind(" TOGGLES  Splitting  Line numbers  Diff chars  Tall display", 0),
              0u);
    EXPECT_EQ(lines[23].rfind("          Case sensitivity  White space compression", 0), 0u);
    EXPECT_EQ(lines[24].rfind("  SPACE next difference   +/- next/prev difference", 0), 0u);

    // After each key the test waits for text of the screen that the key opens, so the next key
    // cannot arrive while the old screen is still active.
    tmux.SendKeys({"F1"});
    ASSERT_TRUE(tmux.WaitForText("  Page 0")) << tmux.CaptureText();
    tmux.SendKeys({"PageDown"});
    ASSERT_TRUE(tmux.WaitForText("  Page 1")) << tmux.CaptureText();
    tmux.SendKeys({"Escape"});
    ASSERT_TRUE(tmux.WaitForText("ESC/ENTER quit")) << tmux.CaptureText();
    tmux.SendKeys({"M-F10"});
    ASSERT_TRUE(tmux.WaitForText("Restore defaults")) << tmux.CaptureText();
    tmux.SendKeys({"Escape"});
    ASSERT_TRUE(tmux.WaitForText("ESC/ENTER quit")) << tmux.CaptureText();
    tmux.SendKeys({"s"});
    // The title of the second file now begins with a sign that joins the left edge, which shows
    // that the windows have gone from side by side to one above the other.
    ASSERT_TRUE(tmux.WaitForText("├" + b.substr(0, 20))) << tmux.CaptureText();
    tmux.SendKeys({"q"});
    ASSERT_TRUE(tmux.WaitForExit()) << tmux.CaptureText();
    EXPECT_EQ(tmux.ExitCode(), 0);
}

TEST_F(QdxEndToEnd, QuietStartAsTheFileManagerDoes) {
    std::string a = Make("a.txt", "same\nleft\n");
    std::string b = Make("b.txt", "same\nright\n");
    TmuxSession tmux(80, 25);
    ASSERT_TRUE(tmux.Start({BinPath("qdx"), "-z", "-d", a, b}, {{"VPK_HOME", dir + "/home"}}));
    ASSERT_TRUE(tmux.WaitForText("   2 right")) << tmux.CaptureText();
    // The display is complete at this point, since the line awaited above comes from the second
    // file, so a waiting message still on the screen would be found.
    EXPECT_EQ(tmux.CaptureText().find("Please wait"), std::string::npos);
    tmux.SendKeys({"Enter"});
    ASSERT_TRUE(tmux.WaitForExit()) << tmux.CaptureText();
    EXPECT_EQ(tmux.ExitCode(), 0);
}

}  // namespace
