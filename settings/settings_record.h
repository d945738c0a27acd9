#pragma once
// VORPAK.INI: one fixed 278-byte record (packed, little-endian, 16-bit fields unsigned). The
// configuration program writes it; the file manager reads it at start-up and after a saving
// run of the configuration program; the compare program reads its first 38 bytes.
//
// Two views of it live here:
//   SettingsRecord - the bytes of the file with named fields (vpk_cfg edits it directly);
//   Settings       - the typed values the file manager uses, filled by LoadSettings().

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/log_method.h"
#include "core/sort_criterion.h"
#include "platform/errors.h"
#include "settings/colour_scheme.h"

constexpr std::string_view kSettingsFileName = "VORPAK.INI";
constexpr size_t kSettingsRecordSize = 278;
constexpr uint16_t kSettingsFormatNumber = 6;
constexpr size_t kSettingsProgramFieldSize = 64;  // editor and viewer, zero-terminated
constexpr size_t kSettingsProgramMaxTyped = 50;   // the configuration program's edit box

// Screen lines.
constexpr uint16_t kScreenLineCounts[] = {25, 34, 43, 50, 60};
constexpr uint16_t kDefaultScreenLines = 25;

// Disk logging method (offset 6): kLogRootOnly, kLogTreeOnly or kLogFullDisk.
constexpr uint16_t kSettingsLogMethodCount = kLogFullDisk + 1;

// Date format (offset 8): 0 dd-mm-yy, 1 mm-dd-yy, 2 yy-mm-dd, 3 dd-mm-yyyy, 4 mm-dd-yyyy,
// 5 yyyy-mm-dd. Formats above kDateFormatLastShortYear show four-digit years.
constexpr uint16_t kDateFormatCount = 6;
constexpr uint16_t kDateFormatMonthDayYear = 1;
constexpr uint16_t kDateFormatLastShortYear = 2;
constexpr int kFourDigitYearWidening = 2;  // extra characters of a date field with yyyy

// Scroll-bar track characters (offset 10), code page 437.
constexpr uint8_t kScrollBarShaded = 0xB0;  // 176, light shade
constexpr uint8_t kScrollBarLine = 0xB3;    // 179, single vertical line
// Track, top, middle, bottom marks as the screen layer uses them.
constexpr std::array<uint8_t, 4> kScrollBarCharsShaded = {0xB0, 0xB2, 0xB2, 0xB2};
constexpr std::array<uint8_t, 4> kScrollBarCharsLine = {0xB3, 0x12, 0x19, 0x18};

// Tree highlight-bar row when the bar is FIXED (offset 20 non-zero); SCROLLING gives 0.
constexpr int kFixedHighlightBarRow = 3;

// Prune confirmation (offset 21).
constexpr uint8_t kPruneConfirmWord = 0;  // type PRUNE
constexpr uint8_t kPruneConfirmName = 1;  // type the directory name
constexpr uint8_t kPruneConfirmY = 2;     // type Y
constexpr uint8_t kPruneConfirmCount = 3;

// File display (offset 271): 1-3 columns, 0 long names.
constexpr uint16_t kFileDisplayLongNames = 0;
constexpr uint16_t kFileDisplayMaxColumns = 3;

// Sort method (offset 273): kSortCriterionName to kSortCriterionUnsorted.
constexpr uint16_t kSortMethodCount = kSortCriterionUnsorted + 1;

// The colours a settings record holds when none were chosen: the colour scheme's defaults.
constexpr uint8_t kRecordDefaultFrames = kDefaultFramesColour;
constexpr uint8_t kRecordDefaultNormal = kDefaultNormalColour;
constexpr uint8_t kRecordDefaultGlobal = kDefaultGlobalColour;
constexpr uint8_t kRecordDefaultBar = kDefaultBarColour;
constexpr uint8_t kRecordDefaultInactive = kDefaultInactiveColour;
constexpr uint8_t kRecordDefaultTags = kDefaultTagsColour;

static_assert(std::endian::native == std::endian::little,
              "the settings record is read and written as it lies in memory");

