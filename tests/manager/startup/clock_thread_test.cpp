/*
 * Runs the clock thread in real time and counts its drawing through two hooks, to show that
 * drawing stops while it is suspended, resumes afterwards and ends with the stop.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "manager/startup/clock_thread.h"

namespace {

// Raised on the clock thread and read by the test, so the counters have to be atomic.
std::atomic<int> gClockDraws{0};
std::atomic<int> gSpinnerDraws{0};

void CountClock() { ++gClockDraws; }
void CountSpinner() { ++gSpinnerDraws; }

TEST(ClockThread, SuspendStopsDrawingAndStopJoins) {
    SetClockHooks({CountClock, CountSpinner});
    ClockThreadControl(kClockThreadRun);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    // Only lower bounds are checked, because a busy machine may delay the thread.
    EXPECT_GE(gSpinnerDraws.load(), 2);
    EXPECT_GE(gClockDraws.load(), 1);
    ClockThreadControl(kClockThreadSuspend);
    EXPECT_EQ(ClockThreadMode(), kClockThreadSuspend);
    // Taken after the suspend, so draws made before it do not count as failures.
    int spinner = gSpinnerDraws.load(), clock = gClockDraws.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_EQ(gSpinnerDraws.load(), spinner);
    EXPECT_EQ(gClockDraws.load(), clock);
    ClockThreadControl(kClockThreadRun);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_GT(gSpinnerDraws.load(), spinner);
    ClockThreadControl(kClockThreadSuspend);
    ClockThreadControl(kClockThreadStop);  // from suspended: resumed, then joined
    spinner = gSpinnerDraws.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(gSpinnerDraws.load(), spinner);
    ClockThreadControl(kClockThreadStop);  // stopping twice is harmless
    SetClockHooks({});
}

}  // namespace
