/*
 * Maps error codes to texts and asks the user how to go on. ReportError is the entry point: codes
 * listed in kDeviceCodes go to DeviceErrorBox, the others become a message on bar row 3 that waits
 * for Enter or Esc. Both ways return one of the kAnswer values. The modes in gErrors, set by the
 * running command, decide which choices are offered, so they must be in place before an error is
 * reported.
 */
#include "screen/error_report.h"

#include <cstdio>

#include "screen/bar_texts.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"

ErrorReportState gErrors;

// Field by field, because the atomic busy member makes the struct impossible to assign as a whole.
void ResetErrorReport() {
    gErrors.driveMode = false;
    gErrors.fileMode = false;
    gErrors.skipAll = false;
    gErrors.skippedCode = 0;
    gErrors.objectLine.clear();
    gErrors.busy = false;
}

namespace {

struct CodeText {
    ErrorCode code;
    std::string_view text;
};

constexpr CodeText kErrorTexts[] = {
    {kErrFileNotFound, "File Not Found"},
    {kErrPathNotFound, "Path Not Found"},
    {kErrAccessDenied, "Access Denied"},
    {kErrCurrentDirectory, "Directory in use"},
    {kErrSharingViolation, "Sharing Violation"},
    {kErrFileExists, "File exists"},
    {kErrDiskFull, "Disk Full"},
    {kErrInvalidName, "Invalid Name"},
    {kErrFilenameTooLong, "Bad Filename"},
    {kErrFileChanged, "File has changed since it was listed"},
    {kErrQdxOutOfMemory, "(QDX) Out of memory"},
    {kErrQdxFileNotFound, "(QDX) File not found"},
    {kErrQdxDifferent, "(QDX) Files are different"},
    {kErrQdxIdentical, "(QDX) Files are identical"},
    {kErrInsufficientSpace, "Insufficient disk space"},
    {kErrReadOnlySystemHidden, "File is read-only/system/hidden"},
    {kErrInternal, "Internal error - Sorry, I screwed up!"},
};

// An entry here supplies only the text; ReportError opens the box for a code only if kDeviceCodes
// lists it too.
constexpr CodeText kDeviceTexts[] = {
    {15, "Invalid drive"},
    {kErrNotSameDevice, "Not same device"},
    {kErrWriteProtect, "Write Protected"},
    {kErrBadUnit, "Bad unit"},
    {kErrNotReady, "Device not ready"},
    {kErrCrc, "CRC error"},
    {25, "Seek error"},
    {26, "Not a DOS disk"},
    {27, "Sector not found"},
    {kErrNetwork, "Network Error"},
    {kErrDeviceInUse, "Device in use"},
    {kErrPathNotFound, "Path not found"},
    {kErrAccessDenied, "Access Denied"},
};

// The codes ReadError hands to the box (3 and 5 have box texts only for direct calls).
constexpr ErrorCode kDeviceCodes[] = {15, 17, 19, 20, 21, 23, 25, 26, 27, 59, 99};

constexpr int kHintSkipPictureColumn = 59;
constexpr int kHintSkipColumn = 63;
constexpr int kHintOkPictureColumn = 61;
constexpr int kHintOkColumn = 65;
constexpr int kHintEscColumn = 69;
constexpr int kHintCancelColumn = 73;
// One column short of "Esc", so clearing up to here removes the message and the Enter hint but
// leaves "Esc cancel" standing.
constexpr int kMessageClearLastColumn = 68;

std::string_view FindText(const CodeText* table, size_t size, ErrorCode code,
                          std::string_view fallback) {
    for (size_t i = 0; i < size; ++i) {
        if (table[i].code == code) return table[i].text;
    }
    return fallback;
}

// R and S can arrive only from AskDiskFullOption, since the loop in ReportError lets through just
// Enter and Esc. Enter falls to the default, so even where the hint calls it "skip" the caller
// receives kAnswerGoOn and has to read it by its own mode.
int AnswerOf(KeyCode key) {
    switch (key) {
        case 'R':
        case 'r':
            return kAnswerRetry;
        case 'S':
        case 's':
            return kAnswerSkip;
        case kKeyEsc:
            return kAnswerCancel;
        default:
            return kAnswerGoOn;
    }
}

// Disk full, answered with Enter: retry, skip, or a new destination.
KeyCode AskDiskFullOption() {
    const int row = gScreen.barRow3;
    const uint8_t frames = gColours.framesColour;
    const uint8_t hot = gColours.hotColour;
    WriteTextUtf8(row, 0, "OPTIONS:", frames);
    WriteTextUtf8(row, 23, "Retry file", frames);
    RecolourCells(row, 23, hot, 1);
    WriteTextUtf8(row, 36, "Skip file", frames);
    RecolourCells(row, 36, hot, 1);
    WriteTextUtf8(row, 48, kEnterPicture, hot);
    WriteTextUtf8(row, 52, "new destination", frames);
    // A single key is taken without checking: whatever is not R, S or Esc ends in AnswerOf's
    // default, the new destination.
    return ReadKey(false, true);
}

}  // namespace

