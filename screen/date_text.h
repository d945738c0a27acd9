#pragma once
// The date and time texts of the screen layer: today's date and the time of day (the clock),
// and file times.

#include <cstdint>
#include <string>

#include "platform/terminal.h"

// Settings the texts follow (from the settings record): date format 0-5 (0 and 3
// day-month-year, 1 and 4 month-day-year, 2 and 5 year-month-day; 3-5 with the full year)
// and the 12-hour clock.
void SetDateFormat(int dateFormat);
void SetTwelveHourClock(bool twelveHour);

// "%2d-%02d-%02d" in the order of the format; the first field padded with a blank.
std::string FormatDateText(const LocalDateTime& now, int dateFormat);
// "%2d:%02d:%02d%s": 12-hour suffix " am"/" pm", without its blank for formats 3-5.
std::string FormatTimeText(const LocalDateTime& now, int dateFormat, bool twelveHour);
// A packed file time (bits 11-15 hours, 5-10 minutes, 0-4 seconds / 2) as
// " %2d:%02d:%02d%s", always " am"/" pm" in 12-hour mode.
std::string FormatFileTimeText(uint16_t packedTime, bool twelveHour);

// The same with the current settings and the terminal's clock.
std::string CurrentDateText();
std::string CurrentTimeText();
std::string FileTimeText(uint16_t packedTime);
