// The real vpk binary in tmux: two tagged files renamed with the template *.BAK and another
// file deleted in the file window, the directory checked on the disk afterwards.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "support/temp_drive.h"
#include "support/tmux_session.h"
#include "support/vpk_tmux.h"

namespace {

// Renames and deletes through the file window and then compares the directory on the disk with the
// exact set of names expected. Each key that changes files is sent after its prompt has appeared,
// and the next command waits until the file window's command line is back. The disk is looked at
// once the program has ended.
TEST(VpkRename, TaggedFilesRenamedByATemplateAndAFileDeleted) {
    TempDrives drives{"C"};
    const std::string home = drives.Root() + "/home";
    // Each file holds its own name, so its content still tells where it came from after the
    // rename.
    for (const char* name : {"keep.doc", "one.txt", "three.txt", "two.txt"})
        drives.MakeFile('C', std::string("WORK/") + name, name);
    TmuxSession tmux(80, 25);
    // The environment is spelled out here: drive C is mapped to the temporary directory, and TMP
    // is the drive's root, outside the WORK directory that is listed at the end.
    ASSERT_TRUE(
        tmux.Start({BinPath("vpk"), "/LF", "C:\\WORK"}, {{"VPK_DRIVES", "C=" + drives.Host('C')},
                                                         {"VPK_HOME", home},
                                                         {"TMP", drives.Host('C')},
                                                         {"PATH", "/usr/bin:/bin"}}));
    ASSERT_TRUE(PassAboutBox(tmux)) << tmux.CaptureText();
    ASSERT_TRUE(tmux.WaitForText("DIR", 8000)) << tmux.CaptureText();
    tmux.SendKeys({"Enter"});
    ASSERT_TRUE(tmux.WaitForText("FILE ", 5000)) << tmux.CaptureText();
    // keep.doc, one.txt, three.txt, two.txt: one.txt and three.txt tagged.
    tmux.SendKeys({"Down", "t", "t", "C-r"});
    ASSERT_TRUE(tmux.WaitForText("RENAME all tagged files", 5000)) << tmux.CaptureText();
    tmux.SendText("*.BAK");
    tmux.SendKeys({"Enter"});
    // The command line is awaited before ".BAK", since the template typed at the prompt already
    // puts that text on the screen.
    ASSERT_TRUE(tmux.WaitForText("FILE      Attributes", 5000)) << tmux.CaptureText();
    ASSERT_TRUE(tmux.WaitForText(".BAK", 5000)) << tmux.CaptureText();
    // The cursor is back on the first entry, keep.doc.
    tmux.SendKeys({"d"});
    ASSERT_TRUE(tmux.WaitForText("Delete this file?", 5000)) << tmux.CaptureText();
    // Shows that the cursor is on the intended file before y confirms the deletion.
    EXPECT_NE(tmux.CaptureText().find("DELETE file: keep.doc"), std::string::npos)
        << tmux.CaptureText();
    tmux.SendKeys({"y"});
    ASSERT_TRUE(tmux.WaitForText("FILE      Attributes", 5000)) << tmux.CaptureText();
    tmux.SendKeys({"Escape"});
    ASSERT_TRUE(tmux.WaitForText("DIR ", 5000)) << tmux.CaptureText();
    tmux.SendKeys({"q"});
    ASSERT_TRUE(tmux.WaitForExit(8000)) << tmux.CaptureText();
    EXPECT_EQ(tmux.ExitCode(), 0);
    // A set makes the order of the directory listing irrelevant, and comparing all of it also
    // catches an old name left behind.
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(drives.Host('C', "WORK")))
        names.insert(e.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"one.BAK", "three.BAK", "two.txt"}));
    EXPECT_EQ(drives.ReadFile('C', "WORK/one.BAK"), "one.txt");
    EXPECT_EQ(drives.ReadFile('C', "WORK/three.BAK"), "three.txt");
}

}  // namespace
