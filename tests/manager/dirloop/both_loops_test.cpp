// The whole file manager in-process on the virtual terminal: the directory loop opens each
// kind of file list, the file loop tags files, and both hand back to each other, on
// temporary drives.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "support/vpk_session.h"

namespace {

using Step = SessionStep;

// Pads on the left to the 11 columns of a number in the statistics panel: "600" gets eight blanks
// in front. The argument must not exceed 11 characters, because the subtraction is unsigned and
// would wrap to a huge length.
std::string Number(const std::string& digits) {
    return std::string(11 - digits.size(), ' ') + digits;
}

// The files are placed so that each list has its own totals: WORK alone holds 1 file of 100 bytes,
// its branch 3 files of 600, drive C: 4 files, and both drives 5. Adding a file here shifts the
// numbers the tests expect.
class BothLoopsTest : public VpkSessionTest {
  protected:
    void SetUp() override {
        VpkSessionTest::SetUp();
        drives.MakeFile('C', "WORK/a.txt", std::string(100, 'a'));
        drives.MakeFile('C', "WORK/SUB/b.txt", std::string(200, 'b'));
        drives.MakeFile('C', "WORK/SUB/c.txt", std::string(300, 'c'));
        drives.MakeFile('C', "top.txt", std::string(1000, 't'));
        drives.MakeFile('D', "data.bin", std::string(5000, 'd'));
    }
};

// Row 22 carries the command bar only while the screen has 25 lines. The word it starts with, DIR
// or FILE, tells which loop is waiting for keys.
std::string Bar(VirtualTerminal& t) {
    return t.RowText(22);
}
// The heading is cut at 18 characters, so shorter headings are expected with trailing blanks.
std::string Title(VirtualTerminal& t) {
    return t.Text(8, 59, 18);
}

// Each step checks the screen left by the earlier keys and then sends its own, so a check
// describes the outcome of the step before it. Tags carry over from list to list: one file after
// the directory list, three after the branch list, still three in the wider ones.
TEST_F(BothLoopsTest, EachListOpensTagsAndReturnsToTheTree) {
    int code = Run({"/LF", "C:\\WORK", "D"},
                   {{[](VirtualTerminal& t) {
                         ASSERT_EQ(Bar(t).substr(0, 3), "DIR") << t.Dump();
                         ASSERT_NE(t.RowText(0).find("C:\\WORK"), std::string::npos) << t.Dump();
                     },
                     {kKeyEnter}},
                    {[](VirtualTerminal& t) {
                         EXPECT_EQ(Bar(t).substr(0, 4), "FILE") << t.Dump();
                         EXPECT_EQ(Title(t), "DIRECTORY Stats   ");
                         EXPECT_EQ(t.Text(2, 2, 1), "a");
                     },
                     {'t'}},
                    {[](VirtualTerminal& t) {
                         // Rows 16 and 17 count the tagged files and their bytes: a.txt alone, 100
                         // bytes.
                         EXPECT_EQ(t.Text(16, 67, 11), Number("1")) << t.Dump();
                         EXPECT_EQ(t.Text(17, 67, 11), Number("100"));
                     },
                     {kKeyEsc}},
                    {[](VirtualTerminal& t) {
                         EXPECT_EQ(Bar(t).substr(0, 3), "DIR") << t.Dump();
                         EXPECT_EQ(gTree.psiCurrent->FullPath(), "C:\\WORK");
                     },
                     {'b'}},
                    {[](VirtualTerminal& t) {
                         EXPECT_EQ(Title(t), "BRANCH Statistics ") << t.Dump();
                         // a.txt is still tagged from the directory list; Ctrl+T then adds the two
                         // files of SUB, giving 100 + 200 + 300 bytes.
                         EXPECT_EQ(t.Text(16, 67, 11), Number("1"));
                     },
                     {kKeyCtrlT}},
                    {[](VirtualTerminal& t) {
                         EXPECT_EQ(t.Text(16, 67, 11), Number("3")) << t.Dump();
                         EXPECT_EQ(t.Text(17, 67, 11), Number("600"));
                     },
                     {kKeyEsc, 's'}},
                    {[](VirtualTerminal& t) {
                         EXPECT_EQ(Title(t), "SHOWALL Statistics") << t.Dump();
                         // Row 10 counts the files of the list: three below WORK plus top.txt,
                         // without the one on D:.
                         EXPECT_EQ(t.Text(10, 67, 11), Number("4"));
                         EXPECT_EQ(t.Text(16, 67, 11), Number("3"));
                     },
                     {kKeyEsc, kKeyCtrlG}},
                    {[](VirtualTerminal& t) {
                         // Global, tagged files only: the three of C:.
                         EXPECT_EQ(Title(t), "GLOBAL Statistics ") << t.Dump();
                         EXPECT_EQ(t.Text(8, 77, 1), "\u2666");
                         // Row 10 still counts the files of both drives, 4 + 1, although only
                         // tagged ones are listed.
                         EXPECT_EQ(t.Text(10, 67, 11), Number("5"));
                         EXPECT_EQ(t.Text(16, 67, 11), Number("3"));
                     },
                     {kKeyEsc, kKeyCtrlF8}},
                    {[](VirtualTerminal& t) {
                         // Ctrl+F8 in the tree untagged the branch.
                         EXPECT_EQ(Bar(t).substr(0, 3), "DIR") << t.Dump();
                         // top.txt was never tagged, so clearing WORK's branch brings the count of
                         // the whole drive to zero.
                         EXPECT_EQ(gTree.pdiCurrent->tag[0].count, 0u);
                     },
                     {'q'}}});
    EXPECT_EQ(code, 0);
}

TEST_F(BothLoopsTest, LoggingAndSwitchingDrivesFromTheFileWindow) {
    int code = Run(
        {"/LF", "C:\\WORK"},
        {{nullptr, {kKeyEnter}},
         {[](VirtualTerminal& t) { ASSERT_EQ(Bar(t).substr(0, 4), "FILE") << t.Dump(); }, {'>'}},
         {[](VirtualTerminal& t) {
              // One drive: ">" does nothing.
              EXPECT_EQ(Bar(t).substr(0, 4), "FILE") << t.Dump();
          },
          {'l'}},
         {[](VirtualTerminal& t) {
              EXPECT_NE(t.RowText(22).find("LOG DISK DRIVE"), std::string::npos) << t.Dump();
          },
          {'d'}},
         {[](VirtualTerminal& t) {
              // The new drive's tree, from its root.
              EXPECT_EQ(Bar(t).substr(0, 3), "DIR") << t.Dump();
              EXPECT_NE(t.RowText(0).find("D:\\"), std::string::npos) << t.Dump();
              // The same node, not just the same path: nothing of C:'s position in WORK carries
              // over to D:.
              EXPECT_EQ(gTree.psiCurrent, gTree.pdiCurrent->root);
          },
          {kKeyEnter}},
         {[](VirtualTerminal& t) { EXPECT_EQ(t.Text(2, 2, 4), "data") << t.Dump(); }, {'<'}},
         {[](VirtualTerminal& t) {
              // Two drives: "<" left the window for the other drive.
              EXPECT_EQ(Bar(t).substr(0, 3), "DIR") << t.Dump();
              EXPECT_EQ(gTree.pdiCurrent->driveLetter, 'C');
          },
          {'q'}}});
    EXPECT_EQ(code, 0);
}

TEST_F(BothLoopsTest, TheTreeSpecFromTheFileWindowStartsWithTheEntrysDirectory) {
    int code = Run({"/LF", "C:\\WORK"},
                   {{nullptr, {'b', kKeyEnd}},
                    {[](VirtualTerminal& t) {
                         ASSERT_EQ(Bar(t).substr(0, 4), "FILE") << t.Dump();
                         // The branch list leaves WORK current while End highlights a file in SUB,
                         // so the prompt below shows which of the two directories it starts from.
                         EXPECT_EQ(gTree.psiCurrent->FullPath(), "C:\\WORK");
                     },
                     {'\\'}},
                    {[](VirtualTerminal& t) {
                         // The highlighted c.txt lies in SUB: the prompt starts with its path.
                         EXPECT_EQ(t.Text(22, 0, 22), "Treespec: C:\\WORK\\SUB ") << t.Dump();
                     },
                     {kKeyBackspace, kKeyBackspace, kKeyBackspace, kKeyBackspace, kKeyEnter}},
                    {[](VirtualTerminal& t) {
                         EXPECT_EQ(Bar(t).substr(0, 3), "DIR") << t.Dump();
                         // The four backspaces took away "\SUB", and Enter went to the path that
                         // was left.
                         EXPECT_EQ(gTree.psiCurrent->FullPath(), "C:\\WORK");
                         // The blank after the path matters: without it C:\WORK\SUB would match as
                         // well.
                         EXPECT_NE(t.RowText(0).find("C:\\WORK "), std::string::npos) << t.Dump();
                     },
                     {'q'}}});
    EXPECT_EQ(code, 0);
}

TEST_F(BothLoopsTest, AltQFromTheFileWindowLeavesTheShellInTheEntrysDirectory) {
    const std::string lastDir = drives.Root() + "/lastdir";
    // Must be set before Run, because the program reads it in this same process, and is removed
    // afterwards so that later tests do not inherit it.
    setenv("VPK_LASTDIR_FILE", lastDir.c_str(), 1);
    int code = Run({"/LF", "C:\\WORK"},
                   {{nullptr, {'b', kKeyEnd}},
                    {[](VirtualTerminal& t) { ASSERT_EQ(Bar(t).substr(0, 4), "FILE") << t.Dump(); },
                     {kKeyAltQ}}});
    unsetenv("VPK_LASTDIR_FILE");
    EXPECT_EQ(code, 0);
    // The batch file changes to the drive first and then to the directory, with CR LF line ends.
    // It names SUB, where the highlighted c.txt lies, not the current directory WORK.
    EXPECT_EQ(
        drives.ReadFile('C', "../home/VORPAK.CMD"),
        "@ECHO OFF\r\nVPK %1 %2 %3 %4 %5 %6 %7 %8 %9\r\nC:\r\nCD \\WORK\\SUB\r\n@ECHO ON\r\n");
    std::ifstream in(lastDir);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The second file holds the same directory as a host path, ended by a single line feed.
    EXPECT_EQ(text, drives.Host('C', "WORK/SUB") + "\n");
}

TEST_F(BothLoopsTest, TheAboutBoxFromBothWindowsAndFromCtrlWithAlt) {
    // Joins all rows into one string, so that two moments can be compared whole. Colours are not
    // part of it.
    auto screen = [](VirtualTerminal& t) {
        std::string text;
        for (int row = 0; row < t.Lines(); ++row) text += t.RowText(row) + "\n";
        return text;
    };
    auto aboutShown = [](VirtualTerminal& t) { return t.Text(7, 28, 19) == "VorlaPeak - Version"; };
    // Lives outside the steps, which capture it by reference and hand the saved screen from one to
    // the next.
    std::string before;
    int code = Run({"/LF", "C:\\WORK"},
                   {{[&](VirtualTerminal& t) { before = screen(t); }, {kKeyAltF1}},
                    {[&](VirtualTerminal& t) { EXPECT_TRUE(aboutShown(t)) << t.Dump(); }, {'x'}},
                    {[&](VirtualTerminal& t) {
                         // The key that closes the box is used up by it: x must not reach the tree
                         // as a command, and the screen returns to what it was.
                         EXPECT_EQ(screen(t), before);
                         // A report of the held modifiers is the whole input here, hence the empty
                         // key list.
                         t.PushShiftReport(kShiftCtrl | kShiftAlt);
                     },
                     {}},
                    {[&](VirtualTerminal& t) { EXPECT_TRUE(aboutShown(t)) << t.Dump(); }, {'y'}},
                    {[&](VirtualTerminal& t) { EXPECT_EQ(screen(t), before); }, {kKeyEnter}},
                    {[&](VirtualTerminal& t) {
                         ASSERT_EQ(Bar(t).substr(0, 4), "FILE") << t.Dump();
                         // The file window is a different screen, so the reference picture is
                         // taken again before the box opens over it.
                         before = screen(t);
                     },
                     {kKeyAltF1}},
                    {[&](VirtualTerminal& t) { EXPECT_TRUE(aboutShown(t)) << t.Dump(); }, {'z'}},
                    {[&](VirtualTerminal& t) { EXPECT_EQ(screen(t), before); }, {kKeyEsc}},
                    {nullptr, {'q'}}});
    EXPECT_EQ(code, 0);
}

}  // namespace
