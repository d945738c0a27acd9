/*
 * Runs a modal list window that grows upwards: unscrolled, index 0, the newest entry, sits on the
 * bottom row and higher indexes above it. The two public pick functions choose a list and a box,
 * then hand both to a PickWindow, whose loop reads keys, moves first_ (the index on the bottom
 * row) and selected_, and redraws. The list is used by reference, so locks and deletions change it
 * at once and stay after Esc.
 */
#include "screen/history_pick.h"
#include "screen/box_chars.h"

#include <algorithm>
#include <vector>

#include "screen/history.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"

namespace {

// The right border stands one column past the entry cells, so entries ending at 78 put it at 79.
constexpr int kPickRightLimit = 78;
constexpr int kExecutePickTop = 5;
constexpr int kMaxPickRows = 32;
// Rows the window leaves free: the command area and the rows above the box.
constexpr int kPickRowReserve = 9;

// Box characters, code page 437.

class PickWindow {
  public:
    PickWindow(HistoryList& list, const PickGeometry& g) : list_(list), g_(g) {}

    std::optional<std::string> Run(KeyCode openingKey);

  private:
    HistoryList& List() const { return list_; }
    int Count() const { return List().count; }
    int Slots() const { return g_.entryRows - 1; }  // entries a page shows below the top row
    // Slots() is one less than the rows so that the fully scrolled window still shows the empty
    // slot. With 20 entries and 17 rows the result is 20 - 16 = 4, and the top row holds index 4 +
    // 16 = 20, one past the last entry.
    int MaxFirst() const { return std::max(0, Count() - Slots()); }
    int TopIndex() const { return first_ + g_.entryRows - 1; }
    int BottomRow() const { return g_.top + g_.entryRows; }
    int RowOf(int index) const { return BottomRow() - (index - first_); }

    void DrawFrame();
    void DrawEntries();
    void DrawEntry(int index);
    void HandleKey(KeyCode key);

    HistoryList& list_;
    PickGeometry g_;
    int first_ = 0;
    int selected_ = 0;
};

void PickWindow::DrawFrame() {
    const int right = g_.left + g_.entryWidth + 1;
    WriteText(g_.top, g_.left, BoxLine(kBoxTopLeft, g_.entryWidth, kBoxTopRight), kPickFrameAttr);
    for (int r = 1; r <= g_.entryRows; ++r) {
        WriteText(g_.top + r, g_.left, Cp437Run(kBoxVertical), kPickFrameAttr);
        WriteText(g_.top + r, right, Cp437Run(kBoxVertical), kPickFrameAttr);
    }
    WriteText(g_.top + g_.entryRows + 1, g_.left,
              BoxLine(kBoxBottomLeft, g_.entryWidth, kBoxBottomRight), kPickFrameAttr);
}

void PickWindow::DrawEntry(int index) {
    const uint8_t attr = index == selected_ ? gColours.barColour : kPickEntryAttr;
    std::vector<Cell> cells;
    if (index < Count() && g_.entryWidth > 0) {
        const HistoryEntry& entry = List().entries[index];
        cells.push_back(Cell{entry.locked ? Cp437ToUnicode(kHistoryLockMarker) : U' ', attr});
        AppendTextCells(cells, entry.text, attr, g_.entryWidth - 1);
    }
    // Padding to the full width wipes the longer text a scroll or deletion may leave on the row.
    cells.resize(std::max(0, g_.entryWidth), Cell{U' ', attr});
    WriteCellRun(RowOf(index), g_.left + 1, cells.data(), g_.entryWidth);
}

void PickWindow::DrawEntries() {
    ScreenOutputLock lock;
    for (int i = 0; i < g_.entryRows; ++i) DrawEntry(first_ + i);
}

void PickWindow::HandleKey(KeyCode key) {
    switch (key) {
        case kKeyUp:
            if (selected_ < TopIndex()) {
                // selected_ may reach Count(), the empty slot, but goes no further.
                if (selected_ < Count()) ++selected_;
            } else if (first_ < MaxFirst()) {
                ++first_;
                ++selected_;
            }
            break;
        case kKeyDown:
            if (selected_ > first_) {
                --selected_;
            } else if (first_ > 0) {
                --first_;
                --selected_;
            }
            break;
        case kKeyPgUp:
            if (Count() > Slots()) {
                // The first PgUp goes to the top row shown; another one, pressed there, jumps
                // straight to the oldest entry.
                if (selected_ != TopIndex()) {
                    selected_ = TopIndex();
                } else {
                    first_ = MaxFirst();
                    selected_ = Count() - 1;
                }
            } else {
                selected_ = std::max(0, Count() - 1);
            }
            break;
        case kKeyPgDn:
            if (selected_ != first_) {
                selected_ = first_;
            } else {
                first_ = 0;
                selected_ = 0;
            }
            break;
        case kKeyHome:
            first_ = MaxFirst();
            selected_ = std::max(0, Count() - 1);
            break;
        case kKeyEnd:
            first_ = 0;
            selected_ = 0;
            break;
        case kKeyIns:
            ToggleEntryLock(list_, selected_);  // refused silently at 31 locked
            break;
        case kKeyDel:
            if (selected_ < Count()) {
                if (!DeleteEntry(list_, selected_)) Beep();
                // After a deletion the next older entry has moved into the selected index; both
                // positions are pulled back in case the list became too short for them.
                first_ = std::min(first_, MaxFirst());
                selected_ = std::min(selected_, Count());
            }
            break;
        default:
            return;
    }
    DrawEntries();
}

std::optional<std::string> PickWindow::Run(KeyCode openingKey) {
    // Down opens at the far end, on the empty slot; Up keeps the initial zeros and starts on the
    // newest entry.
    if (openingKey == kKeyDown) {
        selected_ = Count();
        first_ = MaxFirst();
    }
    SavedScreen saved = SaveScreen();
    DrawFrame();
    DrawEntries();
    std::optional<std::string> result;
    for (;;) {
        const KeyCode key = ReadKey(false, false);
        if (key == kKeyEsc) break;
        if (key == kKeyEnter) {
            // The empty slot yields an empty string, which callers can tell from the empty
            // optional of Esc.
            result = selected_ < Count() ? List().entries[selected_].text : std::string();
            break;
        }
        HandleKey(key);
    }
    RestoreScreen(std::move(saved));
    SetCursorShape(kCursorUnderline);
    return result;
}

}  // namespace

