// The file manager run in-process on the virtual terminal: start-up, the directory command
// loop driven by scripted keys, and the quit sequence, on temporary drives.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "manager/dirloop/directory_loop_internal.h"
#include "manager/process/process_globals.h"
#include "support/child_process.h"
#include "support/vpk_session.h"

namespace {

// WORK has one file of its own and one subdirectory, docs is an empty neighbour, and D: has a
// single directory. Tests that need more add it before they call Run, so that the program finds it
// when it reads the drive.
class DirectoryLoopTest : public VpkSessionTest {
  protected:
    void SetUp() override {
        VpkSessionTest::SetUp();
        drives.MakeFile('C', "WORK/SRC/main.c", "int main;");
        drives.MakeFile('C', "WORK/notes.txt", "notes");
        drives.MakeDir('C', "docs");
        drives.MakeFile('D', "data/big.bin", std::string(1000, 'x'));
    }

    // The batch file the program leaves behind lies in the home directory, which is reached from
    // the host directory of drive C: by going one level up.
    std::string Batch() const { return drives.ReadFile('C', "../home/VORPAK.CMD"); }
};

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The characters of `text` as keys, then `after`.
std::vector<int> Typed(const std::string& text, std::vector<int> after = {}) {
    // Each character becomes its own key code; special keys such as Enter have no character and
    // therefore come in through `after`.
    std::vector<int> keys(text.begin(), text.end());
    keys.insert(keys.end(), after.begin(), after.end());
    return keys;
}

// Follows the tree's position through a change of drives: Up moves from SRC to WORK, D: is logged
// on top, and "<" has to come back to WORK, not to the start path or the root.
TEST_F(DirectoryLoopTest, StartsInTheStartPathMovesLogsSwitchesAndQuits) {
    int code = Run(
        {"C:\\WORK\\SRC"},
        {{[](VirtualTerminal& t) {
              // Row 0 shows the current path. The program was started on SRC, so the levels above
              // it must have been opened on the way for WORK to have its line in row 4.
              EXPECT_TRUE(Contains(t.RowText(0), "C:\\WORK\\SRC")) << t.Dump();
              EXPECT_EQ(t.RowText(22).substr(0, 3), "DIR");
              EXPECT_TRUE(Contains(t.RowText(4), "WORK")) << t.Dump();
          },
          {kKeyUp}},
         {[](VirtualTerminal& t) { EXPECT_TRUE(Contains(t.RowText(0), "C:\\WORK ")) << t.Dump(); },
          {'l'}},
         {[](VirtualTerminal& t) {
              // The prompt lists the drives that are in memory already. D: is present on the host
              // side but not yet logged, so only C is named.
              EXPECT_TRUE(Contains(t.RowText(22), "LOG DISK DRIVE (Logged drives: C)")) << t.Dump();
          },
          {'d'}},
         {[](VirtualTerminal& t) {
              EXPECT_TRUE(Contains(t.RowText(0), "D:\\")) << t.Dump();
              EXPECT_TRUE(Contains(t.RowText(3), "data")) << t.Dump();
              // The hint for changing drives is looked for once a second drive is logged.
              EXPECT_TRUE(Contains(t.RowText(24), "< > select")) << t.Dump();
          },
          {'<'}},
         {[](VirtualTerminal& t) {
              // Back on C: at the remembered directory.
              EXPECT_TRUE(Contains(t.RowText(0), "C:\\WORK ")) << t.Dump();
              // Going back does not release D:; both drives remain in memory.
              EXPECT_EQ(gTree.diskCount, 2);
          },
          {'q'}}});
    EXPECT_EQ(code, 0);
    // A plain q writes only the two fixed lines. The drive and CD lines come with Alt+Q alone, as
    // the next test shows.
    EXPECT_EQ(Batch(), "@ECHO OFF\r\nVPK %1 %2 %3 %4 %5 %6 %7 %8 %9\r\n");
}

// Both drives must be in memory before the first key, with C: in front. ">" then moves to D:, and
// Alt+Q has to record the drive shown at that moment, not the one the program started on.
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
    // D: was entered at its root, so the directory line is a bare "CD \" after the change of
    // drive.
    EXPECT_EQ(Batch(),
              "@ECHO OFF\r\nVPK %1 %2 %3 %4 %5 %6 %7 %8 %9\r\nD:\r\nCD \\\r\n@ECHO ON\r\n");
}

// F4 steps the bar from plain to Ctrl to Alt and holds that modifier for one key. The r is sent
// without Alt, and only the latch makes it open the release bar; after Esc the plain bar is back.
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

