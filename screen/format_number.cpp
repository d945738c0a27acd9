/*
 * Lays a number into a picture from right to left, one picture position at a time. The other
 * overloads only prepare the value or the separator and end in the first one, so the rules for
 * overlong numbers are kept there alone.
 */
#include "screen/format_number.h"

#include <cmath>
#include <cstdio>

#include "settings/settings_record.h"

namespace {

constexpr char kDigitPlace = '#';
constexpr char kGroupPlace = ',';

}  // namespace

std::string FormatNumber(uint64_t value, std::string_view picture, char separator) {
    if (separator != '.') separator = ',';
    const std::string digits = std::to_string(value);
    size_t digitPlaces = 0;
    size_t groupPlaces = 0;
    for (char c : picture) {
        if (c == kDigitPlace) ++digitPlaces;
        if (c == kGroupPlace) ++groupPlaces;
    }
    // In "###,###" 12345 gives " 12,345"; 1234567 has seven digits for six "#", so the comma's
    // place takes a digit; 12345678 is returned as it is.
    const bool separatorsGiveWay = digits.size() > digitPlaces;
    if (separatorsGiveWay && digits.size() > digitPlaces + groupPlaces) return digits;

    std::string out(picture.size(), ' ');
    size_t next = digits.size();  // digits still to place, taken from the right
    size_t pos = picture.size();
    while (pos > 0 && next > 0) {
        --pos;
        const char place = picture[pos];
        if (place == kDigitPlace || (place == kGroupPlace && separatorsGiveWay)) {
            out[pos] = digits[--next];
        } else if (place == kGroupPlace) {
            out[pos] = separator;
        } else {
            out[pos] = place;
        }
    }
    if (next > 0) return digits;  // a picture with other characters that ran out of room
    const char lead = picture.empty() ? kDigitPlace : picture.front();
    // Example: 1234 in "$##,###" stops with pos at 2, so the "$" goes to 1: " $1,234".
    if (lead != kDigitPlace && lead != kGroupPlace && pos > 0) out[pos - 1] = lead;
    return out;
}

std::string FormatNumber(double value, std::string_view picture, char separator) {
    // Written as a negation so that a NaN, which fails every comparison, becomes 0 too.
    if (!(value > 0)) value = 0;
    char text[64];
    std::snprintf(text, sizeof text, "%1.0lf", value);
    uint64_t whole = 0;
    for (const char* p = text; *p >= '0' && *p <= '9'; ++p) whole = whole * 10 + (*p - '0');
    return FormatNumber(whole, picture, separator);
}

std::string FormatNumber(uint64_t value, std::string_view picture) {
    return FormatNumber(value, picture, gSettings.numberSeparator);
}
