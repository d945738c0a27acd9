#pragma once
// What the logging engine shows on the screen (the hooks of core/logging.h): the spinner, the
// interrupt bar and its keys, the statistics fields, the drive hint and the walk's error box.
// WireFileManager points the engine's hooks at these.

#include <cstdint>
#include <string_view>

#include "platform/errors.h"

// The spinner cell at the end of bar row 1 in phase 0-3 ("|", "\", 0xC4, "/"), and blank.
void DrawLogSpinner(int phase);
void ClearLogSpinner();
// The interrupt bar of a walk stopped with Esc, and its key (letters upper-cased).
void ShowLogInterruptBar();
int ReadLogKey();
// The command bar of the current context drawn again after the interrupt bar.
void RedrawLogCommandBar();
// "          0" in the five number fields of the statistics panel.
void ZeroLogStatistics();
// The running file count of a full-disk log.
void ShowLogFileCount(uint32_t count);
void ClearLogStatisticsBottom();
// The drive hint of the bottom row: "? stats" for one drive, "< > select" (Kavro "+/- ") for more.
void DrawLogDriveHint(bool singleDrive, bool kavro);
// The device error box of a walk: Next and "Skip all errors" offered, the box's answer returned.
int WalkDeviceErrorBox(std::string_view path, ErrorCode code);
