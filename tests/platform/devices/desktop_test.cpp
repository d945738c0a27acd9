// The desktop: where user-dirs.dirs puts it (a temporary XDG configuration), and links made
// on it that never replace an entry.

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "devices_support.h"
#include "platform/desktop.h"
#include "support/temp_drive.h"

namespace {

class DesktopTest : public ::testing::Test {
  protected:
    TempDrives drives{"CD"};
    std::string home = drives.Root() + "/home";
    std::string config = drives.Root() + "/config";
    ScopedEnv homeVariable{"HOME", home};
    ScopedEnv configVariable{"XDG_CONFIG_HOME", config};

    static std::string LinkTarget(const std::string& path) {
        char target[4096];
        const ssize_t n = readlink(path.c_str(), target, sizeof target);
        return n < 0 ? std::string() : std::string(target, static_cast<size_t>(n));
    }
};

TEST_F(DesktopTest, TheDesktopOfUserDirsElseHomeDesktop) {
    struct Case {
        const char* what;
        std::string userDirs;  // "" for no file
        std::string desktop;
    };
    const Case cases[] = {
        {"no file", "", home + "/Desktop"},
        {"below home", "# written by a tool\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n",
         home + "/Schreibtisch"},
        {"absolute, escaped", "XDG_DESKTOP_DIR=\"/srv/my \\\"desk\\\"/\"\n", "/srv/my \"desk\""},
        {"the last one holds", "XDG_DESKTOP_DIR=\"$HOME/a\"\nXDG_DESKTOP_DIR=\"$HOME/b\"\n",
         home + "/b"},
        {"relative is not a desktop", "XDG_DESKTOP_DIR=\"desk\"\n", home + "/Desktop"},
        {"other directories only", "XDG_MUSIC_DIR=\"$HOME/Music\"\n", home + "/Desktop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(config + "/user-dirs.dirs");
        if (!c.userDirs.empty()) WriteHostFile(config + "/user-dirs.dirs", c.userDirs);
        EXPECT_EQ(DesktopDir(), c.desktop);
    }
    // Without XDG_CONFIG_HOME the file is in ~/.config.
    ScopedEnv unset("XDG_CONFIG_HOME", std::nullopt);
    WriteHostFile(home + "/.config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Dot\"\n");
    EXPECT_EQ(DesktopDir(), home + "/Dot");
}

TEST_F(DesktopTest, LinksToTheFileNeverReplaceAnEntry) {
    const std::string desktop = home + "/Desktop";
    drives.MakeFile('C', "WORK/A.TXT", "text");
    std::string name;
    // No desktop yet: nothing is made.
    EXPECT_EQ(CreateDesktopLink("C:\\WORK\\A.TXT", name), kErrPathNotFound);
    EXPECT_FALSE(HostExists(desktop));
    std::filesystem::create_directories(desktop);
    EXPECT_EQ(CreateDesktopLink("C:\\WORK\\GONE.TXT", name), kErrFileNotFound);
    EXPECT_TRUE(std::filesystem::is_empty(desktop));

    // An entry of the name that is there already stays as it was.
    WriteHostFile(desktop + "/A.TXT", "mine");
    ASSERT_EQ(CreateDesktopLink("C:\\WORK\\A.TXT", name), kNoError);
    EXPECT_EQ(name, "A.TXT (2)");
    ASSERT_EQ(CreateDesktopLink("c:\\work\\a.txt", name), kNoError);
    EXPECT_EQ(name, "A.TXT (3)");
    EXPECT_EQ(ReadHostFile(desktop + "/A.TXT"), "mine");
    for (const char* link : {"/A.TXT (2)", "/A.TXT (3)"})
        EXPECT_EQ(LinkTarget(desktop + link), drives.Host('C', "WORK/A.TXT"));

    // A file in a root: the link's target has no doubled separator.
    drives.MakeFile('D', "B.TXT");
    ASSERT_EQ(CreateDesktopLink("D:\\B.TXT", name), kNoError);
    EXPECT_EQ(name, "B.TXT");
    EXPECT_EQ(LinkTarget(desktop + "/B.TXT"), drives.Host('D', "B.TXT"));
}

}  // namespace
