#pragma once
// The new-date commands of the file window (n, Ctrl+N): a date and time typed in the masked
// field of the date format, the last-write time of the highlighted file or of every tagged
// one set through the file-system layer, and the records updated in place.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/fs.h"

// A date and time as typed: years since 1980 (0-127), two-second units.
struct StampValues {
    int years = 0;
    int month = 1;
    int day = 1;
    int hours = 0;
    int minutes = 0;
    int twoSeconds = 0;
};

// The field's text read by the positions of the date format (0 and 3 day-month-year, 1 and 4
// month-day-year, 2 and 5 year-month-day; 3-5 with four-digit years) and, with the 12-hour
// clock, its "am" or "pm". Two-digit years 80-99 are 1980-1999 and 00-79 2000-2079; four-digit
// years must lie in 1980-2107. False for an impossible value (a day only has to lie in 1-31).
bool ParseStampText(std::string_view text, int dateFormat, bool twelveHour, StampValues& out);
PackedDateTime PackStamp(const StampValues& values);
// The date-format text of the current date and time as the field shows it.
std::string CurrentStampText();

// The masked date and time field at bar row 2, column 12: the current date and time, or with
// Tab the file's own (`ownText`, when not empty). An impossible date is refused with "Error:
// Invalid date" and asked again. tabColumn and tabWord: the hint of Tab on bar row 3. 1 with
// the values after Enter, 0 after Esc.
int AskDateTime(std::string_view ownText, int tabColumn, std::string_view tabWord,
                StampValues& out);
// The last-write date and time of the current list's entry at `index` set; its record then
// takes the date and time the file reports. 0 or the error.
ErrorCode SetDateTime(size_t index, PackedDateTime stamp);

// n: 0 when done or cancelled, else the answer to the error.
int StampOne(size_t index);
// Ctrl+N: the stamp asked for once and set on every tagged, matching entry; each stamped
// entry loses its pending bit. r and c are the cursor's page row and column.
void StampTagged(int& r, int& c);
