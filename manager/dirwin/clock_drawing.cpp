/*
 * Formats the time and date for the top row and turns the busy spinner. gClockDrawing keeps the
 * time text last made, and DrawClock compares it with the new one so that an unchanged second
 * costs no output. WriteDateNow and WriteTimeNow skip that comparison and serve redraws that have
 * wiped the cells. Writing happens under ScreenOutputLock, which DrawStatsPanel already holds when
 * it calls WriteDateNow, so the lock must allow nesting in one thread.
 */
#include "manager/dirwin/clock_drawing.h"

#include "core/model.h"
#include "manager/dirwin/stats_panel.h"
#include "screen/box_chars.h"
#include "screen/date_text.h"
#include "screen/error_report.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"
#include "settings/settings_record.h"

ClockDrawingState gClockDrawing;

namespace {

constexpr char kSpinnerChars[] = {'|', '\\', static_cast<char>(kBoxHorizontal), '/'};
constexpr int kSpinnerCount = 4;
constexpr size_t kComparedTimeChars = 8;  // "hh:mm:ss"
constexpr size_t kHourUnitsDigit = 1;

}  // namespace

void ResetClockDrawing() {
    ScreenOutputLock lock;
    // The emptied lastTimeText makes the next DrawClock see both a new time and a new hour digit.
    gClockDrawing = ClockDrawingState();
}

int TimeColumn() {
    return gScreen.dateFormat > kDateFormatLastShortYear ? kWideDateTimeColumn : kTimeColumn;
}

LocalDateTime ClockNow() {
    return gClockDrawing.timeSource ? gClockDrawing.timeSource() : Terminal().Now();
}

std::string ClockTimeText() {
    return FormatTimeText(ClockNow(), gScreen.dateFormat, gScreen.twelveHourClock);
}

std::string ClockDateText() {
    return FormatDateText(ClockNow(), gScreen.dateFormat);
}

void WriteDateNow() {
    ScreenOutputLock lock;
    gClockDrawing.dateText = ClockDateText();
    if (!gPanes.split) WriteText(0, kDateColumn, gClockDrawing.dateText, gColours.clockColour);
}

void WriteTimeNow() {
    ScreenOutputLock lock;
    gClockDrawing.lastTimeText = ClockTimeText();
    if (!gPanes.split) {
        WriteText(0, TimeColumn(), gClockDrawing.lastTimeText, gColours.clockColour);
    }
}

void DrawClock() {
    ScreenOutputLock lock;
    const std::string text = ClockTimeText();
    const std::string& last = gClockDrawing.lastTimeText;
    if (text.compare(0, kComparedTimeChars, last, 0, kComparedTimeChars) == 0) return;
    const bool execute = gClockDrawing.executeShown;
    const int brief = gSettings.briefExecuteHeadings ? 1 : 0;
    if (!gPanes.split || execute) {
        const int row = execute ? 1 - brief : 0;
        const int column = execute ? kExecuteTimeColumn : TimeColumn();
        WriteText(row, column, text, gColours.clockColour);
        // The date stands where the eXecute heading has its own fields, so it waits until
        // that screen is gone.
        const bool hourDigitChanged =
            last.size() <= kHourUnitsDigit || text[kHourUnitsDigit] != last[kHourUnitsDigit];
        // Midnight changes this digit in both clock forms, from 23 to 00 or from 11 to 12, so the
        // date rolls over with it. The size test above covers the first draw, when there is no old
        // digit to compare.
        if (!gErrors.busy && !execute && hourDigitChanged) {
            gClockDrawing.dateText = ClockDateText();
            WriteText(0, kDateColumn, gClockDrawing.dateText, gColours.clockColour);
        }
    }
    // Kept up to date even while the split screen hides the time, which is why leaving the split
    // calls WriteTimeNow instead of waiting for a change.
    gClockDrawing.lastTimeText = text;
}

void DrawSpinner() {
    if (!gErrors.busy) return;
    ScreenOutputLock lock;
    const char c = kSpinnerChars[gClockDrawing.spinnerPosition];
    WriteText(gScreen.barRow1, kSpinnerColumn, std::string(1, c), gColours.framesColour);
    // The position runs 0, 1, 2, 3 and back to 0, and stays where it was between two long
    // operations.
    gClockDrawing.spinnerPosition = (gClockDrawing.spinnerPosition + 1) % kSpinnerCount;
}
