/*
 * Sets a new last-write date and time, typed by the user, on one file or on the tagged files of
 * the current pane. AskDateTime turns the field's text into StampValues through ParseStampText,
 * PackStamp packs them into two 16-bit words, and SetDateTime writes these to the file before it
 * touches the entry's record. MaskLength, CurrentStampText and ParseStampText share one column
 * layout that follows the date format and the 12-hour clock setting, so a change to one needs the
 * same change in the others. Both commands ask once and use the same stamp for every retry.
 */
#include "manager/fileops/stamp_commands.h"

#include <algorithm>
#include <cctype>

#include "core/tree.h"
#include "manager/fileops/copy_engine.h"
#include "manager/fileops/path_fit.h"
#include "manager/fileops/progress_bar.h"
#include "manager/fileops/prompt_text.h"
#include "manager/fileops/replace_prompts.h"
#include "manager/filewin/file_window.h"
#include "screen/bar_texts.h"
#include "screen/date_text.h"
#include "screen/error_report.h"
#include "screen/history.h"
#include "screen/keyboard.h"
#include "screen/line_editor.h"
#include "screen/prompt.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"
#include "settings/settings_record.h"

namespace {

constexpr int kFirstFourDigitFormat = 3;
constexpr int kFieldColumn = 12;
constexpr int kErrorClearColumn = 20;
constexpr int kEnterColumn = 73;
constexpr int kOkColumn = 77;
constexpr int kOneToColumn = 8;
constexpr int kOneNameColumn = 12;
constexpr int kOneTabColumn = 27;
constexpr int kTaggedTabColumn = 28;
// Where the date begins in a file's information line.
constexpr size_t kInfoDateOffset = 17;
constexpr int kFirstYear = 1980;
constexpr int kLastYear = 2107;

bool FourDigitYears(int dateFormat) {
    return dateFormat >= kFirstFourDigitFormat;
}

// The field's width: the date, a blank, the time and with the 12-hour clock " am".
size_t MaskLength() {
    // Four-digit years make the date ten columns long instead of eight, so the field is 17 or 19
    // wide, and 20 or 22 with the 12-hour clock.
    return (FourDigitYears(gSettings.dateFormat) ? 11 : 9) + 8 +
           (gSettings.twelveHourClock ? 3 : 0);
}

// The number at `pos`: leading blanks skipped, digits up to anything else.
int NumberAt(std::string_view text, size_t pos) {
    while (pos < text.size() && text[pos] == ' ') ++pos;
    // Stays -1 when no digit is found, which tells an empty part from a typed 0.
    int value = -1;
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
        value = (value < 0 ? 0 : value * 10) + (text[pos] - '0');
        // Ends a long run of digits well before int could overflow; such a number counts as
        // missing.
        if (value > 9999) return -1;
        ++pos;
    }
    return value;
}

void DrawHint(int tabColumn, std::string_view tabWord) {
    const int row3 = gScreen.barRow3;
    WriteFrames(row3, 0, "Enter date and time");
    WriteHot(row3, tabColumn, "TAB");
    WriteFrames(row3, tabColumn + 4, tabWord);
    DrawHintLine(kHintHistory);
}

void RefuseDate(int tabColumn, std::string_view tabWord) {
    const int row3 = gScreen.barRow3;
    ClearBox(row3, kErrorClearColumn, row3, kScreenColumns - 1, gColours.framesColour);
    // The error is exactly as long as "Enter date and time" and so covers it; only the row from
    // column 20 on had to be cleared.
    WriteFrames(row3, 0, "Error: Invalid date");
    WriteHot(row3, kEnterColumn, kEnterPicture);
    WriteFrames(row3, kOkColumn, "ok");
    Beep();
    ReadKey(false, false);
    ClearBox(row3, 0, row3, kScreenColumns - 1, gColours.framesColour);
    DrawHint(tabColumn, tabWord);
}

std::string FittedToMask(std::string text) {
    text.resize(MaskLength(), ' ');
    return text;
}

}  // namespace

