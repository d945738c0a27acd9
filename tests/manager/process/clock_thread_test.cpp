#include <gtest/gtest.h>

#include <atomic>

#include "manager/process/clock_thread.h"
#include "support/file_manager_test.h"

namespace {

std::atomic<int> gClockDraws{0};
std::atomic<int> gSpinnerDraws{0};

void CountClock() {
    ++gClockDraws;
}
void CountSpinner() {
    ++gSpinnerDraws;
}

// The thread on manual ticks: each tick is time passing for it, and returns once it has drawn.
class ClockThreadTest : public FileManagerTest {
  protected:
    void SetUp() override {
        FileManagerTest::SetUp();
        gClockDraws = 0;
        gSpinnerDraws = 0;
        SetClockManualTicks(true);
        SetClockHooks({CountClock, CountSpinner});
    }
    void TearDown() override {
        ClockThreadControl(kClockThreadStop);
        SetClockHooks({});
        SetClockManualTicks(false);
        FileManagerTest::TearDown();
    }
};

TEST_F(ClockThreadTest, SpinnerEveryRoundClockEvery950Ms) {
    ClockThreadControl(kClockThreadRun);
    // Starting draws both; a tick without time passing only the spinner.
    ASSERT_TRUE(ClockThreadTick(0));
    EXPECT_EQ(gSpinnerDraws, 2);
    EXPECT_EQ(gClockDraws, 1);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(ClockThreadTick(kSpinnerIntervalMs));
    EXPECT_EQ(gSpinnerDraws, 5);
    EXPECT_EQ(gClockDraws, 1);  // 750 ms
    ASSERT_TRUE(ClockThreadTick(kSpinnerIntervalMs));
    EXPECT_EQ(gClockDraws, 2);  // 1000 ms; the next is due at 1950
    ASSERT_TRUE(ClockThreadTick(900));
    EXPECT_EQ(gClockDraws, 2);
    ASSERT_TRUE(ClockThreadTick(50));
    EXPECT_EQ(gClockDraws, 3);
    EXPECT_EQ(gSpinnerDraws, 8);
}

TEST_F(ClockThreadTest, SuspendStopsDrawingAndStopJoins) {
    ClockThreadControl(kClockThreadRun);
    ASSERT_TRUE(ClockThreadTick(kSpinnerIntervalMs));
    ClockThreadControl(kClockThreadSuspend);
    EXPECT_EQ(ClockThreadMode(), kClockThreadSuspend);
    int spinner = gSpinnerDraws.load(), clock = gClockDraws.load();
    EXPECT_FALSE(ClockThreadTick(2 * kClockIntervalMs));
    EXPECT_EQ(gSpinnerDraws.load(), spinner);
    EXPECT_EQ(gClockDraws.load(), clock);

    // Resumed, it draws again; the time that passed meanwhile makes the clock due.
    ClockThreadControl(kClockThreadRun);
    ASSERT_TRUE(ClockThreadTick(0));
    EXPECT_GT(gSpinnerDraws.load(), spinner);
    EXPECT_EQ(gClockDraws.load(), clock + 1);

    ClockThreadControl(kClockThreadSuspend);
    ClockThreadControl(kClockThreadStop);  // from suspended: resumed, then joined
    EXPECT_EQ(ClockThreadMode(), kClockThreadStop);
    spinner = gSpinnerDraws.load();
    EXPECT_FALSE(ClockThreadTick(2 * kClockIntervalMs));
    EXPECT_EQ(gSpinnerDraws.load(), spinner);
    ClockThreadControl(kClockThreadStop);  // stopping twice is harmless
}

}  // namespace
