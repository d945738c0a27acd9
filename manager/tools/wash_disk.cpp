/*
 * Asks for a pattern, then writes it in blocks to one scratch file until Esc, the cap in gWash or
 * a short write ends the loop. Every way out of the loop leads to the removal of the file, and the
 * outcome of that removal decides the result.
 */
#include "manager/tools/wash_disk.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "manager/fileops/progress_bar.h"
#include "platform/scratch_file.h"
#include "screen/bar_texts.h"
#include "screen/error_report.h"
#include "screen/format_number.h"
#include "screen/keyboard.h"
#include "screen/prompt.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"

WashState gWash;

void ResetWashState() {
    gWash = WashState();
}

namespace {

constexpr int kTitleColumn = 1;
constexpr int kDriveColumn = 17;
constexpr int kPatternKeyColumn = 17;
constexpr int kPatternColumn = 20;
constexpr int kChoiceColumn = 29;
constexpr int kCounterColumn = 19;
constexpr int kHintClearFirst = 56, kHintClearLast = 68;

void DrawChoice(bool random) {
    // The blanks after "NULLS)" cover the last letter of the longer "Random)" when the choice
    // switches back.
    WritePromptText(gScreen.barRow3, kChoiceColumn, random ? "Random)" : "NULLS)  ");
}

// False after Esc.
bool AskPattern(char letter, bool& random) {
    ClearCommandArea();
    WritePromptText(gScreen.barRow1, kTitleColumn, "WASH DISK Drive");
    WriteText(gScreen.barRow1, kDriveColumn, std::string{letter, ':'}, gColours.normalColour);
    WriteText(gScreen.barRow3, kPatternKeyColumn, "F2", gColours.normalColour);
    WritePromptText(gScreen.barRow3, kPatternColumn, "Pattern (");
    DrawChoice(random);
    DrawHintLine(kHintOkHelpCancel);
    for (;;) {
        const KeyCode key = ReadKey(false, true);
        if (key == kKeyEsc) return false;
        if (key == kKeyEnter) return true;
        if (key == kKeyF2) {
            random = !random;
            DrawChoice(random);
        }
    }
}

}  // namespace

int WashDisk(DiskInfo* disk) {
    if (!disk) return 0;
    const char letter = disk->driveLetter;
    bool random = false;
    if (!AskPattern(letter, random)) return 0;
    ClearBox(gScreen.barRow3, kHintClearFirst, gScreen.barRow3, kHintClearLast,
             gColours.framesColour);

    ScratchFile scratch;
    if (ErrorCode rc = scratch.Create(letter, kWashScratchName)) {
        ReportError(letter, rc);
        return 0;
    }
    // The null pattern is filled in once here, while the random one replaces the whole buffer
    // before each write.
    std::vector<unsigned char> buffer(kWashBufferSize, kWashNullsByte);
    ProgressBar(ProgressKind::kStart, disk->freeBytes);
    uint64_t kilobytes = 0;
    uint64_t written = 0;
    ErrorCode writeError = kNoError;
    // Esc is looked for once per block, so a write under way finishes first. Esc before the first
    // block still removes the empty file and can return 1.
    while (PollKey() != kKeyEsc) {
        size_t length = kWashBufferSize;
        if (gWash.scratchLimit != 0) {
            if (written >= gWash.scratchLimit) break;
            // A limit of 40000 gives writes of 32767 and 7233 bytes. The minimum is taken in 64
            // bits, before narrowing to size_t.
            length = static_cast<size_t>(std::min<uint64_t>(length, gWash.scratchLimit - written));
        }
        if (random) {
            // Never seeded: the sequence goes on from one wash to the next.
            for (unsigned char& byte : buffer) byte = static_cast<unsigned char>(std::rand() % 256);
        }
        size_t count = 0;
        writeError = scratch.Write(buffer.data(), length, count);
        written += count;
        // Rounded to the nearest kilobyte per write: a full block of 32767 bytes adds 32, and
        // fewer than 512 bytes add nothing. The exact total is kept in `written` for the limit.
        kilobytes += (count + 512) / 1024;
        WritePromptText(gScreen.barRow1, kCounterColumn,
                        FormatNumber(kilobytes, kPicture9) + " KBytes");
        ProgressBar(ProgressKind::kAdvance, count);
        if (count < kWashBufferSize) break;  // the drive is full
    }
    // Removed before any error is reported, so the file does not stay on the drive while a message
    // is shown. A write error alone does not change the result.
    const ErrorCode removed = scratch.Remove();
    // A full drive is how the washing ends; any other failure of a write is the user's to know.
    if (writeError != kNoError && writeError != kErrDiskFull) ReportError(letter, writeError);
    if (removed != kNoError) {
        ReportError(letter, removed);
        return 0;
    }
    return 1;
}
