#include "manager/process/clock_thread.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

struct ClockThreadState {
    std::mutex mutex;
    std::condition_variable changed;
    std::thread thread;
    int mode = kClockThreadStop;
    bool running = false;  // the thread exists
    bool parked = false;   // the thread acknowledged a suspension
    ClockHooks hooks;
};

ClockThreadState gClock;

void ClockLoop() {
    using Clock = std::chrono::steady_clock;
    auto nextClock = Clock::now();
    std::unique_lock<std::mutex> lock(gClock.mutex);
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
        auto now = Clock::now();
        bool clockDue = now >= nextClock;
        if (clockDue) nextClock = now + std::chrono::milliseconds(kClockIntervalMs);
        // Drawing happens without the control lock, so a suspension request never waits
        // for the screen; the mode is checked again before each draw.
        lock.unlock();
        if (hooks.drawSpinner) hooks.drawSpinner();
        if (clockDue && hooks.drawClock) hooks.drawClock();
        lock.lock();
        gClock.changed.wait_for(lock, std::chrono::milliseconds(kSpinnerIntervalMs),
                                [] { return gClock.mode != kClockThreadRun; });
    }
}

}  // namespace

void SetClockHooks(ClockHooks hooks) {
    std::lock_guard<std::mutex> lock(gClock.mutex);
    gClock.hooks = hooks;
}

ClockHooks ClockThreadHooks() {
    std::lock_guard<std::mutex> lock(gClock.mutex);
    return gClock.hooks;
}

int ClockThreadMode() {
    std::lock_guard<std::mutex> lock(gClock.mutex);
    return gClock.mode;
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
            gClock.changed.notify_all();
            if (gClock.running) {
                gClock.running = false;
                std::thread thread = std::move(gClock.thread);
                lock.unlock();
                thread.join();
            }
            break;
    }
}
