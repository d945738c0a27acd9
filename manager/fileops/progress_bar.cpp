/*
 * Keeps a running count in gFileOps.progress and shows it as a bar and percentage on bar row 3. A
 * command sends kStart first, which resets the count and total, then moves the count with kAdvance
 * and kTakeBack. The row is written only when the percentage differs from lastPercent.
 */
#include "manager/fileops/progress_bar.h"

#include <cstdio>
#include <string>

#include "manager/fileops/fileops_state.h"
#include "screen/box_chars.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"

namespace {

constexpr uint8_t kBarEmpty = 0xFE;
constexpr uint8_t kBarFull = kBoxHorizontal;
constexpr int kStartClearFirst = 33;
constexpr int kStartClearLast = 68;
constexpr uint64_t kExactTotalLimit = 1000;

std::string BarText(int filled) {
    std::string bar(kProgressCells, static_cast<char>(kBarEmpty));
    for (int i = 0; i < filled && i < kProgressCells; ++i) bar[i] = static_cast<char>(kBarFull);
    return bar + "  ";
}

}  // namespace

int ProgressPercent(uint64_t done, uint64_t total) {
    if (total == 0) total = 1;
    // A large total is divided before the count is, so done * 100 cannot overflow. The divisor
    // rounds down: total 1050 gives 10, so done 1050 yields 105, which the cap turns into 100.
    const uint64_t percent = total <= kExactTotalLimit ? done * 100 / total : done / (total / 100);
    return static_cast<int>(percent > 100 ? 100 : percent);
}

int ProgressBar(ProgressKind kind, uint64_t amount) {
    ProgressState& p = gFileOps.progress;
    const int row = gScreen.barRow3;
    const uint8_t frames = gColours.framesColour;
    switch (kind) {
        case ProgressKind::kStart:
            p.done = 0;
            p.total = amount == 0 ? 1 : amount;
            // No percentage equals -1, so the comparison below is sure to draw.
            p.lastPercent = -1;
            p.countsFiles = false;
            ClearBox(row, kStartClearFirst, row, kStartClearLast, frames);
            WriteText(row, 0, BarText(0), frames);
            break;
        case ProgressKind::kAdvance:
            p.done += amount;
            break;
        case ProgressKind::kRedraw:
            p.lastPercent = -1;
            break;
        case ProgressKind::kTakeBack:
            p.done = p.done >= amount ? p.done - amount : 0;
            break;
    }
    const int percent = ProgressPercent(p.done, p.total);
    if (percent != p.lastPercent) {
        ScreenOutputLock lock;
        // The bar goes first because its trailing blanks reach column 34, where the percentage
        // starts.
        WriteText(row, 0, BarText(percent / 3), frames);
        char text[8];
        std::snprintf(text, sizeof text, "%2d%%", percent);
        WriteText(row, kProgressPercentColumn, text, frames);
        p.lastPercent = percent;
    }
    return percent;
}
