// The Batch commands from the file window: Ctrl+B writes a line per tagged file, Esc stops
// the writing, a file that cannot be made is reported; Alt+B offers the previous line.

#include "manager/dirwin/tree_window.h"
#include "manager/fileloop/file_loop.h"
#include "manager/tools/run_command.h"
#include "screen/command_bar.h"
#include "screen/key_codes.h"
#include "tools_fixture.h"

namespace {

class BatchFileTest : public ToolsTest {
  protected:
    void SetUp() override {
        ToolsTest::SetUp();
        InstallCommandBar();
        for (const char* name : {"A.TXT", "B.TXT", "C.TXT", "D.TXT"})
            drives.MakeFile('C', std::string("WORK/") + name);
        LogWork();
        DrawMainFrame(false, true);
    }
    // Runs the file window over C:\WORK with the keys given one step at a time; the last
    // step's check runs before the window is left with Esc.
    void Run(std::vector<std::function<void(VirtualTerminal&)>> steps) {
        size_t step = 0;
        vt->SetOnEmpty([&](VirtualTerminal& t) {
            if (step < steps.size()) {
                steps[step++](t);
            } else {
                t.PushKeyCode(kKeyEsc);
            }
        });
        OpenFileWindowFromTree(ViewMode::kDirectory, false, false, 0);
        EXPECT_EQ(step, steps.size()) << vt->Dump();
    }
    std::string Batch(const std::string& name) { return drives.ReadFile('C', "WORK/" + name); }
    std::string Q(const std::string& name) {
        return QuoteForShell(drives.Host('C', "WORK/" + name));
    }
};

TEST_F(BatchFileTest, OneLinePerTaggedFileAndTheFileListed) {
    Run({[](VirtualTerminal& t) {
             t.PushKeyCodes({'t', kKeyDown, 't', kKeyCtrlB});
         },
         [](VirtualTerminal& t) {
             EXPECT_EQ(t.Text(22, 0, 16), "BATCH file name:");
             EXPECT_EQ(t.Text(24, 0, 36), "Enter destination path and file name");
             t.PushText("run.sh");
             t.PushKeyCode(kKeyEnter);
         },
         [](VirtualTerminal& t) {
             EXPECT_EQ(t.Text(23, 6, 10), "line mask:");
             t.PushText("echo %8!! cat %1");
             t.PushKeyCode(kKeyEnter);
         },
         [&](VirtualTerminal& t) {
             // The new file is in the list at once, the cursor on the first entry.
             EXPECT_EQ(CurrentFileCount(), 5u);
             EXPECT_EQ(gPanes.pane[gPanes.current].cursor, 0);
             EXPECT_EQ(t.Text(22, 0, 4), "FILE");
             t.PushKeyCode(kKeyEsc);
         }});
    EXPECT_EQ(Batch("run.sh"),
              "echo 'A.TXT'\ncat " + Q("A.TXT") + "\necho 'C.TXT'\ncat " + Q("C.TXT") + "\n");
}

TEST_F(BatchFileTest, EscStopsAfterTheCurrentLine) {
    Run({[](VirtualTerminal& t) {
             t.PushKeyCodes({kKeyCtrlT, kKeyCtrlB});
         },
         [](VirtualTerminal& t) {
             t.PushText("C:\\first.sh");
             t.PushKeyCode(kKeyEnter);
         },
         [](VirtualTerminal& t) {
             t.PushText("rm %1");
             t.PushKeyCodes({kKeyEnter, kKeyEsc});  // Esc waiting while the lines are written
         }});
    EXPECT_EQ(drives.ReadFile('C', "first.sh"), "rm " + Q("A.TXT") + "\n");
}

TEST_F(BatchFileTest, AFileThatCannotBeMadeIsReported) {
    std::string message;
    Run({[](VirtualTerminal& t) {
             t.PushKeyCodes({'t', kKeyCtrlB});
         },
         [](VirtualTerminal& t) {
             t.PushText("nowhere\\run.sh");
             t.PushKeyCode(kKeyEnter);
         },
         [](VirtualTerminal& t) {
             t.PushText("rm %1");
             t.PushKeyCode(kKeyEnter);
             t.ResetCounters();
         },
         [&](VirtualTerminal& t) {
             message = t.Text(24, 0, 25) + t.Text(24, 73, 6);
             EXPECT_EQ(t.BeepCount(), 1);
             t.PushKeyCode(kKeyEnter);
         }});
    EXPECT_EQ(message, "Error: Cannot create file◄─┘ ok");
    EXPECT_FALSE(drives.Exists('C', "WORK/nowhere"));
}

TEST_F(BatchFileTest, BatchLineOffersThePreviousLine) {
    const std::string line = QuoteForShell(recorder) + " %8";
    Run({[](VirtualTerminal& t) { t.PushKeyCode(kKeyAltB); },
         [&](VirtualTerminal& t) {
             EXPECT_EQ(t.Text(22, 0, 16), "Batch file line:");
             t.PushText(line);
             t.PushKeyCode(kKeyEnter);
         },
         [&](VirtualTerminal& t) {
             EXPECT_EQ(Recorded(),
                       (std::vector<std::string>{Real(drives.Host('C', "WORK")), "A.TXT"}));
             EXPECT_EQ(t.Text(22, 0, 4), "FILE");  // the bar back after the run
             t.PushKeyCodes({kKeyDown, kKeyAltB});
         },
         [&](VirtualTerminal& t) {
             EXPECT_EQ(t.Text(22, 17, static_cast<int>(line.size())), line);
             EXPECT_EQ(t.CursorCol(), 17 + static_cast<int>(line.size()));
             t.PushKeyCode(kKeyEnter);
         }});
    EXPECT_EQ(Recorded(), (std::vector<std::string>{Real(drives.Host('C', "WORK")), "B.TXT"}));
}

}  // namespace
