#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "manager/process/clock_thread.h"

namespace {

std::atomic<int> gClockDraws{0};
std::atomic<int> gSpinnerDraws{0};

void CountClock() {
    ++gClockDraws;
}
void CountSpinner() {
    ++gSpinnerDraws;
}

// Waits (at most 5 s, for loaded machines) until the counter reaches `at least`.
bool WaitFor(std::atomic<int>& counter, int atLeast) {
    for (int i = 0; i < 500 && counter.load() < atLeast; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return counter.load() >= atLeast;
}

TEST(ClockThread, SuspendStopsDrawingAndStopJoins) {
    SetClockHooks({CountClock, CountSpinner});
    ClockThreadControl(kClockThreadRun);
    EXPECT_TRUE(WaitFor(gSpinnerDraws, 2));
    EXPECT_TRUE(WaitFor(gClockDraws, 1));
    ClockThreadControl(kClockThreadSuspend);
    EXPECT_EQ(ClockThreadMode(), kClockThreadSuspend);
    int spinner = gSpinnerDraws.load(), clock = gClockDraws.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_EQ(gSpinnerDraws.load(), spinner);
    EXPECT_EQ(gClockDraws.load(), clock);
    ClockThreadControl(kClockThreadRun);
    EXPECT_TRUE(WaitFor(gSpinnerDraws, spinner + 1));
    ClockThreadControl(kClockThreadSuspend);
    ClockThreadControl(kClockThreadStop);  // from suspended: resumed, then joined
    spinner = gSpinnerDraws.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(gSpinnerDraws.load(), spinner);
    ClockThreadControl(kClockThreadStop);  // stopping twice is harmless
    SetClockHooks({});
}

}  // namespace
