#pragma once
// The process fault handler: a divide-by-zero (SIGFPE) or an access violation (SIGSEGV,
// SIGBUS) on any thread of the process reaches one routine of the program, which reports it
// and ends the process (FatalStop of platform/process.h). The routine runs in a signal
// handler: it may only use async-signal-safe calls, no allocation and no locks.

#include <cstdint>

enum class FaultKind { kDivideByZero, kAccessViolation };

// The kind of access of an access violation, as the report gives it.
constexpr int kAccessUnknown = 0;
constexpr int kAccessRead = 1;
constexpr int kAccessWrite = 2;
constexpr int kAccessExecute = 4;

struct FaultReport {
    FaultKind kind = FaultKind::kAccessViolation;
    int signal = 0;
    uintptr_t instruction = 0;  // the faulting instruction; 0 when unknown (a signal sent)
    int access = kAccessUnknown;
    uintptr_t address = 0;  // the address accessed; 0 when unknown
};

using FaultRoutine = void (*)(const FaultReport& report);

// Catches SIGFPE, SIGSEGV and SIGBUS for the whole process and gives them to `routine`; the
// calling thread gets an alternate signal stack, so a stack overflow is reported too. When
// the routine returns, the signal takes its default action. A second fault while the first
// is being reported waits for the process to end (another thread) or ends it at once (the
// same thread).
void InstallProcessFaultHandler(FaultRoutine routine);
// The signals do again what they did before.
void RemoveProcessFaultHandler();
bool ProcessFaultHandlerInstalled();

// An alternate signal stack for the calling thread (threads that may overflow their stack
// call it once; it is released when the thread ends).
void PrepareFaultStack();

// Waits for one key on standard input after the terminal was given back (a fatal diagnostic's
// "Press Any Key"): on a terminal without line editing or echo, else for one byte or the end
// of the input.
void WaitForConsoleKey();
