// The engine's hooks drawn on the virtual screen: spinner, interrupt bar, statistics fields.

#include <gtest/gtest.h>

#include "core/logging.h"
#include "core/tree.h"
#include "manager/dirloop/directory_loop.h"
#include "manager/logui/logging_ui.h"
#include "manager/startup/wiring.h"
#include "platform/virtual_terminal.h"
#include "screen/error_report.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"
#include "support/temp_drive.h"

namespace {

struct PeekWatch {
    int calls = 0;
    int escAt = 0;
    std::u32string spinnerSeen;
    uint8_t spinnerAttr = 0;
    std::string statisticsBeforeTree;  // rows 10, 11 and 20 of the values column
    VirtualTerminal* vt = nullptr;
};
PeekWatch gWatch;

int WatchingPeek() {
    if (++gWatch.calls == gWatch.escAt) {
        gWatch.spinnerSeen += gWatch.vt->CharAt(gScreen.lineCount - 3, 79);
        gWatch.spinnerAttr = gWatch.vt->AttrAt(gScreen.lineCount - 3, 79);
        gWatch.vt->PushKeyCode(27);
    }
    return PeekKey();
}

// The statistics fields as the walk left them, then the tree drawn over them as always.
void WatchingTreeChanged() {
    for (int row : {10, 11, 20}) gWatch.statisticsBeforeTree += gWatch.vt->Text(row, 67, 11);
    DrawTreeAfterLogging();
}

class LoggingUiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetModel();
        ResetLogging();
        ResetScreenState();
        ResetKeyboardState();
        ResetColourScheme();
        ResetErrorReport();
        ResetLogScreen();
        vt = &InstallVirtualTerminal(25);
        InitScreen(25);
        OpenKeyboard();
        WireFileManager();
        gLogUi.quitProgram = [] { ADD_FAILURE() << "quit"; };
        gWatch = PeekWatch();
        gWatch.vt = vt;
        gLogUi.peekKey = WatchingPeek;
        gLogUi.treeChanged = WatchingTreeChanged;
    }
    void TearDown() override {
        ResetModel();
        ResetLogging();
        SetDeviceErrorHook(nullptr);
        RemoveTerminal();
        ResetKeyboardState();
    }
    VirtualTerminal* vt = nullptr;
    TempDrives drives{"C"};
};

TEST_F(LoggingUiTest, SpinnerInterruptBarAndStatisticsFields) {
    for (const char* d : {"d1", "d2", "d3", "d4", "d5", "d6"})
        drives.MakeFile('C', std::string(d) + "/f", "x");
    drives.MakeFile('C', "rootfile", "12");
    gWatch.escAt = 5;  // after the fourth directory: the spinner has moved once
    bool barSeen = false;
    vt->SetOnEmpty([&](VirtualTerminal& t) {
        if (barSeen) return;
        barSeen = true;
        EXPECT_EQ(t.Text(gScreen.barRow1, 1, 50),
                  "Continue logging  Quit VorlaPeak  Esc Select Drive");
        EXPECT_EQ(t.AttrAt(gScreen.barRow1, 19), gColours.hotColour);
        EXPECT_EQ(t.Text(gScreen.barRow3, 1, 17), "Select log option");
        EXPECT_EQ(t.Text(gScreen.barRow3, 60, 19), "F1 help  Esc cancel");
        EXPECT_EQ(t.AttrAt(gScreen.barRow3, 69), gColours.hotColour);
        t.PushText("C");
    });
    gLogSettings.logMethod = kLogFullDisk;
    DiskInfo* disk = AddDisk('C', true, nullptr);
    ASSERT_NE(disk, nullptr);
    EXPECT_EQ(LogDisk(true), 1);
    EXPECT_TRUE(barSeen);
    EXPECT_EQ(gWatch.spinnerSeen, U"|");
    EXPECT_EQ(gWatch.spinnerAttr, gColours.normalColour);
    EXPECT_EQ(disk->treeLineCount, 6u);
    EXPECT_EQ(disk->fileCount, 7u);
    // The spinner cell is cleared at the end; the statistics fields were zeroed and the
    // running file count shown before the tree was drawn.
    EXPECT_EQ(vt->CharAt(gScreen.lineCount - 3, 79), U' ');
    EXPECT_EQ(gWatch.statisticsBeforeTree, "          7          0          0");
}

