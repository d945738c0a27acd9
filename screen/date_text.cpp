/*
 * Turns clock readings and packed file times into fixed-layout text. The Format functions work
 * only from their arguments, while the Current functions and FileTimeText supply the format and
 * clock mode that the two setters store in gScreen. A changed setting therefore affects the next
 * text asked for, not one already made.
 */
#include "screen/date_text.h"

#include <cstdio>

#include "screen/screen.h"

namespace {

constexpr int kFirstFullYearFormat = 3;

// Midnight and noon both give 12: 0 becomes 12, 12 stays, 13 becomes 1.
int TwelveHour(int hours) {
    if (hours == 0) return 12;
    return hours > 12 ? hours - 12 : hours;
}

}  // namespace

void SetDateFormat(int dateFormat) {
    gScreen.dateFormat = dateFormat;
}
void SetTwelveHourClock(bool twelveHour) {
    gScreen.twelveHourClock = twelveHour;
}

std::string FormatDateText(const LocalDateTime& now, int dateFormat) {
    if (dateFormat < 0 || dateFormat > 5) dateFormat = 0;
    int year = now.year;
    // Two-digit years: 1999 becomes 99 and 2005 becomes 5, which the "%02d" below prints as 05.
    if (dateFormat < kFirstFullYearFormat) year = year < 2000 ? year - 1900 : year - 2000;
    int fields[3];
    // Formats 3 to 5 repeat the field orders of 0 to 2, so the remainder picks the order.
    switch (dateFormat % 3) {
        case 0:
            fields[0] = now.day, fields[1] = now.month, fields[2] = year;
            break;
        case 1:
            fields[0] = now.month, fields[1] = now.day, fields[2] = year;
            break;
        default:
            fields[0] = year, fields[1] = now.month, fields[2] = now.day;
            break;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%2d-%02d-%02d", fields[0], fields[1], fields[2]);
    return text;
}

std::string FormatTimeText(const LocalDateTime& now, int dateFormat, bool twelveHour) {
    int hours = now.hours;
    const char* suffix = "";
    if (twelveHour) {
        bool fullYear = dateFormat >= kFirstFullYearFormat && dateFormat <= 5;
        // The suffix needs the 24-hour value, so it is chosen before TwelveHour changes it.
        if (hours >= 12)
            suffix = fullYear ? "pm" : " pm";
        else
            suffix = fullYear ? "am" : " am";
        hours = TwelveHour(hours);
    }
    char text[32];
    std::snprintf(text, sizeof text, "%2d:%02d:%02d%s", hours, now.minutes, now.seconds, suffix);
    return text;
}

std::string FormatFileTimeText(uint16_t packedTime, bool twelveHour) {
    // Example: 0x6B2F holds 13, 25 and 15, giving " 13:25:30", or "  1:25:30 pm" in 12-hour mode.
    int hours = packedTime >> 11;
    int minutes = (packedTime >> 5) & 0x3F;
    int seconds = (packedTime & 0x1F) * 2;
    const char* suffix = "";
    if (twelveHour) {
        suffix = hours >= 12 ? " pm" : " am";
        hours = TwelveHour(hours);
    }
    char text[32];
    std::snprintf(text, sizeof text, " %2d:%02d:%02d%s", hours, minutes, seconds, suffix);
    return text;
}

std::string CurrentDateText() {
    return FormatDateText(Terminal().Now(), gScreen.dateFormat);
}

std::string CurrentTimeText() {
    return FormatTimeText(Terminal().Now(), gScreen.dateFormat, gScreen.twelveHourClock);
}

std::string FileTimeText(uint16_t packedTime) {
    return FormatFileTimeText(packedTime, gScreen.twelveHourClock);
}
