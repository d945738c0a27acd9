#pragma once
// The end of the program when something is badly wrong: a processor fault (the process fault
// handler, registered at start-up and removed by the quit sequence) or an internal
// inconsistency found by a check. Every path gives the terminal back, writes its diagnostic
// to the standard output and ends the process; nothing returns to the loops.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/fault_handler.h"

// The name under which the diagnostics know the main program's source.
constexpr std::string_view kModuleName = ".\\vpk";
// Whom the support lines name.
constexpr std::string_view kSupportContact =
    "the VorlaPeak project, with VPK.LOG when one was written";

// Exit codes of the fault paths (-1 is 255 to the shell).
constexpr int kExitDivideByZero = 155;
constexpr int kExitAccessViolation = 5;
constexpr int kExitFatal = -1;

// Text built without allocation (in a signal handler); what does not fit is cut.
class FaultText {
  public:
    FaultText& Add(std::string_view text);
    // As "%08x": at least eight lower-case hex digits.
    FaultText& Hex(uintptr_t value);
    FaultText& Number(long value);
    std::string_view View() const { return {text_, length_}; }

  private:
    char text_[640] = {};
    size_t length_ = 0;
};

// The diagnostic of a processor fault: "Divide by zero at [...]" or "Access violation at [...]
// : Type [...] : Address [...]", each with its line end.
FaultText FaultMessage(const FaultReport& report);

// The process fault handler: the clock stops drawing, then the fault's diagnostic and the
// support line, and the process ends with 155 (divide by zero) or 5 (access violation).
// Async-signal-safe.
void FaultHandler(const FaultReport& report);
void InstallFaultHandler();
void RemoveFaultHandler();

// `message`, then "VorlaPeak version [1.80] - please contact: " and the contact; the clock
// stops drawing; the terminal is given back and the process ends with `code`.
// Async-signal-safe.
[[noreturn]] void ShowSupportLineAndExit(std::string_view message, int code);
// `text` alone, the clock stopped the same way.
[[noreturn]] void EndWithDiagnostic(std::string_view text, int code);
