// The compare keys through the whole file manager: c and Alt+C in the tree, j, Ctrl+J and
// Alt+F4 in the file window.

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "support/vpk_session.h"

namespace {

// WORK and COPY share an a.txt with the same content and time; b.txt and SUB's a.txt have no
// partner on D:. The counts of tagged files below rest on exactly this.
class CompareKeysTest : public VpkSessionTest {
  protected:
    void SetUp() override {
        VpkSessionTest::SetUp();
        drives.MakeFile('C', "WORK/a.txt", "same");
        drives.MakeFile('C', "WORK/b.txt", "only here");
        drives.MakeFile('C', "WORK/SUB/a.txt", "again");
        drives.MakeFile('D', "COPY/a.txt", "same");
        // Both copies of a.txt get one common time. Written one after the other they could differ
        // slightly, and a newer C: copy would then be tagged along with b.txt, making the count 2
        // instead of 1.
        const auto when = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
        for (const std::string& path :
             {drives.Host('C', "WORK/a.txt"), drives.Host('D', "COPY/a.txt")})
            std::filesystem::last_write_time(path, when);
    }
    // Turns each character into a key code and appends `after`. The default ends the input with
    // Enter, so a plain call answers a prompt.
    static std::vector<int> Typed(const std::string& text, std::vector<int> after = {kKeyEnter}) {
        std::vector<int> keys(text.begin(), text.end());
        keys.insert(keys.end(), after.begin(), after.end());
        return keys;
    }
    static uint32_t TaggedOnDrive() { return gTree.pdiCurrent->tag[0].count; }
};

// The steps build on each other: the tags, the current file and the filtered list that one compare
// leaves behind are the starting point of the next.
TEST_F(CompareKeysTest, CompareKeysOfBothWindows) {
    int code =
        Run({"/LF", "C:\\WORK"},
            {{nullptr, {'c'}},
             {[](VirtualTerminal& t) {
                  EXPECT_EQ(t.Text(22, 0, 27), "COMPARE file list in: WORK ") << t.Dump();
              },
              Typed("D:\\COPY")},
             {[](VirtualTerminal& t) {
                  EXPECT_EQ(t.Text(23, 2, 19), "tag files that are:") << t.Dump();
              },
              {kKeyEnter}},  // Unique and Newer: b.txt alone
             {[](VirtualTerminal& t) {
                  // a.txt is neither unique nor newer, since its partner has the same name and
                  // time.
                  EXPECT_EQ(TaggedOnDrive(), 1u);
                  EXPECT_EQ(t.RowText(22).substr(0, 3), "DIR") << t.Dump();
              },
              {kKeyAltC}},
             {[](VirtualTerminal& t) {
                  EXPECT_EQ(t.Text(22, 0, 23), "COMPARE branch: C:\\WORK") << t.Dump();
              },
              Typed("D:\\COPY")},
             {[](VirtualTerminal& t) {
                  // SUB's partner D:\COPY\SUB is missing: its a.txt is unique too.
                  EXPECT_EQ(TaggedOnDrive(), 2u);
                  EXPECT_EQ(t.RowText(22).substr(0, 3), "DIR") << t.Dump();
              },
              {kKeyEnter, kKeyCtrlJ}},
             {[](VirtualTerminal& t) {
                  // a.txt's a.BAK is missing.
                  EXPECT_EQ(t.Text(24, 0, 27), "Error: (QDX) File not found") << t.Dump();
              },
              {kKeyEnter, 'j'}},
             {[](VirtualTerminal& t) {
                  EXPECT_EQ(t.Text(22, 0, 13), "COMPARE file:") << t.Dump();
                  // The prompt comes filled with the file's own directory, so the answer has to
                  // replace it.
                  EXPECT_EQ(t.Text(23, 14, 9), "C:\\WORK\\ ");
              },
              [] {
                  std::vector<int> keys = Typed("D:\\COPY\\");
                  // Ctrl+Backspace goes in front of the typed path to clear that default;
                  // otherwise the text would be added behind C:\WORK\. The lambda is called on the
                  // spot, as the step needs a finished key list.
                  keys.insert(keys.begin(), kKeyCtrlBackspace);
                  return keys;
              }()},
             {[](VirtualTerminal& t) {
                  EXPECT_EQ(t.Text(24, 0, 19), "Files are identical") << t.Dump();
              },
              {kKeyEnter, kKeyAltF4}},
             {[](VirtualTerminal& t) {
                  // The Directory view compares the list.
                  EXPECT_EQ(t.Text(22, 0, 21), "COMPARE file list in:") << t.Dump();
              },
              {kKeyEsc}},
             {[](VirtualTerminal& t) { EXPECT_EQ(t.RowText(22).substr(0, 4), "FILE") << t.Dump(); },
              {kKeyEsc, 'b'}},
             {[](VirtualTerminal& t) { EXPECT_EQ(t.RowText(22).substr(0, 4), "FILE") << t.Dump(); },
              {kKeyAltF4}},
             {[](VirtualTerminal& t) {
                  // The other views filter duplicates: the two a.txt stay.
                  EXPECT_EQ(t.Text(22, 0, 16), "Show files with:") << t.Dump();
              },
              {'d'}},
             {[](VirtualTerminal& t) {
                  // WORK\a.txt and SUB\a.txt share a name; b.txt has no duplicate and drops out of
                  // the three files.
                  EXPECT_EQ(CurrentFileCount(), 2u);
                  EXPECT_EQ(t.RowText(22).substr(0, 4), "FILE") << t.Dump();
              },
              {kKeyAltF4, 'u'}},
             {[](VirtualTerminal& t) {
                  // Unique names of what is left: nothing, and the window closes.
                  EXPECT_EQ(t.RowText(22).substr(0, 3), "DIR") << t.Dump();
              },
              {'q'}}});
    EXPECT_EQ(code, 0);
}

}  // namespace
