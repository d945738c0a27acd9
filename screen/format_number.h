#pragma once
// Number pictures: sizes and counts shown right-aligned in a field as wide as a picture such
// as "###,###,###", with the user's number separator between groups of digits.

#include <cstdint>
#include <string>
#include <string_view>

// The pictures the windows use.
constexpr std::string_view kPicture6 = "###,###";
constexpr std::string_view kPicture9 = "###,###,###";
constexpr std::string_view kPicture10 = "#,###,###,###";
constexpr std::string_view kPicture12 = "###,###,###,###";

// The value right-aligned in a field as long as the picture: each "#" takes a digit, each
// "," prints the separator when more digits follow on its left; the positions left of the
// number are blanks. A picture starting with another character shows it just left of the
// number. A number with more digits than the picture has "#" positions uses the ","
// positions for digits too and shows no separator; a number that does not fit even so is
// shown whole, wider than the picture (never cut). A separator other than "." is ",".
std::string FormatNumber(uint64_t value, std::string_view picture, char separator);
// Rounded to a whole number first; negative values count as 0.
std::string FormatNumber(double value, std::string_view picture, char separator);
// With the separator of the settings.
std::string FormatNumber(uint64_t value, std::string_view picture);
