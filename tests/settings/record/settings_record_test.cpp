/*
 * Checks the 278-byte settings record VORPAK.INI from both sides: the file manager, which turns it
 * into Settings, and the configuration program, which reads, repairs and writes the record itself.
 * RawRecord builds file images by offset, so a shifted struct field cannot hide behind its own
 * encoder. Most tests put such an image on a temporary drive, call LoadSettings or
 * ReadConfigRecord, and compare the outcome. LoadSettings fills the globals gSettings and
 * gColours, so tests have to put them back. Some rules differ between the two readers, notably
 * what survives a wrong signature.
 */
#include "settings/settings_record.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>

#include "platform/file.h"
#include "settings/colour_scheme.h"
#include "support/settings_files.h"
#include "support/temp_drive.h"

namespace {

// The cast keeps bytes such as 0xB3 from turning negative where char is signed, and at() throws on
// an offset past the end instead of reading beyond the string.
uint8_t Byte(const std::string& bytes, size_t offset) {
    return static_cast<uint8_t>(bytes.at(offset));
}

// Reads the low byte first: 02 01 in the file gives 0x0102. Both bytes are widened to int before
// the shift, so the high one is not lost.
uint16_t Word(const std::string& bytes, size_t offset) {
    return static_cast<uint16_t>(Byte(bytes, offset) | Byte(bytes, offset + 1) << 8);
}

// A 278-byte file image built byte by byte, independent of the struct.
struct RawRecord {
    // Starts as zeros with the signature in place, so a test sets just the bytes it is about and
    // the record still counts as valid.
    std::string bytes = std::string(kSettingsRecordSize, '\0');
    RawRecord() {
        bytes[0] = 'V';
        bytes[1] = 'P';
    }
    // Returns the record itself so calls can be chained. The offset must be below 278, as
    // operator[] does not check it.
    RawRecord& Set(size_t offset, uint8_t value) {
        bytes[offset] = static_cast<char>(value);
        return *this;
    }
    // Stores the low byte at the offset and the high byte after it: 0x0113 at 275 puts 0x13 there
    // and 0x01 at 276.
    RawRecord& SetWord(size_t offset, uint16_t value) {
        Set(offset, value & 0xFF);
        return Set(offset + 1, value >> 8);
    }
    // Overwrites as many bytes as the text has, so the image keeps its size as long as the text
    // ends within it. No terminator is written; the zeros already there end the text.
    RawRecord& SetText(size_t offset, std::string_view text) {
        bytes.replace(offset, text.size(), text);
        return *this;
    }
};

// The fields get values that differ from one another, and the two-byte ones differ in their halves
// too, so a swapped field or byte order shows up.
TEST(SettingsRecordLayout, FieldsLieAtTheirOffsetsLittleEndian) {
    SettingsRecord record = RecordFromBytes({});
    record.formatNumber = 0x0102;
    record.screenLines = 0x0304;
    record.logMethod = 0x0506;
    record.dateFormat = 0x0708;
    record.scrollBarChar = 0xB3;
    record.noLogFilesInRoot = 0x13;
    record.fixedHighlightBar = 0x20;
    record.atOmitsFromHistory = 0x26;
    record.normalColour = 0x32;
    record.framesColour = 0x33;
    record.numberSeparator = '.';
    record.globalTagsColour = 0x39;
    record.wholeNameTags = 0x40;
    SetProgramField(record.editor, "EDIT");
    SetProgramField(record.viewer, "LESS");
    record.fileDisplay = 0x0A0B;
    record.sortMethod = 0x0C0D;
    record.sortDescending = 0x0E0F;
    record.smallFileWindowSelectable = 0x77;

    const std::string bytes = RecordToBytes(record);
    ASSERT_EQ(bytes.size(), 278u);
    EXPECT_EQ(Word(bytes, 2), 0x0102);
    EXPECT_EQ(Word(bytes, 4), 0x0304);
    EXPECT_EQ(Word(bytes, 6), 0x0506);
    EXPECT_EQ(Word(bytes, 8), 0x0708);
    EXPECT_EQ(Byte(bytes, 10), 0xB3);
    EXPECT_EQ(Byte(bytes, 13), 0x13);
    EXPECT_EQ(Byte(bytes, 20), 0x20);
    EXPECT_EQ(Byte(bytes, 26), 0x26);
    EXPECT_EQ(Byte(bytes, 32), 0x32);
    EXPECT_EQ(Byte(bytes, 33), 0x33);
    EXPECT_EQ(Byte(bytes, 35), '.');
    EXPECT_EQ(Byte(bytes, 39), 0x39);
    EXPECT_EQ(Byte(bytes, 40), 0x40);
    // The explicit length 5 makes the zero after the name part of the comparison. The viewer field
    // starts at 183, which leaves the editor 64 bytes from 119.
    EXPECT_EQ(bytes.substr(119, 5), std::string("EDIT\0", 5));
    EXPECT_EQ(bytes.substr(183, 5), std::string("LESS\0", 5));
    // The last three words lie at odd offsets, so the file layout has no alignment gap before
    // them.
    EXPECT_EQ(Word(bytes, 271), 0x0A0B);
    EXPECT_EQ(Word(bytes, 273), 0x0C0D);
    EXPECT_EQ(Word(bytes, 275), 0x0E0F);
    EXPECT_EQ(Byte(bytes, 277), 0x77);
}

TEST(SettingsRecordLayout, ShortInputIsZeroPaddedAndLongInputCut) {
    SettingsRecord shortRecord = RecordFromBytes("VP\x06");
    EXPECT_TRUE(HasValidSignature(shortRecord));
    // Unary + gives EXPECT_EQ an int copy of the two-byte field instead of a reference to the
    // field itself.
    EXPECT_EQ(+shortRecord.formatNumber, 6);
    EXPECT_EQ(+shortRecord.screenLines, 0);
    EXPECT_EQ(shortRecord.smallFileWindowSelectable, 0);

    // Byte 277 is the last of the record. The hundred bytes after it must neither be read into a
    // field nor make the reading fail.
    std::string longBytes = RawRecord().Set(277, 1).bytes + std::string(100, 'x');
    EXPECT_EQ(RecordFromBytes(longBytes).smallFileWindowSelectable, 1);
}

TEST(SettingsRecordLayout, ProgramFieldsStayTerminated) {
    SettingsRecord record = RecordFromBytes({});
    // Of the 64 bytes one is kept for the terminator, so a name of 100 characters is cut to 63.
    SetProgramField(record.editor, std::string(100, 'e'));
    EXPECT_EQ(ProgramFieldText(record.editor), std::string(63, 'e'));
    // A foreign file may fill the whole field without a terminator: read no further than it.
    RawRecord raw;
    // The editor field is filled to its last byte, and the 'V' at 183 is the first byte of the
    // viewer field. Reading on for a terminator would give 65 characters instead of 64.
    raw.SetText(119, std::string(64, 'a')).SetText(183, "V");
    EXPECT_EQ(ProgramFieldText(RecordFromBytes(raw.bytes).editor), std::string(64, 'a'));
}

// ---- The file manager's reading ------------------------------------------------------------

struct LoadCase {
    // Also serves as the suffix of the generated test, so it must be unique and limited to
    // letters, digits and underscores.
    const char* name;
    std::optional<std::string> file;  // nullopt: no settings file anywhere
    // Runs on gSettings after the file has been loaded.
    std::function<void(const Settings&)> check;
};

// Test output names a case by its name, not by its bytes.
void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << c.name;
}

