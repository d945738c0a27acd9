#pragma once
// What the logging engine shows on the screen (the hooks of core/logging.h): the spinner, the
// interrupt bar and its keys, the statistics fields, the drive hint and the walk's error box.
// WireFileManager points the engine's hooks at these.

#include <cstdint>
#include <string_view>

#include "platform/errors.h"

// A walk's screen work is paced by the terminal's monotonic clock, not by its directories:
// the keyboard is looked at for Esc, the spinner turned and the running file count drawn at
// most once every kLogScreenIntervalMs (the first time at once). Clearing the spinner at the
// end of the walk draws the count it ended with, so the figures left on the screen are exact.
constexpr int64_t kLogScreenIntervalMs = 25;
// The engine's look at the keyboard: the waiting key's character when it is time to look,
// else 0 (the key stays waiting for the next look).
int PeekLogKey();
// The spinner cell at the end of bar row 1, turned one phase from the one drawn last ("|",
// "\", 0xC4, "/"; the first time in the engine's phase), and blank.
void DrawLogSpinner(int phase);
void ClearLogSpinner();
// Forgets the pacing of the last walk.
void ResetLogScreen();
// The interrupt bar of a walk stopped with Esc, and its key (letters upper-cased).
void ShowLogInterruptBar();
int ReadLogKey();
// The command bar of the current context drawn again after the interrupt bar.
void RedrawLogCommandBar();
// "          0" in the five number fields of the statistics panel.
void ZeroLogStatistics();
// The running file count of a full-disk log (during a walk: paced, see above).
void ShowLogFileCount(uint32_t count);
void ClearLogStatisticsBottom();
// The drive hint of the bottom row: "? stats" for one drive, "< > select" (Kavro "+/- ") for more.
void DrawLogDriveHint(bool singleDrive, bool kavro);
// The device error box of a walk: Next and "Skip all errors" offered, the box's answer returned.
int WalkDeviceErrorBox(std::string_view path, ErrorCode code);