// With no drive left there is no tree to return to. The program asks for a drive to log instead,
// and Esc at that prompt ends it with code 0 and without a further question.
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
                         // The release is complete before the prompt appears: the count is zero
                         // while the program waits for a letter.
                         EXPECT_EQ(gTree.diskCount, 0);
                         EXPECT_TRUE(Contains(t.RowText(22), "LOG DISK DRIVE")) << t.Dump();
                     },
                     {kKeyEsc}}});
    EXPECT_EQ(code, 0);
}

TEST_F(DirectoryLoopTest, ConfigurationProgramSavingReloadsTheSettings) {
    // A stand-in for the configuration program: it saves a record with 50 lines and says so.
    SettingsRecord record = DefaultSettingsRecord();
    // A line count different from the 25 the test starts with makes the reload visible on the
    // screen itself.
    record.screenLines = 50;
    drives.MakeFile('C', "../saved.ini", RecordToBytes(record));
    drives.MakeFile(
        'C', "../home/vpk_cfg",
        "#!/bin/sh\ncp \"$(dirname \"$0\")/../saved.ini\" \"$(dirname \"$0\")/VORPAK.INI\"\n"
        "exit 13\n");
    // The script has to be executable to be started. It copies the prepared record over VORPAK.INI
    // next to itself and ends with 13, the exit code by which the caller learns that settings were
    // saved.
    chmod((home + "/vpk_cfg").c_str(), 0755);
    int code = Run({"C"}, {{nullptr, {kKeyAltF10}},
                           {[](VirtualTerminal& t) {
                                EXPECT_EQ(t.Lines(), 50);
                                // The bar sits three rows above the end of the screen: row 47 of
                                // 50, as it is row 22 of 25.
                                EXPECT_EQ(t.RowText(47).substr(0, 3), "DIR") << t.Dump();
                                EXPECT_EQ(gSettings.screenLines, 50);
                            },
                            {'q'}}});
    EXPECT_EQ(code, 0);
}

TEST_F(DirectoryLoopTest, MissingConfigurationProgramIsReported) {
    const char* path = std::getenv("PATH");
    // Copied into a string at once, because the pointer from getenv may no longer be valid after
    // setenv changes the same variable. A null pointer, for an unset variable, becomes an empty
    // string.
    const std::string savedPath = path ? path : "";
    setenv("PATH", "/nonexistent", 1);  // nowhere to find vpk_cfg
    int code = Run(
        {"C"}, {{nullptr, {kKeyAltF10}},
                {[](VirtualTerminal& t) {
                     EXPECT_EQ(t.RowText(24).substr(0, 35), "Error: [02] File Not Found: vpk_cfg")
                         << t.Dump();
                     EXPECT_TRUE(Contains(t.RowText(24), "Esc")) << t.Dump();
                     // The search fails before the terminal is handed over, so the screen is never
                     // suspended for a program that cannot run.
                     EXPECT_EQ(t.SuspendCount(), 0);  // nothing was started
                 },
                 {kKeyEnter}},
                {[](VirtualTerminal& t) {
                     // The bar row as it was, and the tree goes on.
                     EXPECT_EQ(t.RowText(22).substr(0, 3), "DIR") << t.Dump();
                     EXPECT_FALSE(Contains(t.RowText(24), "Error")) << t.Dump();
                 },
                 {'q'}}});
    // PATH belongs to the whole test process, so it is put back as soon as Run has returned; later
    // tests may start programs of their own.
    setenv("PATH", savedPath.c_str(), 1);
    EXPECT_EQ(code, 0);
}

