#include <gtest/gtest.h>

#include "screen/format_number.h"
#include "settings/settings_record.h"
#include "support/file_manager_test.h"

namespace {

using FormatNumberTest = FileManagerTest;

struct Case {
    uint64_t value;
    std::string_view picture;
    char separator;
    const char* expected;
};

TEST_F(FormatNumberTest, PicturesAndValues) {
    const Case cases[] = {
        {0, kPicture9, ',', "          0"},
        {1234567, kPicture9, ',', "  1,234,567"},
        {1234567, kPicture9, '.', "  1.234.567"},
        {1234, kPicture6, ',', "  1,234"},
        {999, kPicture6, ',', "    999"},
        {123456, kPicture6, ',', "123,456"},
        // More digits than "#" places: the separators give way to digits.
        {1234567, kPicture6, ',', "1234567"},
        // Still too many: shown whole, wider than the picture, never cut.
        {12345678, kPicture6, ',', "12345678"},
        {999999999, kPicture9, ',', "999,999,999"},
        {1000000000, kPicture9, ',', " 1000000000"},
        {5000000000ULL, kPicture12, '.', "  5.000.000.000"},
        {4294967296ULL, kPicture10, ',', "4,294,967,296"},
        {18446744073709551615ULL, kPicture12, ',', "18446744073709551615"},
        // Any separator but "." is ",".
        {1234, kPicture6, ';', "  1,234"},
        // A picture that begins with another character shows it left of the number.
        {42, "$###,###", ',', "     $42"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatNumber(c.value, c.picture, c.separator), c.expected)
            << c.value << " with " << c.picture;
    }
}

TEST_F(FormatNumberTest, RoundsAndTakesTheSettingsSeparator) {
    EXPECT_EQ(FormatNumber(1234.6, kPicture6, ','), "  1,235");
    EXPECT_EQ(FormatNumber(-5.0, kPicture6, ','), "      0");
    gSettings.numberSeparator = '.';
    EXPECT_EQ(FormatNumber(uint64_t{1234567}, kPicture9), "  1.234.567");
}

}  // namespace
