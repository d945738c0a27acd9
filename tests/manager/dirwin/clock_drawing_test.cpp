// The clock's drawing and the clock thread with a time source the test controls.

#include <atomic>

#include "dirwin_fixture.h"
#include "manager/process/clock_thread.h"
#include "screen/date_text.h"

namespace {

// Atomic because the clock thread reads it through FakeNow while the test sets a new time.
std::atomic<int> gFakeSecondOfDay{14 * 3600 + 5 * 60 + 9};

// Loads the value once so that all fields belong to the same moment. For example 50709 gives 50709
// / 3600 = 14, 845 % 60 = 5 and 50709 % 60 = 9, that is 14:05:09. The date never changes.
LocalDateTime FakeNow() {
    const int s = gFakeSecondOfDay.load();
    return LocalDateTime{2024, 3, 7, s / 3600, (s / 60) % 60, s % 60};
}

void SetFakeTime(int hours, int minutes, int seconds) {
    gFakeSecondOfDay = hours * 3600 + minutes * 60 + seconds;
}

class ClockDrawingTest : public DirWindowTest {
  protected:
    void SetUp() override {
        DirWindowTest::SetUp();
        SetFakeTime(14, 5, 9);
        gClockDrawing.timeSource = FakeNow;
    }
    void TearDown() override {
        // Stopping joins the thread, so it comes before the hooks are cleared and the base class
        // takes the screen down.
        ClockThreadControl(kClockThreadStop);
        SetClockHooks({});
        SetClockManualTicks(false);
        DirWindowTest::TearDown();
    }
    // Reads the screen under the output lock, since the clock thread may be writing cells at the
    // same time.
    std::string Locked(int row, int col, int count) {
        ScreenOutputLock lock;
        return vt->Text(row, col, count);
    }
};

TEST_F(ClockDrawingTest, TimeEverySecondDateWhenTheHourDigitChanges) {
    DrawClock();
    EXPECT_EQ(Screen(0, 68, 8), "14:05:09");
    EXPECT_EQ(Screen(0, 59, 8), " 7-03-24");
    EXPECT_EQ(vt->AttrAt(0, 68), gColours.clockColour);

    // Overwriting the date makes a redraw visible: the X's remain unless DrawClock writes the date
    // again.
    WriteText(0, 59, "XXXXXXXX", 0x07);
    SetFakeTime(14, 5, 10);
    DrawClock();
    EXPECT_EQ(Screen(0, 68, 8), "14:05:10");
    EXPECT_EQ(Screen(0, 59, 8), "XXXXXXXX");  // same hour: the date stays

    // The same text again writes nothing.
    vt->ResetCounters();
    DrawClock();
    EXPECT_EQ(vt->CellsWritten(), 0);

    SetFakeTime(15, 0, 0);
    DrawClock();
    EXPECT_EQ(Screen(0, 59, 8), " 7-03-24");

    // While busy the date waits.
    WriteText(0, 59, "XXXXXXXX", 0x07);
    gErrors.busy = true;
    SetFakeTime(16, 0, 0);
    DrawClock();
    EXPECT_EQ(Screen(0, 68, 8), "16:00:00");
    EXPECT_EQ(Screen(0, 59, 8), "XXXXXXXX");
}

TEST_F(ClockDrawingTest, PlacesOfTheTime) {
    SetDateFormat(3);
    DrawClock();
    // This format has a four-digit year, so the date is two columns wider and the time moves from
    // column 68 to 70.
    EXPECT_EQ(Screen(0, 70, 8), "14:05:09");
    EXPECT_EQ(Screen(0, 59, 10), " 7-03-2024");

    // Split: nothing is written.
    gPanes.split = true;
    vt->ResetCounters();
    // A new second would normally be drawn, so zero cells written can only come from the split,
    // not from an unchanged text.
    SetFakeTime(14, 5, 10);
    DrawClock();
    EXPECT_EQ(vt->CellsWritten(), 0);

    // The eXecute screen: in its heading, even when split.
    gClockDrawing.executeShown = true;
    SetFakeTime(14, 5, 11);
    DrawClock();
    EXPECT_EQ(Screen(0, 21, 8), "14:05:11");  // brief headings: row 0
}

TEST_F(ClockDrawingTest, SpinnerTurnsOnlyWhileBusy) {
    DrawSpinner();
    EXPECT_EQ(Screen(22, 79, 1), " ");
    gErrors.busy = true;
    // One step per call; the fifth shows that the four shapes start over.
    for (const char* expected : {"|", "\\", "─", "/", "|"}) {
        DrawSpinner();
        EXPECT_EQ(Screen(22, 79, 1), expected);
    }
    EXPECT_EQ(vt->AttrAt(22, 79), gColours.framesColour);
}

TEST_F(ClockDrawingTest, ThreadChangesOnlyTheClockCellsAndObeysSuspendAndStop) {
    DrawMainFrame(false, true);
    std::vector<std::string> before;
    for (int row = 0; row < 25; ++row) before.push_back(Locked(row, 0, 80));
    auto timeCells = [this] { return Locked(0, 68, 8); };

    // Hooks and manual ticks are set before the thread runs, so it draws only when the test calls
    // ClockThreadTick.
    SetClockHooks({DrawClock, DrawSpinner});
    SetClockManualTicks(true);
    ClockThreadControl(kClockThreadRun);
    ASSERT_TRUE(ClockThreadTick(kClockIntervalMs));
    EXPECT_EQ(timeCells(), "14:05:09");
    SetFakeTime(14, 5, 10);
    ASSERT_TRUE(ClockThreadTick(kClockIntervalMs));
    EXPECT_EQ(timeCells(), "14:05:10");
    for (int row = 0; row < 25; ++row) {
        std::string now = Locked(row, 0, 80);
        if (row == 0) {
            // The date starts at column 59, so only the part of row 0 to its left must be
            // unchanged; the other rows are compared in full.
            EXPECT_EQ(now.substr(0, 59), before[0].substr(0, 59));
            continue;
        }
        EXPECT_EQ(now, before[row]) << "row " << row;
    }

    ClockThreadControl(kClockThreadSuspend);
    SetFakeTime(14, 5, 11);
    // A suspended thread refuses the tick and the old time stays; running it again picks up the
    // new one.
    EXPECT_FALSE(ClockThreadTick(kClockIntervalMs));
    EXPECT_EQ(timeCells(), "14:05:10");
    ClockThreadControl(kClockThreadRun);
    ASSERT_TRUE(ClockThreadTick(kClockIntervalMs));
    EXPECT_EQ(timeCells(), "14:05:11");

    ClockThreadControl(kClockThreadStop);  // joins
    EXPECT_EQ(ClockThreadMode(), kClockThreadStop);
    SetFakeTime(14, 5, 12);
    // After the stop a tick is refused as well, and the last drawn time remains on the screen.
    EXPECT_FALSE(ClockThreadTick(kClockIntervalMs));
    EXPECT_EQ(timeCells(), "14:05:11");
}

}  // namespace
