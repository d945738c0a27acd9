/*
 * Turns SIGFPE, SIGSEGV and SIGBUS into a FaultReport and hands it to a single routine held in an
 * atomic. The first thread to fault claims the report, and other faulting threads wait until the
 * process ends. The handler runs on an alternate stack that belongs to one thread, so a thread
 * other than the installing one has to call PrepareFaultStack itself to be able to report a stack
 * overflow. The wait for a console key is independent of this state.
 */
#include "platform/fault_handler.h"

#include <signal.h>
#include <sys/syscall.h>
#include <termios.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace {

constexpr int kFaultSignals[] = {SIGFPE, SIGSEGV, SIGBUS};
constexpr size_t kFaultStackBytes = 64 * 1024;
constexpr int kKeySettleMicroseconds = 50 * 1000;  // the rest of a key's escape sequence

// x86 page-fault error code bits.
constexpr long kPageFaultWrite = 0x2;
constexpr long kPageFaultFetch = 0x10;

constexpr int kFaultSignalCount = sizeof kFaultSignals / sizeof kFaultSignals[0];

// Non-null also means that the handler is installed.
std::atomic<FaultRoutine> gRoutine{nullptr};
// What the signals did before the handler took them.
struct sigaction gPrevious[kFaultSignalCount];
// The thread reporting a fault (its kernel thread id), 0 while none is.
std::atomic<long> gReportingThread{0};

// Owns one thread's alternate signal stack. At thread exit the stack is disabled before it is
// freed, or a late signal would be delivered onto released memory.
struct FaultStack {
    void* memory = nullptr;
    ~FaultStack() {
        if (!memory) return;
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
        std::free(memory);
    }
};
thread_local FaultStack tFaultStack;

// The handler may interrupt a thread in the middle of an atomic operation, where an atomic built
// on a lock could deadlock.
static_assert(std::atomic<FaultRoutine>::is_always_lock_free);
static_assert(std::atomic<long>::is_always_lock_free);

// Tests the fetch bit before the write bit: error code 0x14 gives execute, 0x6 gives write and 0x4
// gives read. On aarch64 only the instruction address is filled in.
void FillFromContext(FaultReport& report, const void* context) {
    const auto* uc = static_cast<const ucontext_t*>(context);
    if (!uc) return;
#if defined(__x86_64__)
    report.instruction = static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
    if (report.kind == FaultKind::kAccessViolation) {
        const long error = uc->uc_mcontext.gregs[REG_ERR];
        report.access = (error & kPageFaultFetch)   ? kAccessExecute
                        : (error & kPageFaultWrite) ? kAccessWrite
                                                    : kAccessRead;
    }
#elif defined(__aarch64__)
    report.instruction = static_cast<uintptr_t>(uc->uc_mcontext.pc);
#endif
}

void OnFault(int sig, siginfo_t* info, void* context) {
    const long self = syscall(SYS_gettid);
    long none = 0;
    // A failed exchange puts the current owner into none, which is how a nested fault is told from
    // one in another thread.
    if (!gReportingThread.compare_exchange_strong(none, self)) {
        // A fault inside the report ends the process at once; another thread's fault waits
        // for the report to end it.
        if (none != self) {
            for (;;) pause();
        }
        signal(sig, SIG_DFL);
        raise(sig);
        return;
    }
    FaultReport report;
    report.signal = sig;
    report.kind = sig == SIGFPE ? FaultKind::kDivideByZero : FaultKind::kAccessViolation;
    // A signal sent by kill() carries no addresses.
    if (info && info->si_code > 0) {
        const uintptr_t address = reinterpret_cast<uintptr_t>(info->si_addr);
        if (sig == SIGFPE) {
            report.instruction = address;
        } else {
            report.address = address;
        }
        FillFromContext(report, context);
    }
    if (FaultRoutine routine = gRoutine.load()) routine(report);
    // The routine let it pass: the default action (the pending signal ends the process as
    // soon as the handler returns).
    signal(sig, SIG_DFL);
    raise(sig);
}

}  // namespace

// Works for the calling thread and does nothing the second time. After a failure the memory
// pointer stays null, so a later call tries again.
void PrepareFaultStack() {
    if (tFaultStack.memory) return;
    void* memory = std::malloc(kFaultStackBytes);
    if (!memory) return;
    stack_t stack{};
    stack.ss_sp = memory;
    stack.ss_size = kFaultStackBytes;
    if (sigaltstack(&stack, nullptr) != 0) {
        std::free(memory);
        return;
    }
    tFaultStack.memory = memory;
}

// A repeated call only swaps the routine. Hooking the signals again would save OnFault itself in
// gPrevious and lose the original actions.
void InstallProcessFaultHandler(FaultRoutine routine) {
    PrepareFaultStack();
    gReportingThread = 0;
    const bool installed = gRoutine.load() != nullptr;
    gRoutine = routine;
    if (installed) return;
    struct sigaction action {};
    action.sa_sigaction = OnFault;
    sigemptyset(&action.sa_mask);
    for (int sig : kFaultSignals) sigaddset(&action.sa_mask, sig);
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    for (int i = 0; i < kFaultSignalCount; ++i) sigaction(kFaultSignals[i], &action, &gPrevious[i]);
}

// The old actions come back before the routine is cleared, so a fault between the two steps still
// finds it.
void RemoveProcessFaultHandler() {
    if (!gRoutine.load()) return;
    for (int i = 0; i < kFaultSignalCount; ++i) sigaction(kFaultSignals[i], &gPrevious[i], nullptr);
    gRoutine = nullptr;
}

bool ProcessFaultHandlerInstalled() {
    return gRoutine.load() != nullptr;
}

void WaitForConsoleKey() {
    char c = 0;
    struct termios saved {};
    const bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        struct termios single = saved;
        single.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        single.c_cc[VMIN] = 1;
        single.c_cc[VTIME] = 0;
        tcsetattr(STDIN_FILENO, TCSANOW, &single);
    }
    // End of input returns 0 and ends the wait as well; only an interrupted read is repeated.
    while (read(STDIN_FILENO, &c, 1) < 0 && errno == EINTR) {
    }
    if (terminal) {
        usleep(kKeySettleMicroseconds);
        tcflush(STDIN_FILENO, TCIFLUSH);
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    }
}
