/*
 * Counts host calls and makes a chosen range of them return an errno, and runs one-time actions at
 * named points. All of it shares one global state: the control functions fill it under a mutex,
 * and InjectedErrno and ReachFaultPoint consult it. Two atomic flags let those two return without
 * the lock while nothing is set.
 */
#include "platform/fault_injection.h"

#include <atomic>
#include <mutex>

namespace {

// Sized by the last enumerator, so a point added after kScratchWritten must be named here instead.
constexpr int kPointCount = static_cast<int>(FaultPoint::kScratchWritten) + 1;

struct FaultState {
    std::atomic<bool> armed{false};
    std::atomic<bool> pointsSet{false};
    std::mutex mutex;  // the fields below
    int calls = 0;
    int failFrom = 0;  // 0: count only
    int failUntil = 0;
    int err = 0;
    bool fired = false;
    std::function<void()> points[kPointCount];
};

FaultState gFault;

}  // namespace

namespace FaultInjector {

void FailNth(int n, int err, int times) {
    std::lock_guard<std::mutex> lock(gFault.mutex);
    gFault.calls = 0;
    gFault.failFrom = n;
    // The end is exclusive: n 3 with times 2 gives 3 and 5, so calls 3 and 4 fail. A times below 1
    // counts as 1.
    gFault.failUntil = n + (times > 0 ? times : 1);
    gFault.err = err;
    gFault.fired = false;
    gFault.armed.store(true, std::memory_order_relaxed);
}

void CountCalls() {
    // Calls are numbered from 1, so a failFrom of 0 can stand for "never fail".
    FailNth(0, 0);
}

int Calls() {
    std::lock_guard<std::mutex> lock(gFault.mutex);
    return gFault.calls;
}

bool Fired() {
    std::lock_guard<std::mutex> lock(gFault.mutex);
    return gFault.fired;
}

void AtPoint(FaultPoint point, std::function<void()> action) {
    std::lock_guard<std::mutex> lock(gFault.mutex);
    gFault.points[static_cast<int>(point)] = std::move(action);
    gFault.pointsSet.store(true, std::memory_order_relaxed);
}

void Reset() {
    std::lock_guard<std::mutex> lock(gFault.mutex);
    gFault.armed.store(false, std::memory_order_relaxed);
    gFault.pointsSet.store(false, std::memory_order_relaxed);
    gFault.calls = gFault.failFrom = gFault.failUntil = gFault.err = 0;
    gFault.fired = false;
    for (auto& action : gFault.points) action = nullptr;
}

}  // namespace FaultInjector

int InjectedErrno() {
    if (!gFault.armed.load(std::memory_order_relaxed)) return 0;
    std::lock_guard<std::mutex> lock(gFault.mutex);
    const int call = ++gFault.calls;
    if (gFault.failFrom == 0 || call < gFault.failFrom || call >= gFault.failUntil) return 0;
    gFault.fired = true;
    return gFault.err;
}

void ReachFaultPoint(FaultPoint point) {
    if (!gFault.pointsSet.load(std::memory_order_relaxed)) return;
    std::function<void()> action;
    {
        std::lock_guard<std::mutex> lock(gFault.mutex);
        // Taken out before it runs, so an action that reaches the same point again does not start
        // itself. The slot is cleared explicitly because a moved-from function has an unspecified
        // value.
        action = std::move(gFault.points[static_cast<int>(point)]);
        gFault.points[static_cast<int>(point)] = nullptr;
    }
    // Outside the lock: the action may itself use the layer.
    if (action) action();
}