// Used by the table-driven test and by the plain TEST_F tests below; the latter have no parameter
// and must not call GetParam.
class LoadSettingsTest : public ::testing::TestWithParam<LoadCase> {
  protected:
    void SetUp() override { searchPath_.emplace(drives_); }
    // gSettings outlives the test, so it is reset here to keep loaded values out of the next one.
    // The search path is ended first.
    void TearDown() override {
        searchPath_.reset();
        ResetSettings();
    }
    // Declared before searchPath_, which is built from it, so the drives are also destroyed after
    // it.
    TempDrives drives_{"C"};
    std::optional<SettingsSearchPath> searchPath_;
};

TEST_P(LoadSettingsTest, GivesTheValuesTheFileManagerUses) {
    const LoadCase& c = GetParam();
    // "home" is the configuration directory. A case with nullopt writes nothing, which differs
    // from an empty string: that one creates a file of zero bytes.
    if (c.file) drives_.MakeFile('C', "home/VORPAK.INI", *c.file);
    gSettings.screenLines = 99;  // LoadSettings must replace everything
    LoadSettings();
    c.check(gSettings);
}

// Holds what a missing file, an empty file and a wrong signature have in common. The separator and
// the colours are left out because they can still come from a file whose signature is wrong.
void ExpectBuiltInDefaults(const Settings& s) {
    EXPECT_EQ(s.screenLines, 25);
    EXPECT_EQ(s.logMethod, kLogRootOnly);
    EXPECT_EQ(s.dateFormat, 1);
    EXPECT_EQ(s.yearWidening, 0);
    EXPECT_EQ(s.scrollBarChars, kScrollBarCharsShaded);
    EXPECT_FALSE(s.twelveHourClock);
    EXPECT_EQ(s.highlightBarRow, 0);
    EXPECT_TRUE(s.briefExecuteHeadings);
    EXPECT_EQ(s.fileDisplay, 3);
    EXPECT_EQ(s.sortMethod, kSortCriterionName);
    EXPECT_FALSE(s.sortDescending);
    EXPECT_FALSE(s.smallFileWindowSelectable);
    EXPECT_FALSE(s.confirmQuit);
    EXPECT_EQ(s.editor, "E.EXE");
    EXPECT_EQ(s.viewer, "");
}

