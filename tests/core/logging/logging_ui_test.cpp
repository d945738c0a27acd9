// The engine's hooks drawn on the virtual screen: spinner, interrupt bar, statistics fields.

#include <gtest/gtest.h>

#include "core/logging.h"
#include "core/tree.h"
#include "manager/dirloop/directory_loop.h"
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

}  // namespace
