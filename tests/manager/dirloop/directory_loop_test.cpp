// The file manager run in-process on the virtual terminal: start-up, the directory command
// loop driven by scripted keys, and the quit sequence, on temporary drives.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "manager/dirloop/directory_loop.h"
#include "support/vpk_session.h"

namespace {

class DirectoryLoopTest : public VpkSessionTest {
  protected:
    void SetUp() override {
        VpkSessionTest::SetUp();
        drives.MakeFile('C', "WORK/SRC/main.c", "int main;");
        drives.MakeFile('C', "WORK/notes.txt", "notes");
        drives.MakeDir('C', "docs");
        drives.MakeFile('D', "data/big.bin", std::string(1000, 'x'));
    }

    std::string Batch() const { return drives.ReadFile('C', "../home/VORPAK.CMD"); }
};

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST_F(DirectoryLoopTest, StartsInTheStartPathMovesLogsSwitchesAndQuits) {
    int code = Run(
        {"C:\\WORK\\SRC"},
        {{[](VirtualTerminal& t) {
              EXPECT_TRUE(Contains(t.RowText(0), "C:\\WORK\\SRC")) << t.Dump();
              EXPECT_EQ(t.RowText(22).substr(0, 3), "DIR");
              EXPECT_TRUE(Contains(t.RowText(4), "WORK")) << t.Dump();
          },
          {kKeyUp}},
         {[](VirtualTerminal& t) { EXPECT_TRUE(Contains(t.RowText(0), "C:\\WORK ")) << t.Dump(); },
          {'l'}},
         {[](VirtualTerminal& t) {
              EXPECT_TRUE(Contains(t.RowText(22), "LOG DISK DRIVE (Logged drives: C)")) << t.Dump();
          },
          {'d'}},
         {[](VirtualTerminal& t) {
              EXPECT_TRUE(Contains(t.RowText(0), "D:\\")) << t.Dump();
              EXPECT_TRUE(Contains(t.RowText(3), "data")) << t.Dump();
              EXPECT_TRUE(Contains(t.RowText(24), "< > select")) << t.Dump();
          },
          {'<'}},
         {[](VirtualTerminal& t) {
              // Back on C: at the remembered directory.
              EXPECT_TRUE(Contains(t.RowText(0), "C:\\WORK ")) << t.Dump();
              EXPECT_EQ(gTree.diskCount, 2);
          },
          {'q'}}});
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Batch(), "@ECHO OFF\r\nVPK %1 %2 %3 %4 %5 %6 %7 %8 %9\r\n");
}

TEST_F(DirectoryLoopTest, TwoDrivesOnTheCommandLineLogTheSecondFirstAndStartOnTheFirst) {
    int code =
        Run({"C", "D"},
            {{[](VirtualTerminal& t) {
                  EXPECT_TRUE(Contains(t.RowText(0), "C:\\")) << t.Dump();
                  EXPECT_NE(FindDisk('D'), nullptr);
                  EXPECT_EQ(gTree.pdiCurrent->driveLetter, 'C');
              },
              {'>'}},
             {[](VirtualTerminal& t) { EXPECT_TRUE(Contains(t.RowText(0), "D:\\")) << t.Dump(); },
              {kKeyAltQ}}});
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Batch(),
              "@ECHO OFF\r\nVPK %1 %2 %3 %4 %5 %6 %7 %8 %9\r\nD:\r\nCD \\\r\n@ECHO ON\r\n");
}

TEST_F(DirectoryLoopTest, BarsCycleWithF4AndTheLatchedModifierReachesTheNextKey) {
    int code = Run(
        {"C"},
        {{nullptr, {kKeyF4}},
         {[](VirtualTerminal& t) { EXPECT_EQ(t.RowText(22).substr(0, 8), "CTRL DIR") << t.Dump(); },
          {kKeyF4}},
         {[](VirtualTerminal& t) { EXPECT_EQ(t.RowText(22).substr(0, 7), "ALT DIR") << t.Dump(); },
          {'r'}},  // the latched Alt makes this Alt+R: the release bar
         {[](VirtualTerminal& t) {
              EXPECT_TRUE(Contains(t.RowText(22), "RELEASE options:")) << t.Dump();
          },
          {kKeyEsc}},
         {[](VirtualTerminal& t) { EXPECT_EQ(t.RowText(22).substr(0, 3), "DIR") << t.Dump(); },
          {'q'}}});
    EXPECT_EQ(code, 0);
}

TEST_F(DirectoryLoopTest, ReleasingTheOnlyDriveAsksForAnotherAndEscQuits) {
    int code =
        Run({"C"}, {{nullptr, {kKeyAltR}},
                    {nullptr, {'D'}},
                    {[](VirtualTerminal& t) {
                         EXPECT_TRUE(Contains(t.RowText(22), "RELEASE DISK DRIVE FROM MEMORY"))
                             << t.Dump();
                     },
                     {'C'}},
                    {[](VirtualTerminal& t) {
                         EXPECT_EQ(gTree.diskCount, 0);
                         EXPECT_TRUE(Contains(t.RowText(22), "LOG DISK DRIVE")) << t.Dump();
                     },
                     {kKeyEsc}}});
    EXPECT_EQ(code, 0);
}