// A signed record whose values mostly differ from the built-in defaults, so a byte that is ignored
// shows as a default. Byte 24 is set to 0 for that reason: its default is on.
RawRecord FullRecord() {
    RawRecord r;
    r.SetWord(2, 6).SetWord(4, 43).SetWord(6, kLogFullDisk).SetWord(8, 4);
    r.Set(10, kScrollBarLine).Set(11, 1).Set(12, 1).Set(13, 1).Set(14, 1).Set(17, 1);
    r.Set(20, 1).Set(21, kPruneConfirmY).Set(24, 0).Set(25, 1).Set(26, 1);
    // The separator at 35 sits in the middle of the colours, so the run of colour values 0x21 to
    // 0x27 skips that offset.
    r.Set(32, 0x21).Set(33, 0x22).Set(34, 0x23).Set(35, '.').Set(36, 0x24).Set(37, 0x25);
    r.Set(38, 0x26).Set(39, 0x27).Set(40, 1);
    r.SetText(119, "vim").SetText(183, "less -R");
    r.SetWord(271, 0).SetWord(273, kSortCriterionSize).SetWord(275, 1).Set(277, 1);
    return r;
}

// The one-byte flags the file manager reads, by offset, with the Settings field each gives.
struct FlagField {
    size_t offset;
    // A pointer to member lets one loop compare the fields by s.*f.field.
    bool Settings::*field;
    bool inverted;  // byte 13: zero means the setting is on
};
// Bytes 20 and 21 are not listed because they give a row and a choice rather than a bool;
// ExpectAlternatingFlags checks them separately.
const FlagField kFlagFields[] = {
    {11, &Settings::printHeaders, false},
    {12, &Settings::twelveHourClock, false},
    {13, &Settings::logFilesInRoot, true},
    {14, &Settings::enterInvokesView, false},
    {15, &Settings::spaceInvertsTag, false},
    {17, &Settings::confirmQuit, false},
    {18, &Settings::dotMeansStarDot, false},
    {19, &Settings::linesBetweenNames, false},
    {22, &Settings::filespecDatesInclusive, false},
    {23, &Settings::skipAltCopySortByPath, false},
    {24, &Settings::briefExecuteHeadings, false},
    {25, &Settings::hideSystemHiddenDirs, false},
    {26, &Settings::atOmitsFromHistory, false},
    {40, &Settings::wholeNameTags, false},
    {275, &Settings::sortDescending, false},
    {277, &Settings::smallFileWindowSelectable, false},
};

// Every byte from 11 to 40 set by the parity of its offset, and the last two flags apart, so
// each flag differs from the bytes on both sides of it.
uint8_t AlternatingFlagByte(size_t offset, int oddValue) {
    // 275 and 277 are both odd, so parity alone would give them the same value and a mix-up would
    // go unseen. With oddValue 1, byte 275 gets 0 and byte 277 gets 1.
    if (offset == 275) return static_cast<uint8_t>(1 - oddValue);
    // With oddValue 1, byte 11 gets 1, byte 12 gets 0 and byte 13 gets 1; with 0 the pattern is
    // reversed. Running both shows each listed flag both on and off.
    return static_cast<uint8_t>(offset % 2 == 1 ? oddValue : 1 - oddValue);
}

RawRecord AlternatingFlags(int oddValue) {
    RawRecord r;
    for (size_t offset = 11; offset <= 40; ++offset)
        r.Set(offset, AlternatingFlagByte(offset, oddValue));
    // Byte 21 holds a choice, not a flag, so its value from the loop must be replaced afterwards.
    // The line count is set to a usable 25.
    r.Set(21, kPruneConfirmName).SetWord(4, 25).Set(10, kScrollBarLine);
    // Replaces the flag pattern in the colour bytes, from 0x60 at offset 32 to 0x67 at 39. Byte 40
    // is a flag again and keeps its value.
    for (size_t offset = 32; offset <= 39; ++offset) r.Set(offset, 0x40 + offset);
    r.SetWord(271, 1).SetWord(273, kSortCriterionDateTime);
    r.SetWord(275, AlternatingFlagByte(275, oddValue)).Set(277, AlternatingFlagByte(277, oddValue));
    return r;
}

void ExpectAlternatingFlags(const Settings& s, int oddValue) {
    for (const FlagField& f : kFlagFields) {
        bool set = AlternatingFlagByte(f.offset, oddValue) != 0;
        // The comparison works as an exclusive or: byte 13 set to 1 with inverted true expects
        // logFilesInRoot to be false, while a plain flag expects the byte's own state.
        EXPECT_EQ(s.*f.field, set != f.inverted) << "offset " << f.offset;
    }
    // 20 is even, so its byte is 1 - oddValue: an oddValue of 1 leaves the bar unfixed at row 0.
    EXPECT_EQ(s.highlightBarRow, oddValue ? 0 : kFixedHighlightBarRow);  // byte 20
    EXPECT_EQ(s.pruneConfirmation, kPruneConfirmName);
    EXPECT_EQ(s.fileDisplay, 1);
    EXPECT_EQ(s.sortMethod, kSortCriterionDateTime);
}

