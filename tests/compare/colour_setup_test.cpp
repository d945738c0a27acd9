/*
 * Tests how the compare program picks its seven screen colours and how the setup screen edits and
 * stores them. The fixture builds a temporary drive C with a configuration directory, points
 * VPK_HOME at it and installs a virtual terminal. Tests of the setup queue their keys first and
 * then run it; it takes keys until Enter or Esc and leaves its results in gQdxColours, in qdx.ini
 * and on the virtual screen. Program state and the environment variable are process-wide, so both
 * are set up and cleared around each test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "compare/colour_setup.h"
#include "compare/compare_display.h"
#include "compare/compare_program_state.h"
#include "compare/compare_session.h"
#include "platform/virtual_terminal.h"
#include "screen/key_codes.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "support/temp_drive.h"

namespace {

class QdxColoursTest : public ::testing::Test {
  protected:
    void SetUp() override {
        drives.MakeDir('C', "home");
        home = drives.Host('C', "home");
        setenv("VPK_HOME", home.c_str(), 1);
        ResetCompareProgramState();
        vt = &InstallVirtualTerminal(25);
        vt->SetTerminalSize(25, 80);
        InitScreen(25);
        OpenKeyboard();
    }
    void TearDown() override {
        RemoveTerminal();
        unsetenv("VPK_HOME");
        ResetCompareProgramState();
    }
    // A settings record of 278 bytes with the three colour bytes set.
    void WriteVorpakIni(uint8_t normal, uint8_t frames, uint8_t inactive, size_t size = 278) {
        std::string bytes(size, '\0');
        bytes[0] = 'V';
        bytes[1] = 'P';
        // Keeps index 37 inside the string: a record of 20 bytes gets the two signature letters
        // but no colours, whatever colour arguments are passed.
        if (size > 37) {
            bytes[32] = static_cast<char>(normal);
            bytes[33] = static_cast<char>(frames);
            bytes[37] = static_cast<char>(inactive);
        }
        drives.MakeFile('C', "home/VORPAK.INI", bytes);
    }
    std::string Slots() const {
        // The explicit count keeps a slot holding 0 from cutting the string short, so it can be
        // compared byte for byte with the contents of qdx.ini.
        return std::string(reinterpret_cast<const char*>(gQdxColours.slot), kColourSlotCount);
    }
    bool QdxIniExists() const { return drives.Exists('C', "home/qdx.ini"); }

    TempDrives drives{"C"};
    std::string home;
    VirtualTerminal* vt = nullptr;
};

TEST_F(QdxColoursTest, LoadColoursSources) {
    EXPECT_EQ(VorpakIniPath(), home + "/VORPAK.INI");
    EXPECT_EQ(QdxIniPath(), home + "/qdx.ini");
    // In both rows the matching colour is the low four bits of normal on background 4, and the
    // differing colour is the same with bit 3 flipped: 0x1E gives 0x4E and 0x46, 0x17 gives 0x47
    // and 0x4F.
    struct Case {
        uint8_t normal, frames, inactive;
        uint8_t identical, matching, differing;
    } cases[] = {{0x1E, 0x1B, 0x18, 0x1E, 0x4E, 0x46}, {0x17, 0x30, 0x71, 0x17, 0x47, 0x4F}};
    for (const Case& c : cases) {
        WriteVorpakIni(c.normal, c.frames, c.inactive);
        ResetQdxColours();
        EXPECT_EQ(LoadColours(false), 1);
        EXPECT_EQ(gQdxColours.slot[kSlotBase], c.frames);
        EXPECT_EQ(gQdxColours.slot[kSlotFrame], c.frames);
        EXPECT_EQ(gQdxColours.slot[kSlotIdentical], c.identical);
        // Expected to be 0x1E in the second row too, whose record holds no such byte: this slot
        // does not follow the settings record.
        EXPECT_EQ(gQdxColours.slot[kSlotSpare], 0x1E);
        EXPECT_EQ(gQdxColours.slot[kSlotMatching], c.matching);
        EXPECT_EQ(gQdxColours.slot[kSlotDiffering], c.differing);
        EXPECT_EQ(gQdxColours.slot[kSlotLineNumbers], c.inactive);
    }
    // A record without the file manager's signature is read all the same.
    WriteVorpakIni(0x1E, 0x2B, 0x18);
    std::string unsigned_ = drives.ReadFile('C', "home/VORPAK.INI");
    unsigned_[0] = unsigned_[1] = 'x';
    drives.MakeFile('C', "home/VORPAK.INI", unsigned_);
    EXPECT_EQ(LoadColours(false), 1);
    EXPECT_EQ(gQdxColours.slot[kSlotFrame], 0x2B);
    // qdx.ini wins over the settings record.
    drives.MakeFile('C', "home/qdx.ini", "\x01\x02\x03\x04\x05\x06\x07");
    EXPECT_EQ(LoadColours(false), 1);
    EXPECT_EQ(Slots(), "\x01\x02\x03\x04\x05\x06\x07");
    // Defaults only: slot 3 keeps its value.
    EXPECT_EQ(LoadColours(true), 0);
    // The 0x04 is left from the qdx.ini loaded just before. The default differing colour is 0x47,
    // not the 0x46 that a normal colour of 0x1E gives when it comes from a settings record.
    EXPECT_EQ(Slots(), std::string("\x1B\x1B\x1E\x04\x4E\x47\x17", 7));
}

TEST_F(QdxColoursTest, ShortFilesAreTakenAsMissing) {
    drives.MakeFile('C', "home/qdx.ini", "\x01\x02");
    WriteVorpakIni(0x17, 0x30, 0x71);
    // Two bytes are fewer than the seven of a full qdx.ini, so the settings record supplies the
    // colours and the result is still 1.
    EXPECT_EQ(LoadColours(false), 1);
    EXPECT_EQ(gQdxColours.slot[kSlotFrame], 0x30);
    WriteVorpakIni(0, 0, 0, 20);
    // Now both files are too short, so no source is left: the result drops to 0 and the defaults
    // apply.
    EXPECT_EQ(LoadColours(false), 0);
    EXPECT_EQ(Slots(), std::string("\x1B\x1B\x1E\x1E\x4E\x47\x17", 7));
}

TEST_F(QdxColoursTest, SetupScreenSample) {
    vt->PushKeyCode(kKeyEsc);
    ColourSetup(25);
    EXPECT_EQ(vt->Text(0, 0, 11), "┌color1.txt");
    EXPECT_EQ(vt->Text(0, 40, 11), "┬color2.txt");
    EXPECT_EQ(vt->Text(1, 1, 19), "   1 Identical line");
    EXPECT_EQ(vt->AttrAt(1, 1), 0x17);
    EXPECT_EQ(vt->AttrAt(1, 6), 0x1E);
    EXPECT_EQ(vt->Text(2, 41, 25), "   2 Line with few differ");
    // The right panel's text starts at column 46, after five columns of line number. "with" then
    // begins at 51 and "few" at 56.
    EXPECT_EQ(vt->AttrAt(2, 46), 0x4E);  // Line
    EXPECT_EQ(vt->AttrAt(2, 56), 0x47);  // few
    EXPECT_EQ(vt->Text(3, 6, 22), "Totally differing line");
    EXPECT_EQ(vt->AttrAt(3, 6), 0x47);
    // Column 17 is 11 past the text start at 6, which is the second "f" of "differing".
    EXPECT_EQ(vt->AttrAt(3, 17), 0x4E);  // the one "f" both lines share
    EXPECT_EQ(vt->Text(5, 6, 28), "**** Color setup screen ****");
    EXPECT_EQ(vt->Text(20, 1, 6), "      ");
    EXPECT_EQ(vt->CharAt(21, 0), U'└');
    EXPECT_EQ(vt->RowText(22),
              " COLOR    Frame and menu   Identical lines   Line numbers   Restore defaults    ");
    EXPECT_EQ(vt->RowText(23),
              " SETUP    Matching chars   Differing chars in differing line   Kill qdx.ini     ");
    EXPECT_EQ(vt->RowText(24).substr(0, 49), "  Uppercase: foreground  Lowercase: background   ");
    EXPECT_EQ(vt->AttrAt(22, 10), 0x1E);  // F
}

TEST_F(QdxColoursTest, NineTimesFAndEnterWritesQdxIni) {
    WriteVorpakIni(0x1E, 0x1B, 0x18);
    LoadColours(false);
    vt->PushText("FFFFFFFFF");
    vt->PushKeyCode(kKeyEnter);
    ColourSetup(25);
    ASSERT_TRUE(QdxIniExists());
    std::string written = drives.ReadFile('C', "home/qdx.ini");
    ASSERT_EQ(written.size(), 7u);
    EXPECT_EQ(static_cast<uint8_t>(written[1]), 0x14);  // 0x1B: foreground 11 + 9 = 4 (mod 16)
    EXPECT_EQ(static_cast<uint8_t>(written[2]), 0x1E);
    // The next start takes qdx.ini rather than the settings record.
    ResetQdxColours();
    EXPECT_EQ(LoadColours(false), 1);
    // The settings record still says 0x1B for the frame, so 0x14 can only come from the file
    // written by Enter.
    EXPECT_EQ(gQdxColours.slot[kSlotFrame], 0x14);
}

TEST_F(QdxColoursTest, LetterKeysChangeForegroundAndBackground) {
    // Upper case adds 1 to the foreground in the low four bits, lower case adds 1 to the
    // background in the high four. From the defaults, Iii takes 0x1E to 0x1F and then 0x3F, L
    // takes 0x17 to 0x18, Mmm takes 0x4E to 0x6F and Dd takes 0x47 to 0x58.
    vt->PushText("IiiLMmmDd");
    vt->PushKeyCode(kKeyEnter);
    ColourSetup(25);
    EXPECT_EQ(gQdxColours.slot[kSlotIdentical], 0x3F);  // 0x1E: fg +1, bg +2
    EXPECT_EQ(gQdxColours.slot[kSlotLineNumbers], 0x18);
    EXPECT_EQ(gQdxColours.slot[kSlotMatching], 0x6F);
    EXPECT_EQ(gQdxColours.slot[kSlotDiffering], 0x58);
    // Foreground 15 wraps to 0 and background 15 to 0, each without touching the other.
    gQdxColours.slot[kSlotFrame] = 0xFF;
    vt->PushText("Ff");
    vt->PushKeyCode(kKeyEnter);
    ColourSetup(25);
    EXPECT_EQ(gQdxColours.slot[kSlotFrame], 0x00);
}

TEST_F(QdxColoursTest, KillThenEscLeavesNoQdxIni) {
    WriteVorpakIni(0x17, 0x30, 0x71);
    drives.MakeFile('C', "home/qdx.ini", "\x01\x02\x03\x04\x05\x06\x07");
    LoadColours(false);
    // F moves the frame from 0x02 to 0x03 before k deletes the file. The final 0x30 is neither
    // value: after a kill, Esc does not bring back the colours the setup was entered with.
    vt->PushText("F");
    vt->PushText("k");
    vt->PushKeyCode(kKeyEsc);
    ColourSetup(25);
    EXPECT_FALSE(QdxIniExists());
    EXPECT_EQ(gQdxColours.slot[kSlotFrame], 0x30);  // from VORPAK.INI
    EXPECT_EQ(gQdxColours.slot[kSlotMatching], 0x47);
}

TEST_F(QdxColoursTest, RestoreEscAndBeeps) {
    WriteVorpakIni(0x17, 0x30, 0x71);
    LoadColours(false);
    vt->ResetCounters();
    vt->PushText("Kx");  // upper-case K only beeps
    vt->PushKeyCode(kKeyF1);
    vt->PushText("r");
    // The keys are only queued so far. With no file present before the setup runs, the later check
    // proves that Enter wrote one.
    EXPECT_FALSE(QdxIniExists());
    vt->PushKeyCode(kKeyEnter);
    ColourSetup(25);
    // K accounts for one beep, which leaves one for x and F1 together.
    EXPECT_EQ(vt->BeepCount(), 2);
    EXPECT_EQ(Slots(), std::string("\x1B\x1B\x1E\x1E\x4E\x47\x17", 7));  // r: the defaults
    EXPECT_TRUE(QdxIniExists());
    // Esc drops every change made in the setup.
    vt->PushText("FFF");
    vt->PushKeyCode(kKeyEsc);
    ColourSetup(25);
    EXPECT_EQ(Slots(), std::string("\x1B\x1B\x1E\x1E\x4E\x47\x17", 7));
}

TEST_F(QdxColoursTest, EnterWithAnUnwritableDirectoryKeepsTheColours) {
    // A configuration "directory" that is a file: nothing can be written below it.
    drives.MakeFile('C', "blocked", "x");
    setenv("VPK_HOME", drives.Host('C', "blocked").c_str(), 1);
    vt->PushText("F");
    vt->PushKeyCode(kKeyEnter);
    ColourSetup(25);
    // The default 0x1B plus one F: the change stays in memory although it could not be stored.
    EXPECT_EQ(gQdxColours.slot[kSlotFrame], 0x1C);
}

TEST_F(QdxColoursTest, AltF10FromTheDisplayRedrawsInTheNewColours) {
    drives.MakeFile('C', "a.txt", "same\n");
    gCompare.file1 = gCompare.file2 = "C:\\a.txt";
    std::string message;
    ASSERT_EQ(RunComparison(message), 0);
    ASSERT_TRUE(OpenCompareScreen());
    vt->PushKeyCode(kKeyAltF10);
    vt->PushText("I");
    vt->PushKeyCode(kKeyEnter);
    EXPECT_EQ(RunCompareDisplay(message), 0);
    EXPECT_EQ(vt->Text(1, 6, 4), "same");
    EXPECT_EQ(vt->AttrAt(1, 6), 0x1F);
}

TEST_F(QdxColoursTest, EnterNeverFollowsALinkAtTheTemporaryName) {
    drives.MakeFile('C', "victim", "precious");
    // The link must have exactly the temporary name used when saving, including the process id. If
    // that naming changes, this has to change with it, or the test passes without a link in the
    // way.
    ASSERT_EQ(symlink(drives.Host('C', "victim").c_str(),
                      (home + "/qdx.ini.new-" + std::to_string(getpid())).c_str()),
              0);
    vt->PushText("F");
    vt->PushKeyCode(kKeyEnter);
    ColourSetup(25);
    EXPECT_EQ(drives.ReadFile('C', "victim"), "precious");
    EXPECT_EQ(drives.ReadFile('C', "home/qdx.ini"), Slots());
}

}  // namespace
