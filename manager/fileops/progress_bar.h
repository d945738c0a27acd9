#pragma once
// The progress bar of the long file commands, on bar row 3: 33 cells that fill from the left
// and the percentage after them. Totals are 64-bit, so a copy of 100 GiB shows a true bar.

#include <cstdint>

enum class ProgressKind { kStart = 0, kAdvance = 1, kRedraw = 2, kTakeBack = 3 };

constexpr int kProgressCells = 33;
constexpr int kProgressPercentColumn = 34;

// start: done 0, total `amount` (1 when 0), the empty bar drawn; advance / take back: done
// moves by `amount`; redraw: the bar is drawn again at once (after a message overwrote the
// row). The bar and percentage are drawn whenever the percentage changes.
// Returns the percentage (0-100).
int ProgressBar(ProgressKind kind, uint64_t amount = 0);
// done * 100 / total, for totals above 1000 done / (total / 100); at most 100.
int ProgressPercent(uint64_t done, uint64_t total);
