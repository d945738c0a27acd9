#include "manager/process/clock_thread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/fault_handler.h"

namespace {

struct ClockThreadState {
    std::mutex mutex;
    std::condition_variable changed;
    std::thread thread;
    int mode = kClockThreadStop;
    bool running = false;  // the thread exists
    bool parked = false;   // the thread acknowledged a suspension
    ClockHooks hooks;
    // Manual ticks: the thread's time, the time given but not yet taken, and the ticks given,
    // taken by the thread, and drawn.
    bool manualTicks = false;
    int64_t manualNowMs = 0;
    int64_t pendingMs = 0;
    uint64_t ticksGiven = 0;
    uint64_t ticksTaken = 0;
    uint64_t ticksDrawn = 0;
};

ClockThreadState gClock;
// Read by the thread before each draw; set from a signal handler.
std::atomic<bool> gClockHalted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// The thread's time in milliseconds (the control lock held).
int64_t ClockNowMs() {
    if (gClock.manualTicks) return gClock.manualNowMs;
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The pause between two rounds: 250 ms on the steady clock, or the next manual tick. Returns
// early when the mode changes.
void WaitForNextRound(std::unique_lock<std::mutex>& lock) {
    if (!gClock.manualTicks) {
        gClock.changed.wait_for(lock, std::chrono::milliseconds(kSpinnerIntervalMs),
                                [] { return gClock.mode != kClockThreadRun; });
        return;
    }
    gClock.changed.wait(lock, [] {
        return gClock.mode != kClockThreadRun || gClock.ticksTaken < gClock.ticksGiven;
    });
    if (gClock.ticksTaken < gClock.ticksGiven) {
        gClock.manualNowMs += gClock.pendingMs;
        gClock.pendingMs = 0;
        gClock.ticksTaken = gClock.ticksGiven;
    }
}

void ClockLoop() {
    PrepareFaultStack();
    std::unique_lock<std::mutex> lock(gClock.mutex);
    int64_t nextClock = ClockNowMs();
    for (;;) {
        if (gClock.mode == kClockThreadStop) return;
        if (gClock.mode == kClockThreadSuspend) {
            gClock.parked = true;
            gClock.changed.notify_all();
            gClock.changed.wait(lock, [] { return gClock.mode != kClockThreadSuspend; });
            gClock.parked = false;
            continue;
        }
        ClockHooks hooks = gClock.hooks;
        const int64_t now = ClockNowMs();
        const bool clockDue = now >= nextClock;
        if (clockDue) nextClock = now + kClockIntervalMs;
        const uint64_t round = gClock.ticksTaken;
        // Drawing happens without the control lock, so a suspension request never waits
        // for the screen; the mode is checked again before each draw.
        lock.unlock();
        if (hooks.drawSpinner && !gClockHalted) hooks.drawSpinner();
        if (clockDue && hooks.drawClock && !gClockHalted) hooks.drawClock();
        lock.lock();
        gClock.ticksDrawn = round;
        gClock.changed.notify_all();
        WaitForNextRound(lock);
    }
}

}  // namespace

void SetClockHooks(ClockHooks hooks) {
    std::lock_guard<std::mutex> lock(gClock.mutex);
    gClock.hooks = hooks;
}

void HaltClockThread() {
    gClockHalted = true;
}

ClockHooks ClockThreadHooks() {
    std::lock_guard<std::mutex> lock(gClock.mutex);
    return gClock.hooks;
}

void ResetClockThread() {
    ClockThreadControl(kClockThreadStop);
    gClockHalted = false;
    SetClockHooks({});
    SetClockManualTicks(false);
}

int ClockThreadMode() {
    std::lock_guard<std::mutex> lock(gClock.mutex);
    return gClock.mode;
}

void SetClockManualTicks(bool manual) {
    std::lock_guard<std::mutex> lock(gClock.mutex);
    gClock.manualTicks = manual;
    gClock.manualNowMs = 0;
    gClock.pendingMs = 0;
    gClock.ticksTaken = gClock.ticksDrawn = gClock.ticksGiven;
}

bool ClockThreadTick(int elapsedMs) {
    std::unique_lock<std::mutex> lock(gClock.mutex);
    if (!gClock.manualTicks || !gClock.running) return false;
    const uint64_t tick = ++gClock.ticksGiven;
    gClock.pendingMs += elapsedMs;
    gClock.changed.notify_all();
    gClock.changed.wait(lock, [tick] {
        return gClock.ticksDrawn >= tick ||
               (gClock.mode != kClockThreadRun && (gClock.parked || !gClock.running));
    });
    return gClock.ticksDrawn >= tick;
}

void ClockThreadControl(int mode) {
    std::unique_lock<std::mutex> lock(gClock.mutex);
    switch (mode) {
        case kClockThreadRun:
            gClock.mode = kClockThreadRun;
            if (!gClock.running) {
                gClock.running = true;
                gClock.thread = std::thread(ClockLoop);
            }
            gClock.changed.notify_all();
            break;
        case kClockThreadSuspend:
            if (!gClock.running) break;
            gClock.mode = kClockThreadSuspend;
            gClock.changed.notify_all();
            // Wait for the acknowledgement: after this the thread draws nothing.
            gClock.changed.wait(lock, [] { return gClock.parked; });
            break;
        case kClockThreadStop:
        default:
            gClock.mode = kClockThreadStop;
            if (gClock.running) {
                gClock.running = false;
                gClock.changed.notify_all();
                std::thread thread = std::move(gClock.thread);
                lock.unlock();
                thread.join();
            } else {
                gClock.changed.notify_all();
            }
            break;
    }
}
