#pragma once
// The life of the clock thread: started, suspended around child programs, resumed, and
// stopped at exit. The thread only calls the drawing hooks; they write only their own cells,
// under the screen's output lock.

#include <cstdint>

constexpr int kClockThreadStop = 0;
constexpr int kClockThreadRun = 1;  // start, or resume when it exists
constexpr int kClockThreadSuspend = 2;

constexpr int kClockIntervalMs = 950;    // date and time
constexpr int kSpinnerIntervalMs = 250;  // busy spinner

struct ClockHooks {
    void (*drawClock)() = nullptr;    // every 950 ms
    void (*drawSpinner)() = nullptr;  // every 250 ms (draws only while something is busy)
};
void SetClockHooks(ClockHooks hooks);
ClockHooks ClockThreadHooks();

// Mode 1 starts the thread or resumes it; 2 suspends it (it acknowledges before this
// returns, so it draws nothing afterwards); 0 stops it (resuming it first) and joins it.
void ClockThreadControl(int mode);
// The last mode given.
int ClockThreadMode();
// The fault path's stop: the thread draws nothing from now on, wherever it is (nothing is
// joined; the process is ending). Async-signal-safe; ResetClockThread undoes it.
void HaltClockThread();

// Manual ticks (set while the thread is stopped; tests): the thread never waits on the
// steady clock; its time moves on only by what ClockThreadTick gives it.
void SetClockManualTicks(bool manual);
// Lets `elapsedMs` pass for the thread and waits until it has drawn what fell due. False when
// it drew nothing: manual ticks are off, or the thread is suspended or stopped (the time given
// then passes when it runs again).
bool ClockThreadTick(int elapsedMs = kSpinnerIntervalMs);

// A fresh process's clock: the thread stopped (joined if it ran), no hooks, no manual ticks.
void ResetClockThread();