TEST_F(DirectoryLoopTest, ConfigurationProgramSavingReloadsTheSettings) {
    // A stand-in for the configuration program: it saves a record with 50 lines and says so.
    SettingsRecord record = DefaultSettingsRecord();
    record.screenLines = 50;
    drives.MakeFile('C', "../saved.ini", RecordToBytes(record));
    drives.MakeFile(
        'C', "../home/vpk_cfg",
        "#!/bin/sh\ncp \"$(dirname \"$0\")/../saved.ini\" \"$(dirname \"$0\")/VORPAK.INI\"\n"
        "exit 13\n");
    chmod((home + "/vpk_cfg").c_str(), 0755);
    int code = Run({"C"}, {{nullptr, {kKeyAltF10}},
                           {[](VirtualTerminal& t) {
                                EXPECT_EQ(t.Lines(), 50);
                                EXPECT_EQ(t.RowText(47).substr(0, 3), "DIR") << t.Dump();
                                EXPECT_EQ(gSettings.screenLines, 50);
                            },
                            {'q'}}});
    EXPECT_EQ(code, 0);
}

TEST_F(DirectoryLoopTest, TaggingInTheTreeShowsTheDirectorysTags) {
    int code = Run({"C:\\WORK"},
                   {{[](VirtualTerminal& t) {
                         EXPECT_TRUE(Contains(t.RowText(16), "Files           0")) << t.Dump();
                     },
                     {'t'}},
                    {[](VirtualTerminal& t) {
                         // t tags the directory's matching files and moves down a line.
                         EXPECT_EQ(gTree.pdiCurrent->tag[0].count, 1u);
                         EXPECT_TRUE(Contains(t.RowText(0), "C:\\WORK\\SRC")) << t.Dump();
                     },
                     {kKeyUp}},
                    {[](VirtualTerminal& t) {
                         EXPECT_TRUE(Contains(t.RowText(16), "Files           1")) << t.Dump();
                         EXPECT_TRUE(Contains(t.RowText(17), "Bytes           5")) << t.Dump();
                     },
                     {'q'}}});
    EXPECT_EQ(code, 0);
}

TEST_F(DirectoryLoopTest, ConfirmQuitAsksAndOnlyYOrQEnds) {
    SettingsRecord record = DefaultSettingsRecord();
    record.confirmQuit = 1;
    drives.MakeFile('C', "../home/VORPAK.INI", RecordToBytes(record));
    int code =
        Run({"C"}, {{nullptr, {'q'}},
                    {[](VirtualTerminal& t) {
                         EXPECT_EQ(t.RowText(22).substr(0, 4), "QUIT") << t.Dump();
                         EXPECT_TRUE(Contains(t.RowText(23), "Are you sure you wish to exit?"));
                     },
                     {'x'}},
                    {[](VirtualTerminal& t) {
                         // Any other key: back to the tree, the bar restored.
                         EXPECT_EQ(t.RowText(22).substr(0, 3), "DIR") << t.Dump();
                     },
                     {'q'}},
                    {nullptr, {'y'}}});
    EXPECT_EQ(code, 0);
}

TEST_F(DirectoryLoopTest, TheDriveListShowsEveryDriveWithItsFreeSpace) {
    int code = Run({"C"}, {{nullptr, {'l'}},
                           {nullptr, {kKeyUp}},
                           {[](VirtualTerminal& t) {
                                std::string screen = t.Dump();
                                EXPECT_TRUE(Contains(screen, " C : ")) << screen;
                                EXPECT_TRUE(Contains(screen, " D : ")) << screen;
                            },
                            {kKeyUp, kKeyEnter}},
                           {[](VirtualTerminal& t) {
                                // The list runs bottom-up from C:; Up chose D:, which was logged.
                                EXPECT_EQ(gTree.pdiCurrent->driveLetter, 'D') << t.Dump();
                                EXPECT_EQ(gTree.diskCount, 2);
                            },
                            {'q'}}});
    EXPECT_EQ(code, 0);
}

TEST_F(DirectoryLoopTest, KeysOfCommandsStillToComeBeepAndLeaveTheTreeAsItWas) {
    size_t count = 0;
    const DirectoryKeyBinding* table = DirectoryKeyBindings(count);
    std::vector<int> notBuilt;
    for (size_t i = 0; i < count; ++i) {
        EXPECT_EQ(FindDirectoryKeyBinding(table[i].key), &table[i]) << "key bound twice";
        if (!table[i].handler) notBuilt.push_back(table[i].key);
    }
    // The screen below the clock's row, and the path on that row.
    auto screen = [](VirtualTerminal& t) {
        std::string text = t.Text(0, 0, 58);
        for (int row = 1; row < t.Lines(); ++row) text += "\n" + t.RowText(row);
        return text;
    };
    std::string before;
    int code = Run({"C:\\WORK"}, {{[&](VirtualTerminal& t) {
                                       before = screen(t);
                                       t.ResetCounters();
                                   },
                                   notBuilt},
                                  {[&](VirtualTerminal& t) {
                                       EXPECT_EQ(t.BeepCount(), static_cast<int>(notBuilt.size()));
                                       EXPECT_EQ(screen(t), before);
                                   },
                                   {'q'}}});
    EXPECT_EQ(code, 0);
}

}  // namespace
