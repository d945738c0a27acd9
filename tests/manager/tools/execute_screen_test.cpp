// The eXecute screen: the line it starts with, where the command's output goes, the commands
// run one after another until Esc, and the screen given back.

#include "manager/tools/execute_screen.h"
#include "manager/dirwin/clock_drawing.h"
#include "manager/tools/run_command.h"
#include "screen/history.h"
#include "screen/key_codes.h"
#include "settings/settings_record.h"
#include "tools_fixture.h"

namespace {

class ExecuteScreenTest : public ToolsTest {
  protected:
    void SetUp() override {
        ToolsTest::SetUp();
        drives.MakeFile('C', "WORK/PROG.EXE");
        drives.MakeFile('C', "WORK/run me.cmd");
        drives.MakeFile('C', "WORK/DATA.TXT");
        LogWork();
    }
};

TEST_F(ExecuteScreenTest, ProgramsStartTheLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"PROG.EXE", "PROG.EXE"},
        {"run me.cmd", "'run me.cmd'"},
        {"DATA.TXT", ""},
    };
    for (const auto& [name, line] : cases) {
        std::string shown;
        vt->SetOnEmpty([&](VirtualTerminal& t) {
            shown = t.Text(1, 8, 20);  // after "C:\WORK>" of the brief heading
            t.PushKeyCode(kKeyEsc);
        });
        EXPECT_EQ(ExecuteCommand(IndexOf(name), false), 0);
        EXPECT_EQ(shown.substr(0, shown.find_last_not_of(' ') + 1), line) << name;
    }
}

TEST_F(ExecuteScreenTest, CommandsRunUntilEscAndTheScreenComesBack) {
    WriteText(10, 0, "BEFORE", 0x1E);
    int step = 0;
    bool headingShown = false;
    vt->SetOnEmpty([&](VirtualTerminal& t) {
        switch (step++) {
            case 0:
                headingShown = gClockDrawing.executeShown && t.Text(1, 0, 8) == "C:\\WORK>";
                t.PushText(QuoteForShell(recorder) + " first %6");
                t.PushKeyCode(kKeyEnter);
                break;
            case 1:  // the pause after the command, the keyboard flushed before it
                EXPECT_EQ(t.PauseCount(), 1);
                EXPECT_EQ(t.CursorRow(), 3);  // output below the brief heading
                t.PushKeyCode('k');
                break;
            case 2:
                EXPECT_EQ(Recorded(), (std::vector<std::string>{Real(drives.Host('C', "WORK")),
                                                                "first", "WORK"}));
                EXPECT_EQ(t.Text(1, 0, 9), "C:\\WORK> ");  // the line blank again
                // Typed ahead of the run: dropped, the pause waits for a key of its own.
                t.PushText("START " + QuoteForShell(recorder) + " second");
                t.PushKeyCodes({kKeyEnter, 'x'});
                break;
            case 3:
                EXPECT_EQ(t.PauseCount(), 2);
                t.PushKeyCode('k');
                break;
            default:
                t.PushKeyCode(kKeyEsc);
                break;
        }
    });
    EXPECT_EQ(ExecuteCommand(-1, false), 2);
    EXPECT_TRUE(headingShown);
    EXPECT_EQ(Recorded(), (std::vector<std::string>{Real(drives.Host('C', "WORK")), "second"}));
    EXPECT_EQ(vt->PauseCount(), 2);
    EXPECT_FALSE(gClockDrawing.executeShown);
    EXPECT_EQ(vt->Text(10, 0, 6), "BEFORE");
    EXPECT_EQ(vt->CursorShape(), kCursorHidden);
    ASSERT_TRUE(NewestHistory(kHistExecute));
    EXPECT_EQ(*NewestHistory(kHistExecute), "START " + QuoteForShell(recorder) + " second");
}

TEST_F(ExecuteScreenTest, FullHeadingsAndStartingSeparately) {
    gSettings.briefExecuteHeadings = false;
    bool prompted = false;
    int outputRow = 0;
    vt->SetOnEmpty([&](VirtualTerminal& t) {
        if (t.PauseCount() == 1 && outputRow == 0) outputRow = t.CursorRow();
        if (prompted) return;                       // then Esc
        prompted = t.Text(3, 2, 8) == "C:\\WORK>";  // the prompt of the full heading
        t.PushText(QuoteForShell(recorder) + " %8");
        t.PushKeyCode(kKeyEnter);
    });
    EXPECT_EQ(ExecuteCommand(IndexOf("DATA.TXT"), true), 1);  // "START " runs it here
    EXPECT_EQ(Recorded(), (std::vector<std::string>{Real(drives.Host('C', "WORK")), "DATA.TXT"}));
    EXPECT_EQ(outputRow, 5);  // output below the full heading
}

}  // namespace
