#pragma once
// The one fault-injection seam of the file-system layer, for the tests of everything that
// changes files. The host calls the layer makes to create, read, write, sync, close, rename,
// delete, re-date and re-attribute files and directories and to write a volume label
// (platform/linux/host_calls.h) are counted while the injector is armed; the Nth of them fails
// with a chosen errno, which the layer turns into the system's error code as it would a real
// failure. Path translation and directory enumeration are not counted, so the numbers stay
// those of the command itself.
//
//   FaultInjector::FailNth(2, ENOSPC);            // the second call from now fails
//   EXPECT_EQ(WriteFileReplacing(path, data), kErrDiskFull);
//   FaultInjector::Reset();                       // every fixture's TearDown
//
// Every failure point of a command, one after the other:
//
//   FaultInjector::CountCalls();
//   RunTheCommand();                              // succeeds, and counts
//   const int calls = FaultInjector::Calls();
//   for (int n = 1; n <= calls; ++n) {
//       RebuildTheFixture();
//       FaultInjector::FailNth(n, EIO);
//       RunTheCommand();                          // fails at call n
//       CheckNothingWasLost();
//   }
//
// Named points stand for another program acting while a command runs: the action runs once
// when the layer reaches the point.
//
//   FaultInjector::AtPoint(FaultPoint::kCopyBeforeRename, [&] { drives.MakeFile('C', "b"); });
//
// Off, which is the normal state, a counted call costs one relaxed atomic load.

#include <functional>

enum class FaultPoint {
    // CopyFile has written the whole temporary and is about to give it the target's name.
    kCopyBeforeRename,
    // A buffer has gone into the scratch file of the wash.
    kScratchWritten,
};

namespace FaultInjector {

// Arms the injector: counting restarts, and calls n .. n + times - 1 (n >= 1) fail with
// `err`; the calls after them succeed again.
void FailNth(int n, int err, int times = 1);
// Arms the injector to count calls without failing any.
void CountCalls();
// The counted calls since the last FailNth or CountCalls (the failing ones included).
int Calls();
// Whether an armed failure has happened.
bool Fired();
// Runs `action` once, the next time the layer reaches `point`.
void AtPoint(FaultPoint point, std::function<void()> action);
// Everything off: no failures, no counting, no point actions.
void Reset();

}  // namespace FaultInjector

// ---- For the layer itself ----

// 0, or the errno the current call is to fail with. Counts the call while armed.
int InjectedErrno();
// Runs and forgets the action set for `point`, if any.
void ReachFaultPoint(FaultPoint point);
