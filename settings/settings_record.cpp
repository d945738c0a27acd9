/*
 * Converts the settings file between raw bytes, the fixed-layout SettingsRecord and the checked
 * Settings. The file manager goes through SettingsFromFile, and the configuration program through
 * ConfigRecordFromFile, which keeps the record form so that it can be edited and written back.
 * Both start from DefaultSettingsRecord and tell three cases apart: no file, a file without the
 * signature, which gives little more than its colours, and a signed file, whose fields are checked
 * one by one.
 */
#include "settings/settings_record.h"

#include <algorithm>
#include <cstring>

#include "platform/file.h"
#include "platform/fs.h"

// Built from the default record alone, so the settings are usable before any file has been read.
Settings gSettings = SettingsFromFile(nullptr);

void ResetSettings() {
    gSettings = SettingsFromFile(nullptr);
}

// Accepts any length: a short file leaves the remaining fields zero, and bytes beyond the record
// are ignored. Callers have to treat zero as a possible value of every field.
SettingsRecord RecordFromBytes(std::string_view bytes) {
    SettingsRecord record;
    std::memset(&record, 0, sizeof record);
    // The test for empty matters because an empty view may hold a null pointer, which memcpy must
    // not get even for zero bytes; DefaultSettingsRecord passes just such a view.
    if (!bytes.empty()) std::memcpy(&record, bytes.data(), std::min(bytes.size(), sizeof record));
    return record;
}

