// The desktop shadow from the file window's list, on a temporary desktop (HOME and the XDG
// configuration point into the test's directory).

#include <unistd.h>

#include "manager/tools/desktop_shadow.h"
#include "print_fixture.h"
#include "screen/key_codes.h"
#include "settings/colour_scheme.h"

namespace {

class ShadowTest : public PrintFixture {
  protected:
    // The files must exist before LogWork() builds the list, since At() looks names up there.
    void SetUp() override {
        PrintFixture::SetUp();
        homeVariable.emplace("HOME", home);
        configVariable.emplace("XDG_CONFIG_HOME", home + "/.config");
        std::filesystem::create_directories(desktop);
        drives.MakeFile('C', "WORK/A.TXT", "a");
        drives.MakeFile('C', "WORK/B.TXT", "b");
        drives.MakeFile('C', "WORK/" + longName, "long");
        drives.MakeFile('C', "ROOT.TXT", "root");
        LogWork();
    }
    void TearDown() override {
        configVariable.reset();
        homeVariable.reset();
        PrintFixture::TearDown();
    }
    // Answers the prompt with one key and returns the code that ended it. ExpectScriptDone() then
    // checks that the scripted step was used.
    KeyCode Shadow(size_t index, int key) {
        Script({[key](VirtualTerminal& t) { t.PushKeyCode(key); }});
        const KeyCode ended = CreateDesktopShadow(index);
        ExpectScriptDone();
        return ended;
    }
    // Reads the link's own text without following it. readlink adds no closing NUL, so the string
    // is built from the returned length; a missing entry or one that is not a link gives "".
    static std::string Target(const std::string& link) {
        char text[4096];
        const ssize_t n = readlink(link.c_str(), text, sizeof text);
        return n < 0 ? std::string() : std::string(text, static_cast<size_t>(n));
    }
    // The name must be in the current list, because IndexOf's -1 would turn into a huge index
    // here.
    size_t At(const std::string& name) const { return static_cast<size_t>(IndexOf(name)); }

    // These initialisers build on one another in declaration order: drives from the base class,
    // then home, then desktop.
    std::string home = drives.Root() + "/home";
    std::string desktop = home + "/Desktop";
    std::string longName = std::string(60, 'n') + ".txt";
    std::optional<ScopedEnv> homeVariable, configVariable;
};

TEST_F(ShadowTest, ThePromptAndAnyKeyButEnter) {
    Script({[](VirtualTerminal& t) {
        EXPECT_EQ(t.Text(22, 0, 36), "Create desktop shadow to file: A.TXT");
        EXPECT_EQ(t.AttrAt(22, 31), gColours.hotColour);
        EXPECT_EQ(t.Text(24, 0, 39), "Press ◄─┘ to create shadow or press Esc");
        EXPECT_EQ(t.Text(24, 61, 18), "◄─┘ ok  Esc cancel");
        t.PushKeyCode(kKeyEsc);
    }});
    EXPECT_EQ(CreateDesktopShadow(At("A.TXT")), kKeyEsc);
    ExpectScriptDone();
    // The letter comes back in upper case and, like Esc, leaves the desktop empty.
    EXPECT_EQ(Shadow(At("A.TXT"), 'y'), 'Y');
    EXPECT_TRUE(std::filesystem::is_empty(desktop));

    // A long name fills the row to its end, the cut mark last; nothing spills onto the next.
    Script({[](VirtualTerminal& t) {
        // The name starts at column 31, so 49 cells remain on an 80-column row: 48 letters of the
        // 64-character name and the mark.
        EXPECT_EQ(t.Text(22, 31, 49), std::string(48, 'n') + "►");
        EXPECT_EQ(t.Text(23, 0, 1), " ");
        t.PushKeyCode(kKeyEsc);
    }});
    CreateDesktopShadow(At(longName));
    ExpectScriptDone();
}

TEST_F(ShadowTest, LinksThatNeverReplaceAnEntry) {
    // An ordinary file already holds the name B.TXT on the desktop, so a taken name need not be a
    // link.
    drives.MakeFile('C', "../home/Desktop/B.TXT", "mine");
    EXPECT_EQ(Shadow(At("A.TXT"), kKeyEnter), kKeyEnter);
    // The same file again: A.TXT is taken by the first link, so the second becomes "A.TXT (2)",
    // with the number after the extension.
    EXPECT_EQ(Shadow(At("A.TXT"), kKeyEnter), kKeyEnter);
    EXPECT_EQ(Shadow(At("B.TXT"), kKeyEnter), kKeyEnter);
    EXPECT_EQ(Target(desktop + "/A.TXT"), drives.Host('C', "WORK/A.TXT"));
    EXPECT_EQ(Target(desktop + "/A.TXT (2)"), drives.Host('C', "WORK/A.TXT"));
    EXPECT_EQ(Target(desktop + "/B.TXT (2)"), drives.Host('C', "WORK/B.TXT"));
    EXPECT_EQ(drives.ReadFile('C', "../home/Desktop/B.TXT"), "mine");

    // A file in a root: no doubled separator on the way to the host.
    gTree.psiCurrent = disk->root;
    // Changing the current directory node is not enough; the list is rebuilt so that At() can find
    // ROOT.TXT.
    BuildDirFileList(false);
    EXPECT_EQ(Shadow(At("ROOT.TXT"), kKeyEnter), kKeyEnter);
    EXPECT_EQ(Target(desktop + "/ROOT.TXT"), drives.Host('C', "ROOT.TXT"));
}

TEST_F(ShadowTest, NoDesktopMakesNothingAndSaysNothing) {
    // This remove deletes a directory only when it is empty, which the desktop still is here.
    std::filesystem::remove(desktop);
    vt->ResetCounters();
    // Enter is returned although no link could be made, so the result tells how the prompt ended,
    // not whether a shadow exists.
    EXPECT_EQ(Shadow(At("A.TXT"), kKeyEnter), kKeyEnter);
    EXPECT_FALSE(std::filesystem::exists(desktop));
    EXPECT_EQ(vt->BeepCount(), 0);
}

}  // namespace