TEST_F(LoggingUiTest, EscInTheInterruptBarAbandons) {
    drives.MakeDir('C', "a/b");
    gWatch.escAt = 1;
    vt->SetOnEmpty([](VirtualTerminal& t) { t.PushKeyCode(27); });
    gLogSettings.logMethod = kLogTreeOnly;
    DiskInfo* disk = AddDisk('C', true, nullptr);
    EXPECT_EQ(LogDisk(true), 0);
    EXPECT_EQ(disk->treeLineCount, 0u);
}

// The walk's looks at the keyboard as the wired hook makes them, the clock held still unless the
// test moves it.
struct PacedWatch {
    int looks = 0;
    int advanceAtLook = 0;  // this look moves the clock on by the interval first
    std::string countDuringWalk;
    std::u32string spinnerDuringWalk;
};
PacedWatch gPaced;

int PacedPeek() {
    VirtualTerminal* vt = gWatch.vt;
    if (++gPaced.looks == gPaced.advanceAtLook) vt->AdvanceMonotonic(kLogScreenIntervalMs);
    const int key = PeekLogKey();
    // Esc is typed just after the walk's first look.
    if (gPaced.looks == 1) vt->PushKeyCode(27);
    gPaced.countDuringWalk = vt->Text(10, 67, 11);
    gPaced.spinnerDuringWalk = vt->CharAt(gScreen.lineCount - 3, 79);
    return key;
}

class PacedLoggingUiTest : public LoggingUiTest {
  protected:
    void SetUp() override {
        LoggingUiTest::SetUp();
        gPaced = PacedWatch();
        gLogUi.peekKey = PacedPeek;
        vt->SetMonotonicStep(0);
        for (const char* d : {"d1", "d2", "d3", "d4", "d5", "d6", "d7", "d8"})
            drives.MakeFile('C', std::string(d) + "/f", "x");
        gLogSettings.logMethod = kLogFullDisk;
        disk = AddDisk('C', true, nullptr);
        ASSERT_NE(disk, nullptr);
    }
    DiskInfo* disk = nullptr;
};

// With the clock held the walk looks at the keyboard, draws the count and turns the spinner
// once each; Esc typed meanwhile waits. At the end the count drawn is the exact one.
TEST_F(PacedLoggingUiTest, HeldClockGivesOneLookAndTheEndFiguresExact) {
    vt->SetOnEmpty([](VirtualTerminal&) { ADD_FAILURE() << "the walk waited for a key"; });
    EXPECT_EQ(LogDisk(true), 1);
    EXPECT_GT(gPaced.looks, 8);
    EXPECT_EQ(vt->PendingKeys(), 1u);  // the Esc
    EXPECT_EQ(gPaced.countDuringWalk, "          0");
    EXPECT_EQ(gPaced.spinnerDuringWalk, U"|");
    EXPECT_EQ(gWatch.statisticsBeforeTree.substr(0, 11), "          8");
    EXPECT_EQ(disk->fileCount, 8u);
    EXPECT_EQ(vt->CharAt(gScreen.lineCount - 3, 79), U' ');
}

// Once the interval has passed, the next look finds the Esc typed during the walk: the
// interrupt bar asks, "C" goes on, and the drive is logged whole.
TEST_F(PacedLoggingUiTest, EscIsSeenAtTheFirstLookAfterTheInterval) {
    gPaced.advanceAtLook = 4;
    int barLook = 0;
    std::string countAtBar;
    vt->SetOnEmpty([&](VirtualTerminal& t) {
        if (barLook) return;
        barLook = gPaced.looks;
        EXPECT_EQ(t.Text(gScreen.barRow1, 1, 16), "Continue logging");
        countAtBar = t.Text(10, 67, 11);
        t.PushText("C");
    });
    EXPECT_EQ(LogDisk(true), 1);
    EXPECT_EQ(barLook, 4);
    // The count the walk had reached when it stopped, not the one drawn last.
    EXPECT_EQ(countAtBar, "          2");
    EXPECT_EQ(disk->treeLineCount, 8u);
    EXPECT_EQ(gWatch.statisticsBeforeTree.substr(0, 11), "          8");
}

}  // namespace