// The file is the struct's memory image, so moving, resizing or inserting a field in
// SettingsRecord changes the file format.
std::string RecordToBytes(const SettingsRecord& record) {
    return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

// The comparison stops at a zero byte, so "V" followed by a zero is not a match either.
bool HasValidSignature(const SettingsRecord& record) {
    return record.signature[0] == 'V' && record.signature[1] == 'P';
}

std::string ProgramFieldText(const char (&field)[kSettingsProgramFieldSize]) {
    // The length is bounded by the field size, so a field filled to its last byte without a
    // terminating zero is still read correctly.
    return std::string(field, strnlen(field, kSettingsProgramFieldSize));
}

// Longer text is cut to leave at least one zero at the end; clearing first also removes the tail
// of a longer previous value.
void SetProgramField(char (&field)[kSettingsProgramFieldSize], std::string_view text) {
    std::memset(field, 0, kSettingsProgramFieldSize);
    std::memcpy(field, text.data(), std::min(text.size(), kSettingsProgramFieldSize - 1));
}

namespace {

bool IsScreenLineCount(uint16_t lines) {
    return std::find(std::begin(kScreenLineCounts), std::end(kScreenLineCounts), lines) !=
           std::end(kScreenLineCounts);
}

// Everything but a full stop becomes a comma, including the zero left by a file that ends too
// early.
char ValidSeparator(char separator) {
    return separator == '.' ? '.' : ',';
}

uint8_t TagColourOrDefault(uint8_t colour) {
    return colour != 0 ? colour : kRecordDefaultTags;
}

// Only the two tag colours treat zero as unset. The other five are taken as stored, where zero is
// a real attribute.
SettingsColours ColoursFromRecord(const SettingsRecord& record) {
    SettingsColours colours;
    colours.normal = record.normalColour;
    colours.frames = record.framesColour;
    colours.bar = record.barColour;
    colours.global = record.globalColour;
    colours.inactive = record.inactiveColour;
    colours.tags = TagColourOrDefault(record.tagsColour);
    colours.globalTags = TagColourOrDefault(record.globalTagsColour);
    return colours;
}

// Values outside their choices come from a damaged or foreign file; they would index past
// the tables that show them, so they fall back to a default.
template <typename T>
T InRangeOr(T value, T count, T fallback) {
    // The count is exclusive and there is no lower check, which is enough for the unsigned types
    // used here. For fileDisplay the callers pass the maximum plus one, because the maximum itself
    // is a valid choice.
    return value < count ? value : fallback;
}

// The fields a record with a valid signature gives the file manager.
void ApplyRecord(const SettingsRecord& record, Settings& settings) {
    const SettingsRecord defaults = DefaultSettingsRecord();
    settings.screenLines =
        IsScreenLineCount(record.screenLines) ? record.screenLines : kDefaultScreenLines;
    settings.logMethod =
        InRangeOr<uint16_t>(record.logMethod, kSettingsLogMethodCount, defaults.logMethod);
    settings.dateFormat =
        InRangeOr<uint16_t>(record.dateFormat, kDateFormatCount, defaults.dateFormat);
    // Uses the format just checked, not the record's raw value, so it must stay after the
    // assignment above.
    settings.yearWidening =
        settings.dateFormat > kDateFormatLastShortYear ? kFourDigitYearWidening : 0;
    settings.scrollBarChars =
        record.scrollBarChar == kScrollBarShaded ? kScrollBarCharsShaded : kScrollBarCharsLine;
    settings.twelveHourClock = record.twelveHourClock != 0;
    settings.printHeaders = record.printHeaders != 0;
    settings.fileDisplay =
        InRangeOr<uint16_t>(record.fileDisplay, kFileDisplayMaxColumns + 1, defaults.fileDisplay);
    settings.sortMethod =
        InRangeOr<uint16_t>(record.sortMethod, kSortMethodCount, defaults.sortMethod);
    settings.sortDescending = record.sortDescending != 0;
    settings.smallFileWindowSelectable = record.smallFileWindowSelectable != 0;
    settings.highlightBarRow = record.fixedHighlightBar != 0 ? kFixedHighlightBarRow : 0;
    settings.pruneConfirmation = InRangeOr<uint8_t>(record.pruneConfirmation, kPruneConfirmCount,
                                                    defaults.pruneConfirmation);
    settings.briefExecuteHeadings = record.briefExecuteHeadings != 0;
    settings.hideSystemHiddenDirs = record.hideSystemHiddenDirs != 0;
    settings.wholeNameTags = record.wholeNameTags != 0;

    // Stored in the opposite sense: a zero byte, as in the default record, means that files in the
    // root are logged.
    settings.logFilesInRoot = record.noLogFilesInRoot == 0;
    settings.enterInvokesView = record.enterInvokesView != 0;
    settings.spaceInvertsTag = record.spaceInvertsTag != 0;
    settings.confirmQuit = record.confirmQuit != 0;
    settings.dotMeansStarDot = record.dotMeansStarDot != 0;
    settings.linesBetweenNames = record.linesBetweenNames != 0;
    settings.filespecDatesInclusive = record.filespecDatesInclusive != 0;
    settings.skipAltCopySortByPath = record.skipAltCopySortByPath != 0;
    settings.atOmitsFromHistory = record.atOmitsFromHistory != 0;

    settings.editor = ProgramFieldText(record.editor);
    settings.viewer = ProgramFieldText(record.viewer);
}

}  // namespace

Settings SettingsFromFile(const std::string* bytes) {
    // The built-in values are those of the default record, as the configuration program
    // shows them before anything was saved: one table for both programs.
    Settings settings;
    const SettingsRecord defaults = DefaultSettingsRecord();
    // Applied first so that a file without a valid signature keeps these values for everything
    // except the separator and the colours.
    ApplyRecord(defaults, settings);
    settings.numberSeparator = ValidSeparator(defaults.numberSeparator);
    settings.colours = ColoursFromRecord(defaults);
    // A null pointer means no file. A file of zero bytes is passed as an empty string and goes on:
    // it counts as found, with an invalid signature.
    if (bytes == nullptr) return settings;

    const SettingsRecord record = RecordFromBytes(*bytes);
    settings.fileFound = true;
    settings.signatureValid = HasValidSignature(record);
    if (settings.signatureValid) ApplyRecord(record, settings);
    // Whatever the signature, a file that could be read gives the colours and the separator.
    settings.numberSeparator = ValidSeparator(record.numberSeparator);
    settings.colours = ColoursFromRecord(record);
    return settings;
}

// ---- Configuration program --------------------------------------------------------------

SettingsRecord DefaultSettingsRecord() {
    // Fields not set below keep zero as their default: the viewer is empty, the clock is not
    // twelve-hour and quitting is not confirmed.
    SettingsRecord record = RecordFromBytes({});
    record.signature[0] = 'V';
    record.signature[1] = 'P';
    record.formatNumber = kSettingsFormatNumber;
    record.screenLines = kDefaultScreenLines;
    record.logMethod = kLogRootOnly;
    record.dateFormat = kDateFormatMonthDayYear;
    record.scrollBarChar = kScrollBarShaded;
    record.normalColour = kRecordDefaultNormal;
    record.framesColour = kRecordDefaultFrames;
    record.barColour = kRecordDefaultBar;
    record.numberSeparator = ',';
    record.globalColour = kRecordDefaultGlobal;
    record.inactiveColour = kRecordDefaultInactive;
    record.tagsColour = kRecordDefaultTags;
    record.globalTagsColour = kRecordDefaultTags;
    SetProgramField(record.editor, "E.EXE");
    record.briefExecuteHeadings = 1;
    record.fileDisplay = kFileDisplayMaxColumns;
    record.sortMethod = kSortCriterionName;
    return record;
}

SettingsRecord ConfigRecordFromFile(const std::string* bytes) {
    SettingsRecord defaults = DefaultSettingsRecord();
    if (bytes == nullptr) return defaults;

    SettingsRecord record = RecordFromBytes(*bytes);
    // Without the signature only the seven colours are carried over into the default record. The
    // separator stays a comma here, while SettingsFromFile takes it from the file.
    if (!HasValidSignature(record)) {
        defaults.normalColour = record.normalColour;
        defaults.framesColour = record.framesColour;
        defaults.barColour = record.barColour;
        defaults.globalColour = record.globalColour;
        defaults.inactiveColour = record.inactiveColour;
        defaults.tagsColour = TagColourOrDefault(record.tagsColour);
        defaults.globalTagsColour = TagColourOrDefault(record.globalTagsColour);
        return defaults;
    }
    // A signed record is repaired in place, so fields not named here, such as the on/off flags,
    // keep their stored bytes and survive being written back.
    record.numberSeparator = ValidSeparator(record.numberSeparator);
    record.tagsColour = TagColourOrDefault(record.tagsColour);
    record.globalTagsColour = TagColourOrDefault(record.globalTagsColour);
    if (!IsScreenLineCount(record.screenLines)) record.screenLines = kDefaultScreenLines;
    record.logMethod =
        InRangeOr<uint16_t>(record.logMethod, kSettingsLogMethodCount, defaults.logMethod);
    record.dateFormat =
        InRangeOr<uint16_t>(record.dateFormat, kDateFormatCount, defaults.dateFormat);
    if (record.scrollBarChar != kScrollBarShaded) record.scrollBarChar = kScrollBarLine;
    record.pruneConfirmation = InRangeOr<uint8_t>(record.pruneConfirmation, kPruneConfirmCount,
                                                  defaults.pruneConfirmation);
    record.fileDisplay =
        InRangeOr<uint16_t>(record.fileDisplay, kFileDisplayMaxColumns + 1, defaults.fileDisplay);
    record.sortMethod =
        InRangeOr<uint16_t>(record.sortMethod, kSortMethodCount, defaults.sortMethod);
    // The edit box and the writer rely on the fields being terminated.
    record.editor[kSettingsProgramFieldSize - 1] = 0;
    record.viewer[kSettingsProgramFieldSize - 1] = 0;
    return record;
}

// Returns false when the file is not found, cannot be opened or fails while reading. In the last
// case bytes may hold a partly filled buffer, so callers use it only after true and otherwise fall
// back to the defaults.
bool ReadSettingsFile(std::string& bytes) {
    const std::string path = FindProgramFile(kSettingsFileName);
    if (path.empty()) return false;
    File file;
    if (file.Open(path, OpenMode::kRead) != kNoError) return false;
    // Only the record is read, however large the file is.
    bytes.assign(kSettingsRecordSize, '\0');
    size_t total = 0;
    // A read may deliver less than was asked for, so this goes on until the record is full. A read
    // of zero bytes is the end of a shorter file and must leave the loop, as total would no longer
    // grow.
    while (total < kSettingsRecordSize) {
        size_t done = 0;
        if (file.Read(bytes.data() + total, kSettingsRecordSize - total, done) != kNoError)
            return false;
        if (done == 0) break;
        total += done;
    }
    // Trims the buffer to what arrived: a 20-byte file gives 20 bytes, and RecordFromBytes
    // supplies zeros for the rest.
    bytes.resize(total);
    return true;
}

SettingsRecord ReadConfigRecord() {
    std::string bytes;
    if (!ReadSettingsFile(bytes)) return ConfigRecordFromFile(nullptr);
    return ConfigRecordFromFile(&bytes);
}

// Names the file to write. Reading finds its file through FindProgramFile instead, so do not
// assume that both use the same path.
std::string ConfigRecordPath() {
    return ConfigFilePath(kSettingsFileName);
}

// Takes a copy, so stamping the signature and format number leaves the caller's record unchanged.
// The stamp makes the next load accept the fields. Values are written unchecked; range checks
// happen on reading.
ErrorCode WriteConfigRecord(SettingsRecord record) {
    record.signature[0] = 'V';
    record.signature[1] = 'P';
    record.formatNumber = kSettingsFormatNumber;
    return WriteFileReplacing(ConfigRecordPath(), RecordToBytes(record));
}
