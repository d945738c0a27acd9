// RunCommand: the child's directory, the drives afterwards, the terminal handed over and
// taken back whatever the child's end, the screen options and the pause.

#include "manager/tools/run_command.h"
#include "manager/process/clock_thread.h"
#include "settings/colour_scheme.h"
#include "tools_fixture.h"

namespace {

using RunCommandTest = ToolsTest;

TEST_F(RunCommandTest, RunsInTheDirectoryAndPutsTheDrivesBack) {
    ASSERT_EQ(SetDefaultDisk('D'), kNoError);
    ASSERT_EQ(SetCurrentDir("C:\\WORK"), kNoError);
    RunOptions options;
    options.release = true;
    EXPECT_EQ(RunCommand(options, QuoteForShell(recorder) + " one", 'C', "C:\\WORK\\"), 0);
    EXPECT_EQ(Recorded(), (std::vector<std::string>{Real(drives.Host('C', "WORK")), "one"}));
    std::string current;
    ASSERT_EQ(QueryCurrentDir('C', current), kNoError);
    EXPECT_EQ(current, "");  // the drive it ran on is at its root
    EXPECT_EQ(QueryCurrentDisk(), 'D');
    EXPECT_EQ(vt->SuspendCount(), 1);
    EXPECT_EQ(vt->ResumeCount(), 1);
    EXPECT_TRUE(vt->KeyboardOpen());
    EXPECT_EQ(ClockThreadMode(), kClockThreadRun);
}

// However the child ends, the file manager has its terminal, keyboard and clock back.
TEST_F(RunCommandTest, EveryEndGivesTheTerminalBack) {
    const std::string missing = drives.Root() + "/no-such-shell";
    struct Case {
        const char* line;
        std::string processor;
        int result;
    } cases[] = {
        {"exit 0", "", 0},
        {"exit 3", "", 3},
        {"kill -KILL $$", "", 128 + 9},
        {"exit 0", missing, -1},
    };
    int runs = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        gProcess.commandProcessor = c.processor;
        vt->PushKeyCode('k');  // typed while the child ran: not for the file manager
        RunOptions options;
        options.release = options.cursor = true;
        EXPECT_EQ(RunCommand(options, c.line, 'C', "C:\\"), c.result);
        ++runs;
        EXPECT_EQ(vt->SuspendCount(), runs);
        EXPECT_EQ(vt->ResumeCount(), runs);
        EXPECT_TRUE(vt->KeyboardOpen());
        EXPECT_EQ(vt->CursorShape(), kCursorHidden);
        EXPECT_EQ(ClockThreadMode(), kClockThreadRun);
        EXPECT_EQ(vt->PendingKeys(), 0u);
    }
}

TEST_F(RunCommandTest, ScreenOptionsAndPause) {
    WriteText(5, 10, "KEEP ME", 0x1E);
    RunOptions options;
    options.save = options.clear = true;
    RunCommand(options, "exit 0", 'C', "");
    EXPECT_EQ(vt->Text(5, 10, 7), "KEEP ME");  // saved and restored
    EXPECT_EQ(vt->PauseCount(), 0);

    options = RunOptions{};
    options.clear = true;
    options.pause = true;
    vt->PushKeyCode('x');
    RunCommand(options, "exit 0", 'C', "");
    EXPECT_EQ(vt->Text(5, 10, 7), "       ");  // cleared, not restored
    EXPECT_EQ(vt->AttrAt(5, 10), gColours.normalColour);
    EXPECT_EQ(vt->PauseCount(), 1);
    EXPECT_EQ(vt->LastPauseText(), "Press any key to continue...");
    EXPECT_EQ(vt->PendingKeys(), 0u);  // the pause took its key
}

TEST(StartPrefixTest, PrefixesRunTheRestHere) {
    const std::pair<const char*, const char*> cases[] = {
        {"START ls -l", "ls -l"},
        {"START /C vi 'a b'", "vi 'a b'"},
        {"start /win /c vi x", "vi x"},
        {"START /WIN /C ", ""},
        {"START /usr/bin/env", "/usr/bin/env"},  // a path is not a switch
        {"STARTER x", "STARTER x"},
        {"ls START", "ls START"},
    };
    for (const auto& [line, rest] : cases) EXPECT_EQ(StripStartPrefix(line), rest) << line;
}

TEST(QuoteForShellTest, AlwaysSingleQuoted) {
    EXPECT_EQ(QuoteForShell("plain"), "'plain'");
    EXPECT_EQ(QuoteForShell("a'b"), "'a'\\''b'");
    EXPECT_EQ(QuoteForShell("$(x) `y` \"z\""), "'$(x) `y` \"z\"'");
    EXPECT_EQ(QuoteForShell(""), "''");
}

}  // namespace