// Packed: the 16-bit fields are unaligned, so take them by value (+record.screenLines), never
// by reference or pointer.
#pragma pack(push, 1)
struct SettingsRecord {
    char signature[2];                       // 0   "VP"
    uint16_t formatNumber;                   // 2   written as 6, ignored when read
    uint16_t screenLines;                    // 4   25, 34, 43, 50, 60
    uint16_t logMethod;                      // 6   kLogRootOnly..kLogFullDisk
    uint16_t dateFormat;                     // 8   0-5
    uint8_t scrollBarChar;                   // 10  kScrollBarShaded or kScrollBarLine
    uint8_t printHeaders;                    // 11
    uint8_t twelveHourClock;                 // 12
    uint8_t noLogFilesInRoot;                // 13  inverted: 0 means "Log files in Disk root" YES
    uint8_t enterInvokesView;                // 14
    uint8_t spaceInvertsTag;                 // 15
    uint8_t unused16;                        // 16
    uint8_t confirmQuit;                     // 17
    uint8_t dotMeansStarDot;                 // 18  treat "." as "*." in a filespec
    uint8_t linesBetweenNames;               // 19
    uint8_t fixedHighlightBar;               // 20
    uint8_t pruneConfirmation;               // 21  kPruneConfirmWord..kPruneConfirmY
    uint8_t filespecDatesInclusive;          // 22  "<" and ">" include the given date
    uint8_t skipAltCopySortByPath;           // 23
    uint8_t briefExecuteHeadings;            // 24
    uint8_t hideSystemHiddenDirs;            // 25
    uint8_t atOmitsFromHistory;              // 26  leading "@" keeps a command out of the history
    uint8_t unused27[5];                     // 27-31
    uint8_t normalColour;                    // 32
    uint8_t framesColour;                    // 33
    uint8_t barColour;                       // 34
    char numberSeparator;                    // 35  ',' or '.'
    uint8_t globalColour;                    // 36
    uint8_t inactiveColour;                  // 37
    uint8_t tagsColour;                      // 38  directory lists; 0 means the default
    uint8_t globalTagsColour;                // 39  global lists; 0 means the default
    uint8_t wholeNameTags;                   // 40
    uint8_t unused41[78];                    // 41-118
    char editor[kSettingsProgramFieldSize];  // 119 zero-terminated command
    char viewer[kSettingsProgramFieldSize];  // 183 zero-terminated; empty: built-in viewer
    uint8_t unused247[24];                   // 247-270
    uint16_t fileDisplay;                    // 271 1-3 columns, 0 long names
    uint16_t sortMethod;                     // 273 kSortCriterionName..Unsorted
    uint16_t sortDescending;                 // 275
    uint8_t smallFileWindowSelectable;       // 277
};
#pragma pack(pop)

static_assert(sizeof(SettingsRecord) == kSettingsRecordSize);
static_assert(offsetof(SettingsRecord, formatNumber) == 2);
static_assert(offsetof(SettingsRecord, screenLines) == 4);
static_assert(offsetof(SettingsRecord, logMethod) == 6);
static_assert(offsetof(SettingsRecord, dateFormat) == 8);
static_assert(offsetof(SettingsRecord, scrollBarChar) == 10);
static_assert(offsetof(SettingsRecord, printHeaders) == 11);
static_assert(offsetof(SettingsRecord, twelveHourClock) == 12);
static_assert(offsetof(SettingsRecord, noLogFilesInRoot) == 13);
static_assert(offsetof(SettingsRecord, enterInvokesView) == 14);
static_assert(offsetof(SettingsRecord, spaceInvertsTag) == 15);
static_assert(offsetof(SettingsRecord, confirmQuit) == 17);
static_assert(offsetof(SettingsRecord, dotMeansStarDot) == 18);
static_assert(offsetof(SettingsRecord, linesBetweenNames) == 19);
static_assert(offsetof(SettingsRecord, fixedHighlightBar) == 20);
static_assert(offsetof(SettingsRecord, pruneConfirmation) == 21);
static_assert(offsetof(SettingsRecord, filespecDatesInclusive) == 22);
static_assert(offsetof(SettingsRecord, skipAltCopySortByPath) == 23);
static_assert(offsetof(SettingsRecord, briefExecuteHeadings) == 24);
static_assert(offsetof(SettingsRecord, hideSystemHiddenDirs) == 25);
static_assert(offsetof(SettingsRecord, atOmitsFromHistory) == 26);
static_assert(offsetof(SettingsRecord, normalColour) == 32);
static_assert(offsetof(SettingsRecord, framesColour) == 33);
static_assert(offsetof(SettingsRecord, barColour) == 34);
static_assert(offsetof(SettingsRecord, numberSeparator) == 35);
static_assert(offsetof(SettingsRecord, globalColour) == 36);
static_assert(offsetof(SettingsRecord, inactiveColour) == 37);
static_assert(offsetof(SettingsRecord, tagsColour) == 38);
static_assert(offsetof(SettingsRecord, globalTagsColour) == 39);
static_assert(offsetof(SettingsRecord, wholeNameTags) == 40);
static_assert(offsetof(SettingsRecord, editor) == 119);
static_assert(offsetof(SettingsRecord, viewer) == 183);
static_assert(offsetof(SettingsRecord, fileDisplay) == 271);
static_assert(offsetof(SettingsRecord, sortMethod) == 273);
static_assert(offsetof(SettingsRecord, sortDescending) == 275);
static_assert(offsetof(SettingsRecord, smallFileWindowSelectable) == 277);

// ---- The record as bytes ----------------------------------------------------------------

