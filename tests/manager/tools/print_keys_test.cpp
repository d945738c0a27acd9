// The print, wash and shadow keys through the whole file manager: p and Ctrl+P in the file
// window, p (the PRINT menu) and Alt+W in the directory window, s for the desktop shadow.

#include <filesystem>

#include "manager/tools/print_commands.h"
#include "manager/tools/wash_disk.h"
#include "support/scoped_env.h"
#include "support/vpk_session.h"

namespace {

// Each test hands Run a list of steps, a screen check (nullptr for none) with the keys pushed
// after it, and then looks at the files left behind.
class PrintKeysTest : public VpkSessionTest {
  protected:
    void SetUp() override {
        VpkSessionTest::SetUp();
        drives.MakeFile('C', "WORK/notes.txt", "line one\nline two\n");
        drives.MakeFile('C', "WORK/other.txt", "other\n");
    }
    // The dialog's device field set to a text, then Enter to print.
    static std::vector<int> ToDevice(const std::string& device) {
        // P opens the device field, Ctrl+Backspace clears the text it starts with, the first Enter
        // accepts the field and the second the dialog. The cast keeps characters above 0x7F from
        // turning into negative key codes.
        std::vector<int> keys = {'P', kKeyCtrlBackspace};
        for (char ch : device) keys.push_back(static_cast<unsigned char>(ch));
        keys.push_back(kKeyEnter);
        keys.push_back(kKeyEnter);
        return keys;
    }
};

TEST_F(PrintKeysTest, PrintKeysOfTheFileWindow) {
    int code =
        Run({"C:\\WORK"},
            {{nullptr, {kKeyEnter}},
             {[](VirtualTerminal& t) { EXPECT_EQ(t.RowText(22).substr(0, 4), "FILE"); }, {'p'}},
             {[](VirtualTerminal& t) { EXPECT_EQ(t.Text(22, 0, 21), "PRINT: notes.txt     "); },
              ToDevice("D:\\ONE.TXT")},
             {[](VirtualTerminal& t) { EXPECT_EQ(t.RowText(22).substr(0, 4), "FILE"); },
              {'t', kKeyDown, 't', kKeyCtrlP}},
             {[](VirtualTerminal& t) { EXPECT_EQ(t.Text(22, 0, 23), "PRINT: All tagged files"); },
              ToDevice("D:\\ALL.TXT")},
             {[](VirtualTerminal& t) { EXPECT_EQ(t.RowText(22).substr(0, 4), "FILE"); },
              {kKeyEsc, 'q'}}});
    EXPECT_EQ(code, 0);
    EXPECT_EQ(drives.ReadFile('D', "ONE.TXT"), "line one\r\nline two\r\n\f");
    // Both files were tagged, yet only the text of other.txt is here: a file device is emptied for
    // every file printed to it.
    EXPECT_EQ(drives.ReadFile('D', "ALL.TXT"), "other\r\n\f");
}

TEST_F(PrintKeysTest, PrintMenuAndWashFromTheTree) {
    // Limits the wash to four buffers of scratch data, which keeps the run short.
    gWash.scratchLimit = 4 * kWashBufferSize;
    int code =
        Run({"C:\\WORK"},
            {{nullptr, {'p'}},
             {[](VirtualTerminal& t) { EXPECT_EQ(t.Text(22, 0, 5), "PRINT"); }, {'P'}},
             {[](VirtualTerminal& t) { EXPECT_EQ(t.Text(22, 0, 17), "PRINT: Path names"); },
              ToDevice("D:\\PATHS.TXT")},
             {[](VirtualTerminal& t) { EXPECT_EQ(t.RowText(22).substr(0, 3), "DIR"); }, {kKeyAltW}},
             {[](VirtualTerminal& t) { EXPECT_EQ(t.Text(22, 1, 18), "WASH DISK Drive C:"); },
              {kKeyEnter}},
             {[](VirtualTerminal& t) { EXPECT_EQ(t.RowText(22).substr(0, 3), "DIR"); }, {'q'}}});
    EXPECT_EQ(code, 0);
    const std::string paths = drives.ReadFile('D', "PATHS.TXT");
    // The blank line ends the page header, so \WORK is the first row listed and the root has none.
    EXPECT_NE(paths.find("\r\n\r\n      \\WORK\r\n"), std::string::npos) << paths;
    EXPECT_FALSE(drives.Exists('C', kWashScratchName));
}

TEST_F(PrintKeysTest, ShadowFromTheFileWindow) {
    const std::string desktop = drives.Root() + "/desk";
    std::filesystem::create_directories(desktop);
    // The desktop folder is found through user-dirs.dirs below XDG_CONFIG_HOME. Both have to be in
    // place before Run, so that the shadow lands in the test's own folder and not on the desktop
    // of whoever runs the test.
    ScopedEnv config("XDG_CONFIG_HOME", drives.Root() + "/xdg");
    // The host directory of C: lies directly below drives.Root(), so ../xdg is the folder named
    // above.
    drives.MakeFile('C', "../xdg/user-dirs.dirs", "XDG_DESKTOP_DIR=\"" + desktop + "\"\n");
    int code = Run({"C:\\WORK"},
                   {{nullptr, {kKeyEnter}},
                    {nullptr, {'s'}},
                    {[](VirtualTerminal& t) {
                         EXPECT_EQ(t.Text(22, 0, 40), "Create desktop shadow to file: notes.txt");
                     },
                     {kKeyEnter}},
                    {[](VirtualTerminal& t) { EXPECT_EQ(t.RowText(22).substr(0, 4), "FILE"); },
                     {kKeyEsc, 'q'}}});
    EXPECT_EQ(code, 0);
    // is_symlink looks at the entry itself without following it, so a copy of the file would fail
    // here.
    EXPECT_TRUE(std::filesystem::is_symlink(desktop + "/notes.txt"));
}

}  // namespace