// The images mostly start from RawRecord for near-empty records or from FullRecord for fully set
// ones, and then change the bytes the case is named after. An entry needs nothing more than its
// place in this table to be run.
const LoadCase kLoadCases[] = {
    {"ValidRecord", FullRecord().bytes,
     [](const Settings& s) {
         EXPECT_TRUE(s.fileFound);
         EXPECT_TRUE(s.signatureValid);
         EXPECT_EQ(s.screenLines, 43);
         EXPECT_EQ(s.logMethod, kLogFullDisk);
         EXPECT_EQ(s.dateFormat, 4);
         // Date format 4 writes a four-digit year, two characters more than formats 0 to 2, for
         // which the widening is 0.
         EXPECT_EQ(s.yearWidening, 2);
         EXPECT_EQ(s.scrollBarChars, kScrollBarCharsLine);
         EXPECT_TRUE(s.printHeaders);
         EXPECT_TRUE(s.twelveHourClock);
         // Byte 13 is 1 in the record and its meaning is reversed, so the setting is off.
         EXPECT_FALSE(s.logFilesInRoot);
         EXPECT_TRUE(s.enterInvokesView);
         EXPECT_FALSE(s.spaceInvertsTag);
         EXPECT_TRUE(s.confirmQuit);
         // The nonzero byte 20 becomes a screen row, the same value as kFixedHighlightBarRow,
         // instead of a plain flag.
         EXPECT_EQ(s.highlightBarRow, 3);
         EXPECT_EQ(s.pruneConfirmation, kPruneConfirmY);
         EXPECT_FALSE(s.briefExecuteHeadings);
         EXPECT_TRUE(s.hideSystemHiddenDirs);
         EXPECT_TRUE(s.atOmitsFromHistory);
         EXPECT_TRUE(s.wholeNameTags);
         EXPECT_EQ(s.numberSeparator, '.');
         EXPECT_EQ(s.colours.normal, 0x21);
         EXPECT_EQ(s.colours.frames, 0x22);
         EXPECT_EQ(s.colours.bar, 0x23);
         EXPECT_EQ(s.colours.global, 0x24);
         EXPECT_EQ(s.colours.inactive, 0x25);
         EXPECT_EQ(s.colours.tags, 0x26);
         EXPECT_EQ(s.colours.globalTags, 0x27);
         EXPECT_EQ(s.editor, "vim");
         EXPECT_EQ(s.viewer, "less -R");
         EXPECT_EQ(s.fileDisplay, kFileDisplayLongNames);
         EXPECT_EQ(s.sortMethod, kSortCriterionSize);
         EXPECT_TRUE(s.sortDescending);
         EXPECT_TRUE(s.smallFileWindowSelectable);
     }},
    {"ShortDateFormatAndShadedBar", RawRecord().SetWord(4, 25).SetWord(8, 2).Set(10, 176).bytes,
     [](const Settings& s) {
         EXPECT_EQ(s.dateFormat, 2);
         EXPECT_EQ(s.yearWidening, 0);
         EXPECT_EQ(s.scrollBarChars, kScrollBarCharsShaded);
         EXPECT_TRUE(s.logFilesInRoot);
         EXPECT_EQ(s.highlightBarRow, 0);
     }},
    {"WrongSignatureKeepsOnlyColoursAndSeparator", FullRecord().Set(1, 'Q').bytes,
     [](const Settings& s) {
         // The rest of the record is valid and far from the defaults, so the checks show that one
         // wrong signature byte discards it, apart from the separator and the colours.
         EXPECT_TRUE(s.fileFound);
         EXPECT_FALSE(s.signatureValid);
         ExpectBuiltInDefaults(s);
         EXPECT_TRUE(s.logFilesInRoot);
         EXPECT_FALSE(s.wholeNameTags);
         EXPECT_EQ(s.numberSeparator, '.');
         EXPECT_EQ(s.colours.normal, 0x21);
         EXPECT_EQ(s.colours.frames, 0x22);
         EXPECT_EQ(s.colours.tags, 0x26);
     }},
    {"SignatureStopsAtZeroByte", std::string("V\0P", 3),
     [](const Settings& s) { EXPECT_FALSE(s.signatureValid); }},
    {"SemicolonSeparatorBecomesComma", FullRecord().Set(35, ';').bytes,
     [](const Settings& s) { EXPECT_EQ(s.numberSeparator, ','); }},
    {"ZeroTagColoursGiveDefault", FullRecord().Set(38, 0).bytes,
     [](const Settings& s) {
         // Zero means the default for each of the two tag colours by itself: byte 38 falls back to
         // 0x1F while byte 39 keeps 0x27.
         EXPECT_EQ(s.colours.tags, 0x1F);
         EXPECT_EQ(s.colours.globalTags, 0x27);
     }},
    {"BothTagColoursZero", FullRecord().Set(38, 0).Set(39, 0).Set(1, 'x').bytes,
     [](const Settings& s) {
         // The signature is broken here as well, which shows that the replacement of zero also
         // applies to colours taken from an unsigned record.
         EXPECT_EQ(s.colours.tags, 0x1F);
         EXPECT_EQ(s.colours.globalTags, 0x1F);
     }},
    {"MissingFile", std::nullopt,
     [](const Settings& s) {
         EXPECT_FALSE(s.fileFound);
         ExpectBuiltInDefaults(s);
         EXPECT_TRUE(s.logFilesInRoot);
         EXPECT_EQ(s.numberSeparator, ',');
         // With no file the colours are the built-in ones, unlike the empty file below, whose
         // missing colour bytes count as zeros.
         EXPECT_EQ(s.colours.frames, 0x1B);
         EXPECT_EQ(s.colours.normal, 0x1E);
         EXPECT_EQ(s.colours.global, 0x1A);
         EXPECT_EQ(s.colours.bar, 0x70);
         EXPECT_EQ(s.colours.inactive, 0x18);
         EXPECT_EQ(s.colours.tags, 0x1F);
         EXPECT_EQ(s.colours.globalTags, 0x1F);
     }},
    {"EmptyFile", std::string(),
     [](const Settings& s) {
         // An empty file still counts as found. It fails on the signature, so the general settings
         // are defaults, yet its colours are used.
         EXPECT_TRUE(s.fileFound);
         EXPECT_FALSE(s.signatureValid);
         ExpectBuiltInDefaults(s);
         EXPECT_EQ(s.numberSeparator, ',');
         EXPECT_EQ(s.colours.normal, 0);  // the file's colour bytes, missing ones zero
         EXPECT_EQ(s.colours.tags, 0x1F);
     }},
    {"ShortFileMissingBytesAreZero", RawRecord().SetWord(4, 50).Set(12, 1).bytes.substr(0, 20),
     [](const Settings& s) {
         EXPECT_TRUE(s.signatureValid);
         EXPECT_EQ(s.screenLines, 50);
         EXPECT_TRUE(s.twelveHourClock);
         // The file ends after byte 19 but its signature is valid, so the missing bytes are taken
         // as stored zeros. Hence date format 0 instead of the default 1, and an empty editor
         // instead of E.EXE.
         EXPECT_EQ(s.dateFormat, 0);
         EXPECT_EQ(s.editor, "");
         EXPECT_EQ(s.fileDisplay, kFileDisplayLongNames);
         EXPECT_EQ(s.numberSeparator, ',');
         EXPECT_EQ(s.colours.bar, 0);
     }},
    {"ZeroLinesGive25", RawRecord().bytes, [](const Settings& s) { EXPECT_EQ(s.screenLines, 25); }},
    {"NeighbouringFlagsOddOffsetsSet", AlternatingFlags(1).bytes,
     [](const Settings& s) { ExpectAlternatingFlags(s, 1); }},
    {"NeighbouringFlagsEvenOffsetsSet", AlternatingFlags(0).bytes,
     [](const Settings& s) { ExpectAlternatingFlags(s, 0); }},
    {"GarbageValuesFallBackToDefaults",
     RawRecord()
         .SetWord(4, 7)
         .SetWord(6, 9)
         .SetWord(8, 40)
         .Set(21, 200)
         .SetWord(271, 8)
         .SetWord(273, 77)
         .bytes,
     [](const Settings& s) {
         // The signature is good, so the values are judged one at a time: 7 lines, date format 40
         // and file display 8 lie outside their choices and are replaced by the defaults.
         EXPECT_EQ(s.screenLines, 25);
         EXPECT_EQ(s.logMethod, kLogRootOnly);
         EXPECT_EQ(s.dateFormat, 1);
         EXPECT_EQ(s.yearWidening, 0);
         EXPECT_EQ(s.pruneConfirmation, kPruneConfirmWord);
         EXPECT_EQ(s.fileDisplay, 3);
         EXPECT_EQ(s.sortMethod, kSortCriterionName);
     }},
};