// Each pane's file specification stays with its pane when the split ends, from either pane,
// with the selection inverted or not: the label, the counts and the lists agree.
TEST_F(DirectoryLoopTest, UnsplitKeepsEachPanesFilespecWithIt) {
    // Two .gz files and one .txt in the root give every case its own count: *.gz matches 2 of 3
    // and *.* all 3, while inverted they match 1 and 0.
    drives.MakeFile('C', "a.gz", "1");
    drives.MakeFile('C', "b.gz", "22");
    drives.MakeFile('C', "c.txt", "333");
    // One way of ending the split: the pane that is active at that moment, whether the selection
    // was inverted before, and the specification and count that must survive.
    struct Case {
        int fromPane;
        bool invert;
        const char* label;
        uint32_t matching;  // of the root's three files
    };
    const Case cases[] = {
        {0, false, "*.gz", 2},
        {1, false, "*.*", 3},
        {0, true, "*.gz", 1},
        {1, true, "*.*", 0},
    };
    for (const Case& c : cases) {
        // All cases run through the same checks, so this text names the failing one in the
        // message.
        SCOPED_TRACE(std::string("from pane ") + std::to_string(c.fromPane) +
                     (c.invert ? ", inverted" : ""));
        // The tree, the panes and the settings are globals that the previous case has changed.
        // Each case therefore starts from reset state and a new terminal, and `vt` must point to
        // the new one.
        ResetFileManagerState();
        vt = &InstallVirtualTerminal(25);
        // F8 splits the window with pane 0 active. It gets *.gz, Tab changes to pane 1, and that
        // gets *.*, so the script leaves pane 1 active.
        std::vector<SessionStep> steps = {
            {nullptr, {kKeyF8}},
            {nullptr, Typed("f*.gz", {kKeyEnter})},
            {nullptr, {kKeyTab}},
            {nullptr, Typed("f*.*", {kKeyEnter})},
        };
        // Inverts the file specification of pane 1 here, yet the cases with pane 0 expect an
        // inverted count too: 3 - 2 = 1 for *.gz.
        if (c.invert) steps.push_back({nullptr, {'i', 'F'}});
        // Pane 1 is active after the common steps, so only the cases that unsplit from pane 0 need
        // one more Tab.
        if (c.fromPane == 0) steps.push_back({nullptr, {kKeyTab}});
        steps.push_back({nullptr, {kKeyF8}});
        // Capturing `c` by reference works because Run finishes within the same turn of the loop.
        steps.push_back({[&c](VirtualTerminal& t) {
                             EXPECT_FALSE(gPanes.split);
                             // Whichever pane was active, its specification must end up in slot 0,
                             // the one that is used once the split is gone.
                             EXPECT_EQ(gPanes.pane[0].fileSpec, c.label);
                             const std::string label = c.label;
                             // One character more than the label is read. The trailing blank shows
                             // that nothing of a longer specification is left behind it.
                             EXPECT_EQ(t.Text(2, 65, int(label.size()) + 1), label + " ")
                                 << t.Dump();
                             // The same number is kept in three places: in the drive's total, in
                             // the directory's total and as a mark on each file. If the unsplit
                             // moved only some of them, the panel and the list would disagree.
                             EXPECT_EQ(gTree.pdiCurrent->match[0].count, c.matching);
                             EXPECT_EQ(gTree.pdiCurrent->root->Match(0).count, c.matching);
                             uint32_t listed = 0;
                             for (const FileEntry& e : gTree.pdiCurrent->root->files)
                                 listed += e.Matches(0);
                             EXPECT_EQ(listed, c.matching);
                         },
                         {'q'}});
        EXPECT_EQ(Run({"C"}, steps), 0);
    }
}

// While the window is too small for the grid, keys never move the tree unseen; only the quit
// keys count.
TEST_F(DirectoryLoopTest, KeysAtTheTooSmallMessageAreDropped) {
    int code = Run({"C"}, {{[](VirtualTerminal& t) {
                                // The order of the queue is the point: the screen shrinks to 20
                                // rows, the keys arrive while the message is up, and only then
                                // does it grow back to 25. The step's own key list is empty
                                // because everything is queued here.
                                t.PushResize(20, 80);
                                t.PushKeyCodes({kKeyDown, kKeyDown, 'x', kKeyEnter});
                                t.PushResize(25, 80);
                            },
                            {}},
                           {[](VirtualTerminal& t) {
                                EXPECT_FALSE(t.TooSmall());
                                // Had a single Down got through, the current directory would be
                                // one below the root.
                                EXPECT_EQ(gTree.psiCurrent, gTree.pdiCurrent->root) << t.Dump();
                                // One row short is already too small, and the extra columns do not
                                // make up for it. Of the two keys, Down is dropped and Alt+Q still
                                // ends the program.
                                t.PushResize(24, 100);
                                t.PushKeyCodes({kKeyDown, kKeyAltQ});
                            },
                            {}}});
    EXPECT_EQ(code, 0);
    // Alt+Q from the root: the Down typed at the message was dropped as well.
    EXPECT_TRUE(Contains(Batch(), "C:\r\nCD \\\r\n")) << Batch();
}

// The panel shows the tags of the current directory, not of the drive. Since t moves on to SRC,
// the test has to go Up again to see the figures of WORK.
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
                         // The size of notes.txt, which holds the five characters "notes".
                         EXPECT_TRUE(Contains(t.RowText(17), "Bytes           5")) << t.Dump();
                     },
                     {'q'}}});
    EXPECT_EQ(code, 0);
}