// The record from the bytes of a file: a short file is padded with zero bytes, bytes past
// the record are ignored.
SettingsRecord RecordFromBytes(std::string_view bytes);
std::string RecordToBytes(const SettingsRecord& record);
bool HasValidSignature(const SettingsRecord& record);
// The text of a zero-terminated program field (at most the field's 64 bytes).
std::string ProgramFieldText(const char (&field)[kSettingsProgramFieldSize]);
// Stores text in a program field, zero-filled and always terminated (cut at 63 bytes).
void SetProgramField(char (&field)[kSettingsProgramFieldSize], std::string_view text);

// Finds VORPAK.INI with the program-file search (configuration directory first, never the
// current directory) and reads at most the record's 278 bytes of it. False when there is no
// file or it cannot be read.
bool ReadSettingsFile(std::string& bytes);

// ---- File manager -----------------------------------------------------------------------

struct SettingsColours {
    uint8_t frames = kRecordDefaultFrames;
    uint8_t normal = kRecordDefaultNormal;
    uint8_t global = kRecordDefaultGlobal;
    uint8_t bar = kRecordDefaultBar;
    uint8_t inactive = kRecordDefaultInactive;
    uint8_t tags = kRecordDefaultTags;        // directory, archive and autoview lists
    uint8_t globalTags = kRecordDefaultTags;  // branch, showall and global lists

    bool operator==(const SettingsColours&) const = default;
};

// The values the file manager works with. Their built-in values, which hold when no settings
// file is found, are those of DefaultSettingsRecord() - the one table of defaults, shared with
// the configuration program - as SettingsFromFile(nullptr) gives them; gSettings starts so.
struct Settings {
    bool fileFound = false;       // a settings file was found and read
    bool signatureValid = false;  // ... and it began with "VP"

    uint16_t screenLines = 0;  // before the /2../6 switches are applied
    uint16_t logMethod = 0;    // before /L1 /LT /LF
    uint16_t dateFormat = 0;
    int yearWidening = 0;  // kFourDigitYearWidening for the yyyy formats, else 0
    std::array<uint8_t, 4> scrollBarChars{};
    bool twelveHourClock = false;
    bool printHeaders = false;
    uint16_t fileDisplay = 0;
    uint16_t sortMethod = 0;
    bool sortDescending = false;
    bool smallFileWindowSelectable = false;
    int highlightBarRow = 0;  // kFixedHighlightBarRow when FIXED
    uint8_t pruneConfirmation = 0;
    bool briefExecuteHeadings = false;
    bool hideSystemHiddenDirs = false;
    bool wholeNameTags = false;
    char numberSeparator = 0;

    // The flags other parts read as they stand in the record.
    bool logFilesInRoot = false;  // "Log files in Disk root" (record byte 13 inverted)
    bool enterInvokesView = false;
    bool spaceInvertsTag = false;
    bool confirmQuit = false;
    bool dotMeansStarDot = false;
    bool linesBetweenNames = false;
    bool filespecDatesInclusive = false;
    bool skipAltCopySortByPath = false;
    bool atOmitsFromHistory = false;

    // From the file when it has a valid signature, else those of the default record. The
    // command-line /E and /V switches are start-up's to apply over these.
    std::string editor;
    std::string viewer;

    SettingsColours colours;  // taken from any file that could be read

    bool operator==(const Settings&) const = default;
};

extern Settings gSettings;
void ResetSettings();  // gSettings := the built-in values

// The file manager's reading of settings file bytes; `bytes` is null when no file was found.
// Pure: the tests and LoadSettings use it.
Settings SettingsFromFile(const std::string* bytes);

// Finds VORPAK.INI with the program-file search (configuration directory first, never the
// current directory), fills gSettings with SettingsFromFile and sets the colour slots of the
// colour scheme from gSettings.colours (hot-letter colour := Normal, clock colour := Frames).
// A missing, unreadable, short or garbage file never fails: it gives defaults.
void LoadSettings();

// ---- Configuration program --------------------------------------------------------------

// The defaults of both programs: the record the configuration program starts from when there
// is no usable file, and the values the file manager uses without one.
SettingsRecord DefaultSettingsRecord();
// The configuration program's reading of settings file bytes (null: no file). A valid record
// is taken with its separator forced to ',' unless it is ',' or '.', zero tag colours set to
// the default and values outside their choices set to their defaults; otherwise the defaults,
// keeping the colour bytes of a file that had a wrong signature.
SettingsRecord ConfigRecordFromFile(const std::string* bytes);
// Finds and reads VORPAK.INI (program-file search) into a record as above.
SettingsRecord ReadConfigRecord();
// The host path the configuration program saves to: the configuration directory's VORPAK.INI.
std::string ConfigRecordPath();
// Sets the signature and format number and writes the 278 bytes to ConfigRecordPath() by
// writing a new file and renaming it over the old one.
ErrorCode WriteConfigRecord(SettingsRecord record);