// The generator names the tests after the cases instead of numbering them, so a failure points
// straight to its entry in the table.
INSTANTIATE_TEST_SUITE_P(Records, LoadSettingsTest, ::testing::ValuesIn(kLoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoadSettingsTest, FileOnPathIsFoundWhenTheConfigurationDirectoryHasNone) {
    // The second file is added without removing this one, so the change from 60 to 34 lines proves
    // the order of the search and not just that both places are looked at.
    drives_.MakeFile('C', "path/VORPAK.INI", RawRecord().SetWord(4, 60).bytes);
    LoadSettings();
    EXPECT_EQ(gSettings.screenLines, 60);
    // The configuration directory comes first.
    drives_.MakeFile('C', "home/VORPAK.INI", RawRecord().SetWord(4, 34).bytes);
    LoadSettings();
    EXPECT_EQ(gSettings.screenLines, 34);
}

TEST_F(LoadSettingsTest, CurrentDirectoryIsNotSearched) {
    const auto old = std::filesystem::current_path();
    drives_.MakeFile('C', "cwd/VORPAK.INI", RawRecord().SetWord(4, 60).bytes);
    // The working directory belongs to the whole process. It is put back right after loading and
    // before the check, so later tests start from the old one whatever the result.
    std::filesystem::current_path(drives_.Host('C', "cwd"));
    LoadSettings();
    std::filesystem::current_path(old);
    EXPECT_FALSE(gSettings.fileFound);
}

// Loading also hands the colours on to gColours. Two slots have no byte of their own: the
// hot-letter colour follows the normal colour and the clock colour follows the frames.
TEST_F(LoadSettingsTest, SetsTheColourSlots) {
    drives_.MakeFile('C', "home/VORPAK.INI", FullRecord().Set(38, 0).bytes);
    LoadSettings();
    EXPECT_EQ(gColours.normalColour, 0x21);
    EXPECT_EQ(gColours.framesColour, 0x22);
    EXPECT_EQ(gColours.barColour, 0x23);
    EXPECT_EQ(gColours.globalColour, 0x24);
    EXPECT_EQ(gColours.inactiveColour, 0x25);
    EXPECT_EQ(gColours.tagsColour, 0x1F);
    EXPECT_EQ(gColours.globalTagsColour, 0x27);
    EXPECT_TRUE(gColours.wholeNameTags);
    EXPECT_EQ(gColours.hotColour, 0x21);
    EXPECT_EQ(gColours.clockColour, 0x22);

    // Loading again without a file must replace the slots set before, the derived hot-letter and
    // clock colours included.
    std::filesystem::remove(drives_.Host('C', "home/VORPAK.INI"));
    LoadSettings();
    EXPECT_EQ(gColours.normalColour, 0x1E);
    EXPECT_EQ(gColours.framesColour, 0x1B);
    EXPECT_EQ(gColours.tagsColour, 0x1F);
    EXPECT_FALSE(gColours.wholeNameTags);
    EXPECT_EQ(gColours.hotColour, 0x1E);
    EXPECT_EQ(gColours.clockColour, 0x1B);
    // gColours is global and has just been changed, so it is put back for the tests that follow.
    ResetColourScheme();
}

// ---- The configuration program's reader and writer ---------------------------------------

TEST_F(LoadSettingsTest, ConfigReaderDefaultsAndRepairs) {
    // Without a file the reader returns the default record byte for byte, so the checks after the
    // comparison pin down the defaults themselves.
    SettingsRecord none = ReadConfigRecord();
    EXPECT_EQ(RecordToBytes(none), RecordToBytes(DefaultSettingsRecord()));
    EXPECT_EQ(+none.screenLines, 25);
    EXPECT_EQ(+none.dateFormat, kDateFormatMonthDayYear);
    EXPECT_EQ(none.briefExecuteHeadings, 1);
    EXPECT_EQ(none.scrollBarChar, 0xB0);
    EXPECT_EQ(none.numberSeparator, ',');
    EXPECT_EQ(+none.fileDisplay, 3);
    EXPECT_EQ(ProgramFieldText(none.editor), "E.EXE");
    EXPECT_EQ(ProgramFieldText(none.viewer), "");
    EXPECT_EQ(none.framesColour, 0x1B);
    EXPECT_EQ(none.tagsColour, 0x1F);

    // In a signed record just the unusable bytes are repaired: the semicolon becomes a comma and
    // the zero tag colour 0x1F, while the other values stay.
    drives_.MakeFile('C', "home/VORPAK.INI", FullRecord().Set(35, ';').Set(38, 0).bytes);
    SettingsRecord valid = ReadConfigRecord();
    EXPECT_EQ(valid.numberSeparator, ',');
    EXPECT_EQ(valid.tagsColour, 0x1F);
    EXPECT_EQ(valid.globalTagsColour, 0x27);
    EXPECT_EQ(+valid.screenLines, 43);
    EXPECT_EQ(ProgramFieldText(valid.editor), "vim");

    drives_.MakeFile('C', "home/VORPAK.INI", FullRecord().Set(0, 'X').bytes);
    SettingsRecord wrong = ReadConfigRecord();
    // After a wrong signature the seven colours are taken over and the rest is default. The
    // separator is default too: the file has '.', but a comma is expected here, whereas
    // LoadSettings keeps the '.' in the same situation.
    SettingsRecord expected = DefaultSettingsRecord();
    expected.normalColour = 0x21;
    expected.framesColour = 0x22;
    expected.barColour = 0x23;
    expected.globalColour = 0x24;
    expected.inactiveColour = 0x25;
    expected.tagsColour = 0x26;
    expected.globalTagsColour = 0x27;
    EXPECT_EQ(RecordToBytes(wrong), RecordToBytes(expected));
}

// Saving the configuration program's defaults unchanged changes nothing in the file manager.
TEST(ConfigRecordFromFile, DefaultsAreTheFileManagersBuiltInValues) {
    const std::string saved = RecordToBytes(DefaultSettingsRecord());
    // The pointer tells a present file from a missing one: nullptr stands for no file.
    Settings fromSaved = SettingsFromFile(&saved);
    const Settings builtIn = SettingsFromFile(nullptr);
    EXPECT_TRUE(fromSaved.signatureValid);
    // These two fields differ by nature, since one side had a signed file and the other had none.
    // Copying them lets the comparison cover the remaining fields.
    fromSaved.fileFound = builtIn.fileFound;
    fromSaved.signatureValid = builtIn.signatureValid;
    EXPECT_TRUE(fromSaved == builtIn);
    EXPECT_EQ(builtIn.dateFormat, kDateFormatMonthDayYear);
    EXPECT_EQ(fromSaved.dateFormat, kDateFormatMonthDayYear);
    EXPECT_TRUE(fromSaved.briefExecuteHeadings);
}

TEST_F(LoadSettingsTest, EveryFieldDistinctSurvivesTheRoundTrip) {
    // Each field a value no neighbour has, the unused bytes included; choices inside range.
    RawRecord raw;
    raw.SetWord(2, kSettingsFormatNumber).SetWord(4, 34).SetWord(6, kLogTreeOnly);
    raw.SetWord(8, 5).Set(10, kScrollBarLine);
    // The byte at each offset holds the offset itself, so a field read from the wrong place gives
    // the number of that place. Byte 21 is then replaced because it must be a known choice.
    for (size_t offset = 11; offset <= 31; ++offset) raw.Set(offset, static_cast<uint8_t>(offset));
    raw.Set(21, kPruneConfirmY);
    // Gives 0x50 at offset 32 up to 0x58 at 40. The separator at 35 is overwritten next, as it is
    // no colour.
    for (size_t offset = 32; offset <= 40; ++offset)
        raw.Set(offset, static_cast<uint8_t>(0x30 + offset));
    raw.Set(35, '.');
    for (size_t offset = 41; offset <= 118; ++offset) raw.Set(offset, static_cast<uint8_t>(offset));
    raw.SetText(119, "editor -x").SetText(183, "viewer -y");
    // The cast wraps from 256 on: offset 255 holds 255, 256 holds 0 and 270 holds 14.
    for (size_t offset = 247; offset <= 270; ++offset)
        raw.Set(offset, static_cast<uint8_t>(offset));
    // 0x0113 fills both halves of the sortDescending word, so losing its high byte on the way
    // would show up.
    raw.SetWord(271, 2).SetWord(273, kSortCriterionSize).SetWord(275, 0x0113).Set(277, 0x77);
    drives_.MakeFile('C', "home/VORPAK.INI", raw.bytes);

    const SettingsRecord record = ReadConfigRecord();
    EXPECT_EQ(+record.screenLines, 34);
    EXPECT_EQ(+record.logMethod, kLogTreeOnly);
    EXPECT_EQ(+record.dateFormat, 5);
    EXPECT_EQ(record.scrollBarChar, kScrollBarLine);
    // The record keeps flag bytes as they were read, here 11, and does not reduce them to 1.
    // Otherwise the file written back could not equal the original.
    EXPECT_EQ(record.printHeaders, 11);
    EXPECT_EQ(record.twelveHourClock, 12);
    EXPECT_EQ(record.noLogFilesInRoot, 13);
    EXPECT_EQ(record.spaceInvertsTag, 15);
    EXPECT_EQ(record.confirmQuit, 17);
    EXPECT_EQ(record.fixedHighlightBar, 20);
    EXPECT_EQ(record.pruneConfirmation, kPruneConfirmY);
    EXPECT_EQ(record.filespecDatesInclusive, 22);
    EXPECT_EQ(record.atOmitsFromHistory, 26);
    EXPECT_EQ(record.normalColour, 0x50);
    EXPECT_EQ(record.framesColour, 0x51);
    EXPECT_EQ(record.barColour, 0x52);
    EXPECT_EQ(record.numberSeparator, '.');
    EXPECT_EQ(record.globalColour, 0x54);
    EXPECT_EQ(record.inactiveColour, 0x55);
    EXPECT_EQ(record.tagsColour, 0x56);
    EXPECT_EQ(record.globalTagsColour, 0x57);
    EXPECT_EQ(record.wholeNameTags, 0x58);
    EXPECT_EQ(ProgramFieldText(record.editor), "editor -x");
    EXPECT_EQ(ProgramFieldText(record.viewer), "viewer -y");
    EXPECT_EQ(+record.fileDisplay, 2);
    EXPECT_EQ(+record.sortMethod, kSortCriterionSize);
    EXPECT_EQ(+record.sortDescending, 0x0113);
    EXPECT_EQ(record.smallFileWindowSelectable, 0x77);
    ASSERT_EQ(WriteConfigRecord(record), kNoError);
    // Compares the whole file, so bytes that belong to no checked field must survive reading and
    // writing as well.
    EXPECT_EQ(drives_.ReadFile('C', "home/VORPAK.INI"), raw.bytes);

    // The same file seen by the file manager: a nonzero flag of whatever value counts as on, so
    // byte 20 fixes the bar and byte 13 turns logFilesInRoot off.
    LoadSettings();
    EXPECT_EQ(gSettings.screenLines, 34);
    EXPECT_EQ(gSettings.logMethod, kLogTreeOnly);
    EXPECT_EQ(gSettings.dateFormat, 5);
    EXPECT_EQ(gSettings.pruneConfirmation, kPruneConfirmY);
    EXPECT_EQ(gSettings.highlightBarRow, kFixedHighlightBarRow);
    EXPECT_EQ(gSettings.fileDisplay, 2);
    EXPECT_EQ(gSettings.sortMethod, kSortCriterionSize);
    EXPECT_TRUE(gSettings.sortDescending);
    EXPECT_FALSE(gSettings.logFilesInRoot);
    EXPECT_EQ(gSettings.colours.normal, 0x50);
    EXPECT_EQ(gSettings.colours.frames, 0x51);
    EXPECT_EQ(gSettings.colours.bar, 0x52);
    EXPECT_EQ(gSettings.colours.global, 0x54);
    EXPECT_EQ(gSettings.colours.inactive, 0x55);
    EXPECT_EQ(gSettings.colours.tags, 0x56);
    EXPECT_EQ(gSettings.colours.globalTags, 0x57);
    EXPECT_EQ(gSettings.numberSeparator, '.');
    EXPECT_EQ(gSettings.editor, "editor -x");
    EXPECT_EQ(gSettings.viewer, "viewer -y");
    ResetColourScheme();
}

// Behind a valid signature stand 0xEE bytes up to a length of 400, more than a record holds. The
// two-byte choices therefore read 0xEEEE, outside their ranges.
TEST(ConfigRecordFromFile, GarbageGivesValuesInsideTheirChoices) {
    std::string garbage(400, '\xEE');
    garbage.replace(0, 2, "VP");
    const SettingsRecord r = ConfigRecordFromFile(&garbage);
    EXPECT_EQ(+r.screenLines, 25);
    EXPECT_EQ(+r.logMethod, kLogRootOnly);
    EXPECT_EQ(+r.dateFormat, kDateFormatMonthDayYear);
    // An unknown bar character becomes the line, not the shaded 0xB0 that the default record has.
    EXPECT_EQ(r.scrollBarChar, kScrollBarLine);
    EXPECT_EQ(r.numberSeparator, ',');
    EXPECT_EQ(r.pruneConfirmation, kPruneConfirmWord);
    EXPECT_EQ(+r.fileDisplay, 3);
    EXPECT_EQ(+r.sortMethod, kSortCriterionName);
    EXPECT_EQ(ProgramFieldText(r.editor), std::string(63, '\xEE'));  // kept, but terminated
    EXPECT_EQ(r.normalColour, 0xEE);                                 // colours as they are
}

TEST_F(LoadSettingsTest, WriterSavesIntoTheConfigurationDirectory) {
    // The record is found on PATH but must be saved in the configuration directory, so reading and
    // writing use different places here.
    drives_.MakeFile('C', "path/VORPAK.INI", FullRecord().bytes);
    SettingsRecord record = ReadConfigRecord();  // found on PATH
    // The signature and the format number are spoiled on purpose. The expected file has "VP" and 6
    // again, so the writer sets both itself and does not rely on its caller.
    record.signature[0] = 0;
    record.formatNumber = 1;
    record.screenLines = 60;
    ASSERT_EQ(WriteConfigRecord(record), kNoError);

    EXPECT_EQ(ConfigRecordPath(), drives_.Host('C', "home/VORPAK.INI"));
    std::string expected = FullRecord().SetWord(4, 60).bytes;
    EXPECT_EQ(drives_.ReadFile('C', "home/VORPAK.INI"), expected);
    // The file the record was read from must stay as it was. Later loads use the new one because
    // the configuration directory is searched first.
    EXPECT_EQ(drives_.ReadFile('C', "path/VORPAK.INI"), FullRecord().bytes);
    // Written again over the old file: nothing else is left in the directory.
    ASSERT_EQ(WriteConfigRecord(record), kNoError);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(drives_.Host('C', "home")))
        names.push_back(entry.path().filename().string());
    // The writer works through a temporary name beside the target, so a leftover from either save
    // would appear as a second entry.
    EXPECT_EQ(names, std::vector<std::string>{"VORPAK.INI"});
    LoadSettings();
    EXPECT_EQ(gSettings.screenLines, 60);
}

TEST_F(LoadSettingsTest, WriterNeverFollowsALinkAtItsTemporaryName) {
    drives_.MakeFile('C', "victim", "precious");
    // The symbolic link needs an existing directory, and no MakeFile call has put anything into
    // "home" in this test.
    drives_.MakeDir('C', "home");
    // Must spell the temporary name just as the writer does, or the link would lie where nothing
    // is written and the test would prove nothing. The writer runs in this same process, so
    // getpid() gives the number it uses.
    const std::string temporary =
        drives_.Host('C', "home/VORPAK.INI") + ".new-" + std::to_string(getpid());
    ASSERT_EQ(symlink(drives_.Host('C', "victim").c_str(), temporary.c_str()), 0);
    ASSERT_EQ(WriteConfigRecord(DefaultSettingsRecord()), kNoError);
    // Had the writer opened the link and written through it, the record would have replaced this
    // text. The save must also still succeed and leave a complete file under the real name.
    EXPECT_EQ(drives_.ReadFile('C', "victim"), "precious");
    EXPECT_EQ(drives_.ReadFile('C', "home/VORPAK.INI"), RecordToBytes(DefaultSettingsRecord()));
}

}  // namespace
