/*
 * Turns a processor fault or a failed check into a short text and ends the process with it.
 * FaultHandler has FaultMessage word the fault and hands the text to ShowSupportLineAndExit, which
 * appends version and contact and passes on to EndWithDiagnostic. The clock and the terminal
 * output are halted again there, because callers may also enter at either of the later steps.
 */
#include "manager/process/fatal_stop.h"

#include <algorithm>

#include "manager/process/clock_thread.h"
#include "manager/process/process_globals.h"
#include "platform/process.h"
#include "platform/terminal.h"

namespace {

constexpr int kMinHexDigits = 8;

}  // namespace

FaultText& FaultText::Add(std::string_view text) {
    // length_ never exceeds the buffer size, so the subtraction cannot wrap; once the buffer is
    // full, n is 0.
    const size_t n = std::min(text.size(), sizeof text_ - length_);
    std::copy_n(text.data(), n, text_ + length_);
    length_ += n;
    return *this;
}

FaultText& FaultText::Hex(uintptr_t value) {
    char digits[2 * sizeof value];
    int count = 0;
    // Digits come out lowest first and are reversed below: 0x1f gives "f1", is padded to
    // "f1000000" and ends as "0000001f".
    do {
        digits[count++] = "0123456789abcdef"[value & 0xF];
        value >>= 4;
    } while (value != 0);
    while (count < kMinHexDigits) digits[count++] = '0';
    char text[sizeof digits];
    for (int i = 0; i < count; ++i) text[i] = digits[count - 1 - i];
    return Add({text, static_cast<size_t>(count)});
}

FaultText& FaultText::Number(long value) {
    char digits[24];
    int count = 0;
    // Negated as unsigned, because the most negative long has no positive counterpart.
    unsigned long magnitude =
        value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) digits[count++] = '-';
    char text[sizeof digits];
    for (int i = 0; i < count; ++i) text[i] = digits[count - 1 - i];
    return Add({text, static_cast<size_t>(count)});
}

FaultText FaultMessage(const FaultReport& report) {
    FaultText text;
    if (report.kind == FaultKind::kDivideByZero) {
        text.Add("Divide by zero at [").Hex(report.instruction).Add("]\n");
    } else {
        text.Add("Access violation at [")
            .Hex(report.instruction)
            .Add("] : Type [")
            .Number(report.access)
            .Add("] : Address [")
            .Hex(report.address)
            .Add("]\n");
    }
    return text;
}

void FaultHandler(const FaultReport& report) {
    // The clock first, so that it writes no time over the diagnostic.
    HaltClockThread();
    HaltTerminalOutput();
    // As in FaultMessage, a kind other than divide by zero counts as an access violation.
    const int code =
        report.kind == FaultKind::kDivideByZero ? kExitDivideByZero : kExitAccessViolation;
    ShowSupportLineAndExit(FaultMessage(report).View(), code);
}

void InstallFaultHandler() {
    InstallProcessFaultHandler(FaultHandler);
}

void RemoveFaultHandler() {
    RemoveProcessFaultHandler();
}

void ShowSupportLineAndExit(std::string_view message, int code) {
    // The message goes in first, so an overlong one costs the support line its end and not the
    // diagnostic its start.
    FaultText text;
    text.Add(message)
        .Add("VorlaPeak version [")
        .Add(kVersionText)
        .Add("] - please contact: ")
        .Add(kSupportContact)
        .Add("\n");
    EndWithDiagnostic(text.View(), code);
}

void EndWithDiagnostic(std::string_view text, int code) {
    HaltClockThread();
    HaltTerminalOutput();
    FatalStop(text, code);
}