PickGeometry PickWindowGeometry(int fieldColumn, int historyClass, int lineCount) {
    PickGeometry g = PickWindowGeometryFor(fieldColumn, HistoryPickWidth(historyClass), lineCount);
    if (historyClass == kHistExecute) {
        g.top = kExecutePickTop;
        g.left = 0;
    }
    return g;
}

PickGeometry PickWindowGeometryFor(int fieldColumn, int width, int lineCount) {
    const int visible = std::min(lineCount - kPickRowReserve, kMaxPickRows);
    PickGeometry g;
    g.entryRows = visible + 1;
    g.entryWidth = width;
    // For 25 lines visible is 16, entryRows 17 and top 3, so the bottom border falls on row 3 + 17
    // + 1 = 21.
    g.top = lineCount - 3 - visible - 3;
    g.left = fieldColumn - 2;
    // A box too far right is moved left: column 60 and width 40 give 58 + 40 = 98, so left becomes
    // 38.
    if (g.left + g.entryWidth > kPickRightLimit) g.left = kPickRightLimit - g.entryWidth;
    g.left = std::max(0, g.left);
    return g;
}

std::optional<std::string> PickHistory(int fieldColumn, int historyClass, KeyCode key) {
    if (!IsHistoryClass(historyClass)) return std::nullopt;
    if (key == kKeyF3) return NewestHistory(historyClass);
    if (key != kKeyUp && key != kKeyDown) return std::nullopt;
    // An empty list still opens the window, with just the empty slot to choose.
    PickWindow window(HistoryOf(historyClass),
                      PickWindowGeometry(fieldColumn, historyClass, gScreen.lineCount));
    return window.Run(key);
}

std::optional<std::string> PickFromLines(const std::vector<std::string>& lines, int width,
                                         int fieldColumn, KeyCode key) {
    if (lines.empty() || (key != kKeyUp && key != kKeyDown)) return std::nullopt;
    HistoryList list;
    for (const std::string& line : lines) {
        // A list holds 32 entries; further lines are left out.
        if (list.count == kHistoryMaxEntries) break;
        list.entries[list.count++].text = line;
    }
    PickWindow window(list, PickWindowGeometryFor(fieldColumn, width, gScreen.lineCount));
    return window.Run(key);
}