bool ParseStampText(std::string_view text, int dateFormat, bool twelveHour, StampValues& out) {
    std::string padded(text);
    // Padding keeps every fixed position inside the text, the last being the suffix at 20, so
    // short input reads as blanks.
    padded.resize(24, ' ');
    const bool four = FourDigitYears(dateFormat);
    int day = 0, month = 0, year = 0;
    switch (dateFormat) {
        case 0:
        case 3:
            day = NumberAt(padded, 0), month = NumberAt(padded, 3), year = NumberAt(padded, 6);
            break;
        case 1:
        case 4:
            month = NumberAt(padded, 0), day = NumberAt(padded, 3), year = NumberAt(padded, 6);
            break;
        case 2:
            year = NumberAt(padded, 0), month = NumberAt(padded, 3), day = NumberAt(padded, 6);
            break;
        default:
            year = NumberAt(padded, 0), month = NumberAt(padded, 5), day = NumberAt(padded, 8);
            break;
    }
    const size_t t = four ? 11 : 9;
    // A missing time part counts as 0, so a date alone means midnight. A missing day, month or
    // year stays negative and is refused below.
    int hours = std::max(NumberAt(padded, t), 0);
    const int minutes = std::max(NumberAt(padded, t + 3), 0);
    const int seconds = std::max(NumberAt(padded, t + 6), 0);
    if (twelveHour) {
        const char suffix = padded[t + 9];
        if (suffix == 'p' || suffix == 'P') {
            // 1 pm becomes 13 and 12 pm stays 12, while 12 am becomes 0. Anything but a p, a blank
            // included, is taken as am.
            if (hours < 12) hours += 12;
        } else if (hours == 12) {
            hours = 0;
        }
    }
    int years = -1;
    if (four) {
        if (year >= kFirstYear && year <= kLastYear) years = year - kFirstYear;
    } else if (year >= 0 && year <= 99) {
        // 80 gives 0 (1980), 99 gives 19, 0 gives 20 (2000) and 79 gives 99 (2079).
        years = year >= 80 ? year - 80 : year + 20;
    }
    if (years < 0 || day < 1 || day > 31 || month < 1 || month > 12 || hours > 23 || minutes > 59 ||
        seconds > 59)
        return false;
    // The only write to out, so a refused text leaves the caller's values alone. Halving drops an
    // odd second: 59 becomes 29 units, which is 58 seconds.
    out = StampValues{years, month, day, hours, minutes, seconds / 2};
    return true;
}

PackedDateTime PackStamp(const StampValues& v) {
    PackedDateTime stamp;
    // Day in bits 0-4, month in 5-8, years from bit 9: 15 March 2024 is 15 + 3 * 32 + 44 * 512 =
    // 0x586F. The fields are not masked, so the values must already be in range, as ParseStampText
    // leaves them.
    stamp.date = static_cast<uint16_t>(v.day | v.month << 5 | v.years << 9);
    stamp.time = static_cast<uint16_t>(v.twoSeconds | v.minutes << 5 | v.hours << 11);
    return stamp;
}

std::string CurrentStampText() {
    // ParseStampText looks for the p nine places after the start of the time. In "01:05:09pm" that
    // place holds the m, so without the inserted blank an afternoon time would be read as morning.
    std::string time = CurrentTimeText();
    // The clock writes "pm" right after the seconds with four-digit years; the field has a
    // blank there.
    if (gSettings.twelveHourClock && FourDigitYears(gSettings.dateFormat) && time.size() >= 3 &&
        time[time.size() - 3] != ' ')
        time.insert(time.size() - 2, " ");
    return CurrentDateText() + " " + time;
}

int AskDateTime(std::string_view ownText, int tabColumn, std::string_view tabWord,
                StampValues& out) {
    // Taken once, so the offered time stays the same however often the field is filled again.
    const std::string current = CurrentStampText();
    int previous = 0;
    for (;;) {
        // Each round starts the field afresh, with the file's own text right after Tab and with
        // the current time otherwise. An empty ownText makes Tab offer the current time again.
        std::string field =
            FittedToMask(!ownText.empty() && previous == kKeyTab ? std::string(ownText) : current);
        const int key =
            EditLine(gScreen.barRow2, kFieldColumn, field, 'x', kHistDateTime, kResultTrimmed);
        if (key == kKeyEsc) return 0;
        previous = key;
        if (key != kKeyEnter) continue;
        if (ParseStampText(field, gSettings.dateFormat, gSettings.twelveHourClock, out)) return 1;
        RefuseDate(tabColumn, tabWord);
        previous = 0;
    }
}