std::string_view ErrorText(ErrorCode code) {
    return FindText(kErrorTexts, std::size(kErrorTexts), code, "");
}

bool IsDeviceError(ErrorCode code) {
    for (ErrorCode c : kDeviceCodes) {
        if (c == code) return true;
    }
    return false;
}

std::string_view DeviceErrorText(ErrorCode code) {
    return FindText(kDeviceTexts, std::size(kDeviceTexts), code, "Undetermined error");
}

std::string ErrorMessage(ErrorCode code) {
    std::string message = "Error: ";
    if (code < kFirstOwnErrorCode) {
        char prefix[24];
        // Codes here are below 9000, so at most four digits go into the prefix and the buffer has
        // room to spare.
        std::snprintf(prefix, sizeof prefix, "[%02lu] ", static_cast<unsigned long>(code));
        message += prefix;
    }
    message += ErrorText(code);
    return message;
}

void ShowOkCancelHint() {
    const int row = gScreen.barRow3;
    const uint8_t frames = gColours.framesColour;
    const uint8_t hot = gColours.hotColour;
    ScreenOutputLock lock;
    // The two layouts start at different columns, 59 and 61, so the whole area is blanked before
    // either is written.
    ClearBox(row, kHintSkipPictureColumn, row, kScreenColumns - 1, frames);
    if (gErrors.fileMode) {
        WriteTextUtf8(row, kHintSkipPictureColumn, kEnterPicture, hot);
        WriteTextUtf8(row, kHintSkipColumn, "skip", frames);
    } else {
        WriteTextUtf8(row, kHintOkPictureColumn, kEnterPicture, hot);
        WriteTextUtf8(row, kHintOkColumn, "ok", frames);
    }
    WriteTextUtf8(row, kHintEscColumn, "Esc", hot);
    WriteTextUtf8(row, kHintCancelColumn, "cancel", frames);
}

void SetBusy(bool on) {
    // The flag goes down before the cell is blanked; the other way round, the clock thread could
    // still find it set and draw the indicator over the blank.
    gErrors.busy = on;
    if (!on) WriteText(gScreen.barRow1, kScreenColumns - 1, " ", gColours.framesColour);
}

int ReportError(char drive, ErrorCode code) {
    // Comes before the branch so that the busy indicator is off while either kind of error waits
    // for a key.
    SetBusy(false);
    if (IsDeviceError(code)) return DeviceErrorBox(drive, code);

    const int row = gScreen.barRow3;
    const uint8_t frames = gColours.framesColour;
    // The message, the hint and the disk-full options all stay on this one row, so saving it is
    // enough.
    SavedScreen saved = SaveRows(row, 1);
    ClearBox(row, 0, row, kScreenColumns - 1, frames);
    WriteTextUtf8(row, 0, ErrorMessage(code), frames);
    ShowOkCancelHint();
    if (code == kErrInsufficientSpace) {
        // Whatever the mode, the hint reads "◄─┘ ok".
        WriteTextUtf8(row, kHintSkipPictureColumn, "  ", gColours.hotColour);
        // In file mode the row holds "skip" at 63 to 66. The picture now takes 61 to 63 and " ok"
        // takes 64 to 66, so nothing of the old word remains.
        WriteTextUtf8(row, kHintSkipPictureColumn + 2, kEnterPicture, gColours.hotColour);
        WriteTextUtf8(row, kHintSkipPictureColumn + 5, " ok", frames);
    }
    Beep();
    KeyCode key = kKeyNone;
    do {
        key = ReadKey(false, false);
    } while (key != kKeyEnter && key != kKeyEsc);
    ClearBox(row, 0, row, kMessageClearLastColumn, frames);
    if (code == kErrInsufficientSpace && key == kKeyEnter) key = AskDiskFullOption();
    // Restored only after the options have been answered, as they are drawn on the same row.
    RestoreRows(std::move(saved), row, 1);
    return AnswerOf(key);
}