TEST_F(DirectoryLoopTest, ConfirmQuitAsksAndOnlyYOrQEnds) {
    SettingsRecord record = DefaultSettingsRecord();
    // The record goes to VORPAK.INI before Run, so that the program finds the option when it reads
    // its settings at start-up.
    record.confirmQuit = 1;
    drives.MakeFile('C', "../home/VORPAK.INI", RecordToBytes(record));
    int code =
        Run({"C"}, {{nullptr, {'q'}},
                    {[](VirtualTerminal& t) {
                         // The question takes the place of the bar, with its text one row below.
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

// The first Up opens the list from the log prompt, where D: is offered although only C: is logged.
// The second Up moves the selection inside the list, and Enter logs the chosen drive.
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

TEST_F(DirectoryLoopTest, TheDriveListShowsLabelAndFreeSpaceAndEscKeepsThePrompt) {
    int code =
        Run({"C"},
            {{nullptr, {'l', kKeyUp}},
             {[](VirtualTerminal& t) {
                  // The pick window's list 22: 17 rows on 25 lines, the box's left edge at
                  // column 30, the empty slot above the oldest line.
                  EXPECT_EQ(t.Text(3, 30, 1), "┌") << t.Dump();
                  // The corners at columns 30 and 64 leave 33 columns inside, and rows 3 and 21
                  // leave 17 lines between the borders.
                  EXPECT_EQ(t.Text(3, 64, 1), "┐");
                  EXPECT_EQ(t.Text(21, 30, 1), "└");
                  EXPECT_EQ(t.Text(18, 31, 33), std::string(33, ' '));
                  // The lock marker, " C : ", the label in 12 columns, the free bytes in
                  // "###,###,###,###".
                  const std::regex line("│  C : .{12}( *[0-9]{1,3}(,[0-9]{3})*)│");
                  // Which row holds C: is left open; the loop looks for the first row with the
                  // whole line format between two borders. The widths add up to the inside of the
                  // box: 6 for marker and letter, 12 for the label, 15 for the number.
                  bool found = false;
                  for (int row = 0; row < t.Lines() && !found; ++row) {
                      std::smatch m;
                      // The match refers into this string, so it needs a named copy that lives
                      // until the groups are read; a temporary would be gone by then.
                      std::string text = t.RowText(row);
                      if (!std::regex_search(text, m, line)) continue;
                      found = true;
                      // The group includes the leading blanks. A short number must still fill all
                      // 15 columns, which is what keeps the list aligned.
                      EXPECT_EQ(m[1].length(), 15);
                  }
                  EXPECT_TRUE(found) << t.Dump();
              },
              {kKeyEsc}},
             {[](VirtualTerminal& t) {
                  // Nothing chosen: the list is gone and the prompt waits for a letter.
                  EXPECT_FALSE(Contains(t.Dump(), " D : ")) << t.Dump();
                  EXPECT_TRUE(Contains(t.RowText(22), "LOG DISK DRIVE")) << t.Dump();
                  // Opening the list and leaving it with Esc has logged nothing.
                  EXPECT_EQ(gTree.diskCount, 1);
              },
              {kKeyEsc}},
             {[](VirtualTerminal& t) { EXPECT_EQ(t.RowText(22).substr(0, 3), "DIR") << t.Dump(); },
              {'q'}}});
    EXPECT_EQ(code, 0);
}

// The path is typed in small letters and found regardless of case, while the tree shows the names
// as they are on the drive. The history keeps the text as it was typed.
TEST_F(DirectoryLoopTest, TheTreeSpecPromptJumpsToATypedPathAndRemembersIt) {
    int code = Run(
        {"C"}, {{[](VirtualTerminal& t) {
                     // Only the root is logged so far.
                     EXPECT_EQ(FindPathNode("C:\\WORK\\SRC", nullptr, true), nullptr) << t.Dump();
                 },
                 {'\\'}},
                {[](VirtualTerminal& t) {
                     EXPECT_EQ(t.RowText(22).substr(0, 10), "Treespec: ") << t.Dump();
                     EXPECT_EQ(t.RowText(24).substr(0, 24), "Enter tree specification");
                 },
                 Typed("c:\\work\\src", {kKeyEnter})},
                {[](VirtualTerminal& t) {
                     // The missing levels were logged on the way and the files are read.
                     ASSERT_EQ(gTree.psiCurrent->FullPath(), "C:\\WORK\\SRC") << t.Dump();
                     // The jump ends as if the directory had been opened by hand: it is current,
                     // its files are read, and the list below the tree shows main.c.
                     EXPECT_TRUE(gTree.psiCurrent->filesRead);
                     EXPECT_TRUE(Contains(t.RowText(0), "C:\\WORK\\SRC")) << t.Dump();
                     EXPECT_TRUE(Contains(t.RowText(17), "main")) << t.Dump();
                     EXPECT_EQ(t.RowText(22).substr(0, 3), "DIR");
                 },
                 {kKeyHome, '\\'}},
                {[](VirtualTerminal& t) {
                     EXPECT_EQ(t.RowText(22).substr(0, 10), "Treespec: ") << t.Dump();
                     EXPECT_EQ(t.Text(22, 10, 11), "           ");  // "\" starts empty
                 },
                 Typed("work", {kKeyEsc})},
                {[](VirtualTerminal& t) {
                     // Esc: the tree as it was.
                     EXPECT_EQ(gTree.psiCurrent->FullPath(), "C:\\") << t.Dump();
                     // "work" was typed but given up with Esc. It did not become the newest
                     // specification, so the next step still gets c:\work\src.
                     EXPECT_EQ(t.RowText(22).substr(0, 3), "DIR") << t.Dump();
                 },
                 {kKeyCtrlBackslash}},
                {[](VirtualTerminal& t) {
                     // Ctrl+\ starts from the newest tree specification.
                     EXPECT_EQ(t.Text(22, 10, 12), "c:\\work\\src ") << t.Dump();
                 },
                 {kKeyEnter}},
                {[](VirtualTerminal& t) {
                     // Enter alone was enough, as the remembered text is a complete path.
                     EXPECT_EQ(gTree.psiCurrent->FullPath(), "C:\\WORK\\SRC") << t.Dump();
                 },
                 {'q'}}});
    EXPECT_EQ(code, 0);
}

// Tab offers only directories the tree already has in memory. The test therefore fails to complete
// a name below WORK first, lets Enter log WORK, and then succeeds with the same start of a name.
TEST_F(DirectoryLoopTest, TabInTheTreeSpecPromptCompletesFromTheTree) {
    // The root's directories are known: docs and WORK, in name order.
    int code = Run(
        {"C"},
        {{nullptr, Typed("\\c:\\", {kKeyTab})},
         {[](VirtualTerminal& t) {
              EXPECT_EQ(t.Text(22, 10, 10), "C:\\docs   ") << t.Dump();
              // The cursor stands behind the completed text: the prompt ends at column 10 and
              // C:\docs has 7 characters.
              EXPECT_EQ(t.CursorCol(), 10 + 7);
          },
          {kKeyTab}},
         {[](VirtualTerminal& t) {
              // A second Tab replaces the first proposal with the next name; it does not complete
              // below docs.
              EXPECT_EQ(t.Text(22, 10, 10), "C:\\WORK   ") << t.Dump();
              // The beep checked in the next step must come from the keys sent now, so earlier
              // ones are cleared.
              t.ResetCounters();
          },
          Typed("\\s", {kKeyTab, kKeyEnter})},
         {[](VirtualTerminal& t) {
              // Below WORK the tree knew nothing yet: a beep. Enter logged
              // WORK on the way to the typed path, which it does not hold.
              EXPECT_EQ(t.BeepCount(), 1);
              // The typed path C:\WORK\s does not exist, so the current directory stays the root
              // even though WORK has been logged.
              EXPECT_EQ(gTree.psiCurrent->FullPath(), "C:\\") << t.Dump();
          },
          Typed("\\c:\\work\\s", {kKeyTab})},
         {[](VirtualTerminal& t) { EXPECT_EQ(t.Text(22, 10, 11), "C:\\WORK\\SRC") << t.Dump(); },
          {kKeyEnter}},
         {[](VirtualTerminal& t) {
              // SRC became known through the failed attempt, so the completed path can be entered
              // directly.
              EXPECT_EQ(gTree.psiCurrent->FullPath(), "C:\\WORK\\SRC") << t.Dump();
          },
          {'q'}}});
    EXPECT_EQ(code, 0);
}

// The keys answer the whole dialogue in advance: the destination with Enter, then y and Enter for
// the questions that follow it. Afterwards the tree must stand where it was.
TEST_F(DirectoryLoopTest, AltDDuplicatesTheBranchUnderTheBar) {
    int code =
        Run({"C:\\WORK"},
            {{nullptr, {kKeyAltD}},
             {[](VirtualTerminal& t) {
                  EXPECT_EQ(t.RowText(22).substr(0, 34), "Duplicate paths and COPY all files")
                      << t.Dump();
                  // The destination is asked for in the row below the bar.
                  EXPECT_EQ(t.Text(23, 7, 3), "To:");
              },
              Typed("D:\\COPY", {kKeyEnter, 'y', kKeyEnter})},
             {[&](VirtualTerminal& t) {
                  // Full paths: the branch's own path below the destination.
                  EXPECT_EQ(drives.ReadFile('D', "COPY/WORK/notes.txt"), "notes") << t.Dump();
                  // The structure is copied as well as the files, and COPY itself did not exist on
                  // D: before.
                  EXPECT_TRUE(drives.Exists('D', "COPY/WORK/SRC"));
                  EXPECT_EQ(gTree.psiCurrent->FullPath(), "C:\\WORK");
                  EXPECT_EQ(t.RowText(22).substr(0, 3), "DIR");
              },
              {'q'}}});
    EXPECT_EQ(code, 0);
}

// ";" opens the same prompt as "\". D: is not in memory when the path is entered, so the drive has
// to be logged first and the path searched on it afterwards.
TEST_F(DirectoryLoopTest, ATreeSpecOnAnotherDriveLogsThatDrive) {
    int code = Run({"C"}, {{nullptr, Typed(";D:\\DATA", {kKeyEnter})},
                           {[](VirtualTerminal& t) {
                                EXPECT_EQ(gTree.diskCount, 2) << t.Dump();
                                EXPECT_EQ(gTree.pdiCurrent->driveLetter, 'D');
                                // The typed DATA finds the directory, and the path then carries
                                // the drive's own spelling.
                                EXPECT_EQ(gTree.psiCurrent->FullPath(), "D:\\data");
                                EXPECT_TRUE(Contains(t.RowText(0), "D:\\data")) << t.Dump();
                            },
                            {'q'}}});
    EXPECT_EQ(code, 0);
}

// A question about space must not change the tree. Both ways out are tried, Enter after an answer
// and Esc at the prompt, and each has to bring back the directory bar.
TEST_F(DirectoryLoopTest, AvailableSpaceAsksForAPresentDriveAndShowsItsFreeBytes) {
    int code =
        Run({"C"},
            {{nullptr, {'a'}},
             {[](VirtualTerminal& t) {
                  EXPECT_EQ(t.RowText(22).substr(0, 25), "AVAILABLE SPACE on disk: ") << t.Dump();
                  // The bottom row offers the drives that are present, logged or not. Column 3 is
                  // the D in " C D ", drawn in the colour of keys that can be pressed.
                  EXPECT_EQ(t.Text(24, 0, 5), " C D ");
                  EXPECT_EQ(t.AttrAt(24, 3), gColours.hotColour);
                  EXPECT_EQ(t.CursorRow(), 22);
                  // The prompt is 25 characters long, so the cursor waits directly behind it.
                  EXPECT_EQ(t.CursorCol(), 25);
                  t.ResetCounters();
              },
              {'x'}},
             {[](VirtualTerminal& t) {
                  // A letter that is no drive beeps; the prompt stays.
                  EXPECT_EQ(t.BeepCount(), 1);
                  EXPECT_EQ(t.RowText(22).substr(0, 25), "AVAILABLE SPACE on disk: ") << t.Dump();
              },
              {'d'}},
             {[](VirtualTerminal& t) {
                  // The free space depends on the machine that runs the test, so only the form of
                  // the answer is checked: a field of 11 columns between two pairs of blanks.
                  const std::regex answer("^AVAILABLE SPACE on disk: D:  [ 0-9,*]{11}  Bytes *$");
                  EXPECT_TRUE(std::regex_match(t.RowText(22), answer)) << t.Dump();
                  EXPECT_EQ(t.AttrAt(22, 25), gColours.hotColour);
                  // Column 42 is the first letter of "Bytes": the drive takes 25 and 26, then come
                  // two blanks, 11 columns for the number and two more blanks.
                  EXPECT_EQ(t.AttrAt(22, 42), gColours.hotColour);
                  EXPECT_TRUE(Contains(t.RowText(24), "ok  Esc cancel")) << t.Dump();
                  // Only asked: D: was not logged.
                  EXPECT_EQ(gTree.diskCount, 1);
              },
              {kKeyEnter}},
             {[](VirtualTerminal& t) { EXPECT_EQ(t.RowText(22).substr(0, 3), "DIR") << t.Dump(); },
              {'a', kKeyEsc}},
             {[](VirtualTerminal& t) { EXPECT_EQ(t.RowText(22).substr(0, 3), "DIR") << t.Dump(); },
              {'q'}}});
    EXPECT_EQ(code, 0);
}

// The three prompts end in the same hint. Text and Esc must look alike in all of them; only the
// colour of F1 differs.
TEST_F(DirectoryLoopTest, F1IsInactiveOnlyInTheLogPrompt) {
    auto hint = [](uint8_t f1Colour) {
        // Builds one check for each expected colour. It captures the value by copy, because the
        // returned lambda runs long after this call has ended.
        return [f1Colour](VirtualTerminal& t) {
            EXPECT_EQ(t.Text(24, 60, 19), "F1 help  Esc cancel") << t.Dump();
            EXPECT_EQ(t.AttrAt(24, 60), f1Colour) << t.Dump();
            EXPECT_EQ(t.AttrAt(24, 61), f1Colour);
            // "F1 help" and two blanks take 9 columns, so Esc starts at 60 + 9 = 69.
            EXPECT_EQ(t.AttrAt(24, 69), gColours.hotColour);
        };
    };
    // The colour arguments are read while this list is built, before Run starts; the colours the
    // prompts use must be in place by then.
    int code = Run({"C"}, {{nullptr, {'a'}},
                           {hint(gColours.hotColour), {kKeyEsc, kKeyAltR}},
                           {hint(gColours.hotColour), {kKeyEsc, 'l'}},
                           {hint(gColours.inactiveColour), {kKeyEsc}},
                           {nullptr, {'q'}}});
    EXPECT_EQ(code, 0);
}

// Releasing can drop the files of a branch, the directories below it, or the files of one
// directory. In each case the directory keeps its line and remains current, so the bar never
// points to a node that is gone.
TEST_F(DirectoryLoopTest, ReleasingABranchOrItsFilesKeepsTheDirectoryLine) {
    int code = Run({"/LF", "C:\\WORK"},
                   {{[](VirtualTerminal& t) {
                         EXPECT_TRUE(Contains(t.RowText(5), "SRC")) << t.Dump();
                         // /LF has read the files of the subdirectories too: notes.txt in WORK and
                         // main.c in SRC.
                         EXPECT_EQ(gTree.pdiCurrent->fileCount, 2u);
                     },
                     {kKeyAltR, 'F'}},
                    {[](VirtualTerminal& t) {
                         // The files of the whole branch: the directories stay.
                         EXPECT_EQ(gTree.pdiCurrent->fileCount, 0u) << t.Dump();
                         EXPECT_FALSE(gTree.psiCurrent->filesRead);
                         EXPECT_FALSE(gTree.psiCurrent->firstChild->filesRead);
                         EXPECT_TRUE(Contains(t.RowText(5), "SRC")) << t.Dump();
                         // The file area says so instead of showing an empty list, which would
                         // look like a directory without files.
                         EXPECT_TRUE(Contains(t.RowText(17), "Dir Not Logged")) << t.Dump();
                     },
                     {'-'}},
                    {[](VirtualTerminal& t) {
                         // "-": everything below WORK is gone; WORK keeps its line, now collapsed.
                         EXPECT_EQ(gTree.psiCurrent->FullPath(), "C:\\WORK") << t.Dump();
                         // The nodes below WORK are no longer there at all, not merely hidden, so
                         // a pointer kept to SRC would be stale from here on.
                         EXPECT_EQ(gTree.psiCurrent->firstChild, nullptr);
                         EXPECT_FALSE(gTree.psiCurrent->expanded);
                         EXPECT_TRUE(Contains(t.RowText(4), "WORK")) << t.Dump();
                         EXPECT_FALSE(Contains(t.RowText(5), "SRC")) << t.Dump();
                         EXPECT_EQ(gTree.pdiCurrent->treeLineCount, 2u);  // docs and WORK
                     },
                     {kKeyEnter}},
                    {[](VirtualTerminal& t) {
                         // Enter reads it again, one level and its files.
                         EXPECT_TRUE(Contains(t.RowText(5), "SRC")) << t.Dump();
                         EXPECT_TRUE(Contains(t.RowText(17), "notes")) << t.Dump();
                     },
                     {kKeyAltR, 'C'}},
                    {[](VirtualTerminal& t) {
                         // The current directory's files only.
                         EXPECT_FALSE(gTree.psiCurrent->filesRead) << t.Dump();
                         // Zero again: Enter had read the files of WORK only, so releasing the
                         // current directory's files leaves none on the drive.
                         EXPECT_EQ(gTree.pdiCurrent->fileCount, 0u);
                         EXPECT_TRUE(Contains(t.RowText(5), "SRC")) << t.Dump();
                     },
                     {kKeyDown, '-'}},
                    {[](VirtualTerminal& t) {
                         // "-" on a directory that was never expanded does nothing.
                         EXPECT_EQ(gTree.psiCurrent->FullPath(), "C:\\WORK\\SRC") << t.Dump();
                         EXPECT_TRUE(Contains(t.RowText(5), "SRC")) << t.Dump();
                     },
                     {'q'}}});
    EXPECT_EQ(code, 0);
}

TEST_F(DirectoryLoopTest, AltF9CyclesTheLineCountsThatFitAndKeepsTheBarOnTheDirectory) {
    // D10 to D49 make the tree longer than a small screen, so D45 is visible on 60 lines but needs
    // scrolling on 25.
    for (int i = 0; i < 40; ++i) drives.MakeDir('C', "D" + std::to_string(10 + i));
    // Finds the bar by its colour in column 5 and returns three characters of the name there. It
    // searches from row 2 down to the last tree row above the command rows, and a missing bar
    // gives a text that matches no directory.
    auto barRowText = [](VirtualTerminal& t) {
        for (int row = 2; row < t.Lines() - 4; ++row)
            if (t.AttrAt(row, 5) == gColours.barColour) return t.Text(row, 5, 3);
        return std::string("no bar");
    };
    int code =
        Run({"/6", "C:\\D45"}, {{[&](VirtualTerminal& t) {
                                     // /6 starts the program with 60 lines, the largest of the
                                     // counts it goes through.
                                     ASSERT_EQ(t.Lines(), 60);
                                     EXPECT_EQ(barRowText(t), "D45") << t.Dump();
                                 },
                                 {kKeyAltF9}},
                                {[&](VirtualTerminal& t) {
                                     // 60 goes round to 25: the bar's row no longer fits and the
                                     // tree scrolls.
                                     ASSERT_EQ(t.Lines(), 25);
                                     EXPECT_EQ(t.RowText(22).substr(0, 3), "DIR") << t.Dump();
                                     EXPECT_EQ(gTree.psiCurrent->FullPath(), "C:\\D45");
                                     EXPECT_EQ(barRowText(t), "D45") << t.Dump();
                                     EXPECT_TRUE(Contains(t.RowText(0), "C:\\D45"));
                                 },
                                 {kKeyAltF9}},
                                {[&](VirtualTerminal& t) {
                                     ASSERT_EQ(t.Lines(), 34);
                                     // The command bar moves with the size: 34 - 3 = row 31.
                                     EXPECT_EQ(t.RowText(31).substr(0, 3), "DIR") << t.Dump();
                                     EXPECT_EQ(barRowText(t), "D45") << t.Dump();
                                     // A terminal of 45 rows: 43 fits, 50 and 60 do not.
                                     t.SetTerminalSize(45, 80);
                                 },
                                 {kKeyAltF9}},
                                {[&](VirtualTerminal& t) {
                                     ASSERT_EQ(t.Lines(), 43);
                                     // The new count is kept in the process state as well, so the
                                     // screen and the program's own record of it agree.
                                     EXPECT_EQ(gProcess.screenLines, 43);
                                 },
                                 {kKeyAltF9}},
                                {[&](VirtualTerminal& t) {
                                     // From 43 the next counts would be 50 and 60. Neither fits
                                     // the 45 rows, so the cycle skips both and starts again at
                                     // 25.
                                     ASSERT_EQ(t.Lines(), 25);
                                     EXPECT_EQ(gProcess.screenLines, 25);
                                     EXPECT_EQ(barRowText(t), "D45") << t.Dump();
                                 },
                                 {'q'}}});
    EXPECT_EQ(code, 0);
}

TEST_F(DirectoryLoopTest, AMissingCurrentDirectoryEndsTheProgramWithMinusOne) {
    // The function ends the process it runs in, so it is called in a child and the test can go on.
    // The number passed in comes back as the line in the message.
    ChildOutcome child = RunInChild([] { StopOnMissingCurrentDirectory(182); });
    // The host keeps only the low 8 bits of an exit code, so -1 arrives as 255.
    EXPECT_EQ(child.exitCode, 255);
    EXPECT_EQ(child.output,
              "\nException detected in module: .\\vpk at line: 182 [psiCurrent = NULL]\n"
              "Please contact the VorlaPeak project, with VPK.LOG when one was written\n");
}

// The list of keys comes from the binding table itself. A command that gets its handler later
// leaves this test without any change here.
TEST_F(DirectoryLoopTest, KeysOfCommandsStillToComeBeepAndLeaveTheTreeAsItWas) {
    size_t count = 0;
    const DirectoryKeyBinding* table = DirectoryKeyBindings(count);
    std::vector<int> notBuilt;
    for (size_t i = 0; i < count; ++i) {
        // Compares addresses, not keys. If a key stood in two rows, the lookup could return only
        // one of them, and the check would fail for the other.
        EXPECT_EQ(FindDirectoryKeyBinding(table[i].key), &table[i]) << "key bound twice";
        // A row without a handler stands for a key that is known but has no command behind it yet.
        if (!table[i].handler) notBuilt.push_back(table[i].key);
    }
    if (notBuilt.empty()) return;  // every key of the directory window is wired
    // The screen below the clock's row, and the path on that row.
    auto screen = [](VirtualTerminal& t) {
        // Only the first 58 columns of row 0 are taken, because the clock to the right of them may
        // change between the two pictures.
        std::string text = t.Text(0, 0, 58);
        for (int row = 1; row < t.Lines(); ++row) text += "\n" + t.RowText(row);
        return text;
    };
    std::string before;
    int code = Run({"C:\\WORK"}, {{[&](VirtualTerminal& t) {
                                       before = screen(t);
                                       // Beeps from start-up are not to be counted, so the counter
                                       // begins at zero just before the keys are sent.
                                       t.ResetCounters();
                                   },
                                   notBuilt},
                                  {[&](VirtualTerminal& t) {
                                       // One beep for each key: none is swallowed, and none runs a
                                       // command that would take the next keys as its input.
                                       EXPECT_EQ(t.BeepCount(), static_cast<int>(notBuilt.size()));
                                       EXPECT_EQ(screen(t), before);
                                   },
                                   {'q'}}});
    EXPECT_EQ(code, 0);
}

}  // namespace