ErrorCode SetDateTime(size_t index, PackedDateTime stamp) {
    FileList& list = CurrentFileList();
    if (index >= list.entries.size()) return kErrInternal;
    FileEntry& entry = *list.entries[index];
    const std::string path = DirectoryWithSlash(entry.Owner()) + EntryName(entry);
    // The time is set on the file whatever its write bits say: only its owner may do it.
    if (ErrorCode rc = SetPathDateTime(path, stamp)) return rc;
    // What the file reports is what a new reading shows (a 31 February becomes 3 March).
    FileStatus status;
    if (QueryPathInfo(path, status) == kNoError) stamp = status.lastWrite;
    // The record keeps its date in another form than the file: FileDateText reads its year bits as
    // the last two digits of the year, not as years since 1980. The time needs no conversion.
    entry.date = RecordDateFromFileDate(stamp.date);
    entry.time = stamp.time;
    return kNoError;
}

int StampOne(size_t index) {
    FileList& list = CurrentFileList();
    if (index >= list.entries.size()) return 0;
    FileEntry& entry = *list.entries[index];
    const bool four = FourDigitYears(gSettings.dateFormat);
    ClearCommandArea();
    WriteFrames(gScreen.barRow1, 0, "STAMP file:");
    WriteFrames(gScreen.barRow2, kOneToColumn, "to:");
    DrawHint(kOneTabColumn, "Original");
    std::string shown, fullName;
    CutEntryName(shown, fullName, index, four ? 31 : 33);
    WriteHot(gScreen.barRow1, kOneNameColumn, shown);
    const std::string info = InformationLine(RecordStatus(entry));
    WriteHot(gScreen.barRow1, four ? 40 : 42, info);
    // An information line too short to hold a date leaves this empty, and Tab then offers the
    // current time.
    const std::string own = info.size() > kInfoDateOffset ? info.substr(kInfoDateOffset) : "";
    StampValues values;
    if (!AskDateTime(own, kOneTabColumn, "Original", values)) return 0;
    const PackedDateTime stamp = PackStamp(values);
    for (;;) {
        // Retry repeats the write with the stamp already typed; any other answer ends the command
        // and goes to the caller.
        const ErrorCode rc = SetDateTime(index, stamp);
        if (rc == kNoError) return 0;
        const int answer = ReportError(EntryDrive(entry), rc);
        if (answer != kAnswerRetry) return answer;
    }
}

void StampTagged(int& r, int& c) {
    const int pane = gPanes.current;
    PaneState& ps = gPanes.pane[pane];
    ClearCommandArea();
    WriteFrames(gScreen.barRow1, 0, "STAMP all tagged files to:");
    DrawHint(kTaggedTabColumn, "Current");
    StampValues values;
    if (!AskDateTime("", kTaggedTabColumn, "Current", values)) return;
    const PackedDateTime stamp = PackStamp(values);

    // Starts from the first entry, so the moves below only go forward through the list.
    BigNav(kKeyHome, r, c);
    SetBusy(true);
    ProgressBar(ProgressKind::kStart, ps.fileList.tag[pane].count);
    auto& entries = ps.fileList.entries;
    bool cancelled = false;
    // Esc is polled before each entry, tagged or not; the files stamped so far keep their new
    // time.
    for (size_t i = 0; i < entries.size() && !cancelled && PollKey() != kKeyEsc; ++i) {
        FileEntry& entry = *entries[i];
        if (!(entry.flags[pane] & kTagMask) || !(entry.flags[pane] & kMatchBit)) continue;
        MoveCursorTo(r, c, static_cast<int>(i), ps.cursor);
        for (;;) {
            const ErrorCode rc = SetDateTime(i, stamp);
            if (rc == kNoError) {
                // Cleared only after success, so a file that failed or was not reached keeps the
                // bit if it had it.
                entry.flags[pane] &= static_cast<uint8_t>(~kSecondTagBit);
                DrawFilePage(r, c, static_cast<int>(i));
                break;
            }
            const int answer = ReportError(EntryDrive(entry), rc);
            SetBusy(true);
            ProgressBar(ProgressKind::kRedraw);
            if (answer == kAnswerCancel) cancelled = true;
            if (answer != kAnswerRetry) break;
        }
        // A failed file advances the bar as well, because the loop is finished with it too.
        ProgressBar(ProgressKind::kAdvance, 1);
    }
    SetBusy(false);
}
