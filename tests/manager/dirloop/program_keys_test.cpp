// The keys that run programs, through the whole file manager: eXecute and Edit from the tree
// re-read the current directory afterwards, F9 opens the menu from both windows.

#include <fstream>

#include "manager/menu/menu_file.h"
#include "manager/process/process_globals.h"
#include "manager/tools/run_command.h"
#include "support/vpk_session.h"

namespace {

class ProgramKeysTest : public VpkSessionTest {
  protected:
    void SetUp() override {
        VpkSessionTest::SetUp();
        drives.MakeFile('C', "WORK/notes.txt", "notes");
    }
    static std::vector<int> Typed(const std::string& text, std::vector<int> after = {kKeyEnter}) {
        std::vector<int> keys(text.begin(), text.end());
        keys.insert(keys.end(), after.begin(), after.end());
        return keys;
    }
    // Without a current directory the count is 0, so a check fails on the number instead of
    // reading through a null pointer.
    static uint32_t FilesHere() { return gTree.psiCurrent ? gTree.psiCurrent->FileCount() : 0; }
};

TEST_F(ProgramKeysTest, ExecuteAndEditFromTheTreeReReadTheDirectory) {
    // /Etouch makes touch the editor, so Edit creates the named file and returns at once. Both
    // commands thus add one file, and the file count shows whether the directory was read again.
    int code =
        Run({"/Etouch", "C:\\WORK"},
            {{[](VirtualTerminal& t) { EXPECT_EQ(t.RowText(22).substr(0, 3), "DIR"); }, {'x'}},
             {[](VirtualTerminal& t) { EXPECT_EQ(t.Text(1, 0, 8), "C:\\WORK>"); },
              Typed("touch made.txt")},
             {nullptr, {'k'}},  // the pause after the command
             {nullptr, {kKeyEsc}},
             {[](VirtualTerminal& t) {
                  EXPECT_TRUE(gTree.psiCurrent->filesRead);
                  // notes.txt from SetUp and made.txt from the command.
                  EXPECT_EQ(FilesHere(), 2u);
                  EXPECT_EQ(t.RowText(22).substr(0, 3), "DIR");
              },
              {'e'}},
             {[](VirtualTerminal& t) { EXPECT_EQ(t.Text(22, 0, 10), "EDIT file:"); },
              Typed("edited.txt")},
             {[](VirtualTerminal& t) {
                  EXPECT_EQ(FilesHere(), 3u);
                  EXPECT_EQ(t.RowText(22).substr(0, 3), "DIR");
              },
              {'q'}}});
    EXPECT_EQ(code, 0);
    // Looks at the drive itself, independently of what the tree has counted.
    EXPECT_TRUE(drives.Exists('C', "WORK/made.txt"));
    EXPECT_TRUE(drives.Exists('C', "WORK/edited.txt"));
}

TEST_F(ProgramKeysTest, MenuFromBothWindows) {
    // The output goes to the root of C:, outside WORK, so it does not appear among the files
    // listed there.
    const std::string out = drives.Host('C', "out");
    // The stream is a temporary that closes at the end of this statement, so the menu is
    // completely written before Run starts.
    std::ofstream(home + "/VPK_MENU.DAT", std::ios::binary) << SerializeMenu(
        {{"T", 0, {}}, {"Name", 1, {"echo %8 %6 >> " + QuoteForShell(out)}}}, 0, 1);
    // The `q` after each run does not end the program: the next step still finds DIR or FILE on
    // the bar. It needs a step of its own because it would be lost if sent together with Enter.
    int code =
        Run({"C:\\WORK"},
            {{nullptr, {kKeyF9}},
             {[](VirtualTerminal& t) { EXPECT_EQ(t.Text(0, 36, 9), "VorlaMenu"); }, {kKeyEnter}},
             {nullptr, {'q'}},  // keys typed ahead of a run are dropped
             {[](VirtualTerminal& t) { EXPECT_EQ(t.RowText(22).substr(0, 3), "DIR"); },
              {kKeyEnter}},  // the file window
             {[](VirtualTerminal& t) { EXPECT_EQ(t.RowText(22).substr(0, 4), "FILE"); }, {kKeyF9}},
             {nullptr, {kKeyEnter}},
             {nullptr, {'q'}},
             {[](VirtualTerminal& t) { EXPECT_EQ(t.RowText(22).substr(0, 4), "FILE"); },
              {kKeyEsc, 'q'}}});
    EXPECT_EQ(code, 0);
    // `>>` collects both runs in order. From the tree %8 is empty and echo prints only WORK; from
    // the file window it is the file under the cursor, giving "notes.txt WORK".
    EXPECT_EQ(drives.ReadFile('C', "out"), "WORK\nnotes.txt WORK\n");
}

}  // namespace
