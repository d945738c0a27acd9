#pragma once
// What the clock thread draws: the time (and, when the hour's units digit changes, the date)
// on row 0 every 950 ms, and the busy spinner at the end of bar row 1 every 250 ms while a
// long operation runs. Each writes only its own cells, under the screen's output lock; the
// main thread changes the split and eXecute flags under the same lock.

#include <atomic>
#include <string>

#include "platform/terminal.h"

constexpr int kTimeColumn = 68;
constexpr int kWideDateTimeColumn = 70;  // date formats with four-digit years
constexpr int kExecuteTimeColumn = 21;
constexpr int kSpinnerColumn = 79;

struct ClockDrawingState {
    // Where the time comes from; unset: the terminal's clock. The tests install their own.
    LocalDateTime (*timeSource)() = nullptr;
    std::string lastTimeText;   // the time text last written
    std::string dateText;       // the date text last made
    int spinnerPosition = 0;    // 0-3
    bool executeShown = false;  // the eXecute screen shows its heading
};
extern ClockDrawingState gClockDrawing;
void ResetClockDrawing();

// Column of the time on row 0 for the present date format.
int TimeColumn();
LocalDateTime ClockNow();
std::string ClockTimeText();
std::string ClockDateText();

// What the clock thread draws (WireFileManager makes them its hooks).
void DrawClock();
void DrawSpinner();
// The date made again and written at row 0, column 59 (when not split).
void WriteDateNow();
void WriteTimeNow();
