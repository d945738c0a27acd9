/*
 * Plays a scripted keyboard and an in-memory screen behind the terminal interface. The Push
 * methods turn key codes, text, shift flags and raw bytes into records at the back of keys_; reads
 * and peeks take them from the front through NextVisible, which applies scripted resizes and drops
 * keys the current state hides. Screen writes land in cells_, where Text, RowText and Dump read
 * them back. A waiting read that finds no key asks the onEmpty_ hook, then answers Esc, and ends
 * the program if that goes on too long.
 */
#include "platform/virtual_terminal.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/terminal/key_decoder.h"
#include "platform/text_cells.h"

namespace {

constexpr int kMaxEmptyReads = 1000;

// Used for both the 0x100 and the 0x200 key codes: a match gives the record kCharExtended as its
// character.
bool IsCursorScan(int scan) {
    return scan == kScanHome || scan == kScanUp || scan == kScanPgUp || scan == kScanLeft ||
           scan == kScanRight || scan == kScanEnd || scan == kScanDown || scan == kScanPgDn ||
           scan == kScanIns || scan == kScanDel || (scan >= 0x73 && scan <= 0x77) || scan == 0x84 ||
           scan == 0x8D || (scan >= 0x91 && scan <= 0x93);
}

// Symbols typed with Shift on a US layout; the capitals are handled by the range test.
bool IsShiftedAscii(char c) {
    static constexpr const char* kShifted = "!@#$%^&*()_+{}|:\"~<>?";
    if (c >= 'A' && c <= 'Z') return true;
    for (const char* p = kShifted; *p; ++p) {
        if (*p == c) return true;
    }
    return false;
}

}  // namespace

// Takes `lines` as given, without the rule SetLines applies. It must not exceed kMaxScreenLines,
// since Dump reads that many rows of cells_.
VirtualTerminal::VirtualTerminal(int lines) : lines_(lines) {
    ClearCells();
}

// The result can differ from the request, so callers should use the returned count. A choice of
// zero or less falls back to kMinScreenLines.
int VirtualTerminal::SetLines(int requested) {
    int lines = ChooseLineCount(requested, termRows_, termCols_);
    lines_ = lines > 0 ? lines : kMinScreenLines;
    return lines_;
}

void VirtualTerminal::WriteCells(int row, int col, const Cell* cells, int count) {
    std::lock_guard<std::recursive_mutex> lock(TerminalOutputMutex());
    // The bound is the storage, not lines_, so rows below the visible grid are stored too.
    if (row < 0 || row >= kMaxScreenLines || col < 0) return;
    if (count > kScreenColumns - col) count = kScreenColumns - col;
    for (int i = 0; i < count; ++i) {
        // Counts changed cells only: writing the same run twice adds nothing the second time.
        if (!(cells_[row][col + i] == cells[i])) ++cellsWritten_;
        cells_[row][col + i] = cells[i];
    }
}

void VirtualTerminal::ReadCells(int row, int col, Cell* cells, int count) {
    std::lock_guard<std::recursive_mutex> lock(TerminalOutputMutex());
    // Out-of-range positions leave the caller's buffer untouched, as do cells past the right edge.
    if (row < 0 || row >= kMaxScreenLines || col < 0) return;
    if (count > kScreenColumns - col) count = kScreenColumns - col;
    for (int i = 0; i < count; ++i) cells[i] = cells_[row][col + i];
}

void VirtualTerminal::SetCursorPos(int row, int col) {
    cursorRow_ = row;
    cursorCol_ = col;
}

// Finds the first key the program may see and leaves it at the front unless `take` is set. Even a
// peek consumes what lies before it: resizes take effect, and hidden keys are gone for good.
bool VirtualTerminal::NextVisible(bool take, KeyRecord& out) {
    for (;;) {
        if (keys_.empty()) return false;
        const ScriptedKey& next = keys_.front();
        if (next.resizeRows > 0) {
            SetTerminalSize(next.resizeRows, next.resizeCols);
            // With a 25-line grid, a resize to 24 x 80 sets this and one to 25 x 80 clears it.
            // While it is set, keys failing KeyCountsWhileTooSmall are dropped; in prompt mode
            // shift reports are dropped as well.
            tooSmall_ = termRows_ < lines_ || termCols_ < kScreenColumns;
        } else if (!(tooSmall_ && !KeyCountsWhileTooSmall(next.key)) &&
                   !(mode_ == KeyboardMode::kPrompt && IsShiftReport(next.key))) {
            break;
        }
        keys_.pop_front();
    }
    // Reached only through the break, so the queue still holds the key.
    out = keys_.front().key;
    if (take) keys_.pop_front();
    return true;
}

bool VirtualTerminal::ReadKeyRecord(KeyRecord& out, bool wait) {
    if (NextVisible(true, out)) {
        emptyReads_ = 0;
        return true;
    }
    if (!wait) return false;
    // Runs once per read, and its keys pass through the same filter: if they are all hidden, the
    // read still ends in Esc.
    if (onEmpty_) onEmpty_(*this);
    if (NextVisible(true, out)) {
        emptyReads_ = 0;
        return true;
    }
    // The first 1,000 empty waiting reads in a row return Esc and the next one aborts. A key
    // delivered by a read restarts the count; polls without `wait` neither raise nor reset it.
    if (++emptyReads_ > kMaxEmptyReads) {
        std::fprintf(stderr,
                     "virtual keyboard: the key script ran out %d times in a row; the "
                     "window loop never ends. Screen:\n%s",
                     kMaxEmptyReads, Dump().c_str());
        std::abort();
    }
    out = KeyRecord{27, kScanEsc, 0, 0};
    return true;
}

bool VirtualTerminal::PeekKeyRecord(KeyRecord& out) {
    return NextVisible(false, out);
}

bool VirtualTerminal::PeekTypedAhead(KeyRecord& out) {
    // NextVisible must run first: it brings the visible key to the front, whose flag is then
    // tested. `out` is filled even when that key was not typed ahead.
    return NextVisible(false, out) && keys_.front().typedAhead;
}

void VirtualTerminal::PushTypeAhead(std::initializer_list<int> keyCodes) {
    for (int code : keyCodes) keys_.push_back({KeyRecordFromKeyCode(code), true});
}

void VirtualTerminal::PauseHandedOver(std::string_view text) {
    ++pauses_;
    pauseText_ = std::string(text);
    KeyRecord key;
    // The key is discarded. With an empty script this counts as an empty read like any other.
    ReadKeyRecord(key, true);
}

void VirtualTerminal::PushResize(int rows, int cols) {
    ScriptedKey resize{KeyRecord{}, false};
    // A row count above zero is what makes NextVisible treat the entry as a resize rather than a
    // key.
    resize.resizeRows = rows;
    resize.resizeCols = cols;
    keys_.push_back(resize);
}

void VirtualTerminal::FlushKeys() {
    // Resizes still waiting in the script go too.
    keys_.clear();
}

std::string VirtualTerminal::Text(int row, int col, int count) const {
    // Cuts the run at the right edge: 5 cells from column 78 become 2. `row` and `col` are not
    // checked, so they must lie inside the grid.
    count = std::clamp(count, 0, kScreenColumns - col);
    return CellsText(&cells_[row][col], count);
}

std::string VirtualTerminal::RowText(int row) const {
    return Text(row, 0, kScreenColumns);
}

std::string VirtualTerminal::Dump() const {
    std::string out;
    for (int row = 0; row < lines_; ++row) {
        char label[16];
        std::snprintf(label, sizeof label, "%2d|", row);
        out += label;
        out += RowText(row);
        out += "|\n";
    }
    return out;
}

void VirtualTerminal::ClearCells() {
    for (auto& row : cells_) {
        for (Cell& c : row) c = Cell{};
    }
}

void VirtualTerminal::PushKeyCode(int keyCode) {
    PushRecord(KeyRecordFromKeyCode(keyCode));
}

void VirtualTerminal::PushKeyCodes(std::initializer_list<int> keyCodes) {
    for (int code : keyCodes) PushKeyCode(code);
}

void VirtualTerminal::PushText(std::string_view utf8) {
    size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t cp = DecodeUtf8(utf8, pos);
        // ASCII goes through the key-code path to gain scan code and Shift, so "A" arrives with
        // kShiftLeft. Other characters have no scan code; their code point is kept even where the
        // code page byte becomes '?'.
        if (cp < 0x80) {
            PushRecord(KeyRecordFromKeyCode(int(cp)));
        } else {
            PushRecord(KeyRecord{UnicodeToCp437(cp, '?'), 0, 0, cp});
        }
    }
}

void VirtualTerminal::PushShiftReport(uint16_t shiftFlags) {
    PushRecord(KeyRecord{0, 0, shiftFlags, 0});
}

void VirtualTerminal::PushBytes(std::string_view bytes, bool kitty) {
    // A new decoder per call, so an escape sequence must not be split over two calls.
    KeyDecoder decoder;
    decoder.SetKitty(kitty);
    std::vector<KeyRecord> decoded;
    decoder.Feed(bytes, decoded);
    decoder.Flush(decoded);
    for (const KeyRecord& key : decoded) PushRecord(key);
}

VirtualTerminal& InstallVirtualTerminal(int lines) {
    auto terminal = std::make_unique<VirtualTerminal>(lines);
    // Taken before the move: ownership passes on, but the object stays where it is.
    VirtualTerminal& ref = *terminal;
    InstallTerminal(std::move(terminal));
    return ref;
}

// Each range of 0x100 codes has its own rule; zero, negative codes and those from 0x300 up give a
// default record.
KeyRecord KeyRecordFromKeyCode(int keyCode) {
    KeyRecord r;
    if (keyCode > 0 && keyCode < 0x100) {
        char c = char(keyCode);
        r.ch = uint8_t(keyCode);
        r.codePoint = keyCode < 0x80 ? char32_t(keyCode) : Cp437ToUnicode(uint8_t(keyCode));
        // These four keys keep their character byte but carry code point 0, which sets them apart
        // from text.
        switch (keyCode) {
            case 8:
                r.scan = kScanBackspace;
                r.codePoint = 0;
                break;
            case 9:
                r.scan = kScanTab;
                r.codePoint = 0;
                break;
            case 13:
                r.scan = kScanEnter;
                r.codePoint = 0;
                break;
            case 27:
                r.scan = kScanEsc;
                r.codePoint = 0;
                break;
            default:
                if (keyCode < 0x80) {
                    r.scan = ScanCodeOfChar(c);
                    if (IsShiftedAscii(c)) r.shift = kShiftLeft;
                }
                break;
        }
        return r;
    }
    if (keyCode >= 0x100 && keyCode < 0x200) {
        int scan = keyCode - 0x100;
        r.scan = uint8_t(scan);
        // Cursor scans come first because 0x73-0x77 would otherwise match the Alt range ending at
        // 0x83. Code 0x121 is scan 0x21, which falls in 0x10-0x35 and so gets Alt.
        if (IsCursorScan(scan)) {
            r.ch = kCharExtended;
        } else if ((scan >= kScanShiftF1 && scan <= kScanShiftF1 + 9) || scan == kScanShiftF11 ||
                   scan == kScanShiftF12 || scan == kScanTab) {
            r.shift = kShiftLeft;
        } else if ((scan >= 0x10 && scan <= 0x35) || (scan >= kScanAltF1 && scan <= 0x83) ||
                   scan == kScanAltF11 || scan == kScanAltF12 || scan >= 0x97 || scan == kScanEsc ||
                   scan == kScanBackspace || scan == kScanEnter || (scan >= 0x02 && scan <= 0x0D)) {
            r.shift = kShiftAlt;
        }
        return r;
    }
    if (keyCode >= 0x200 && keyCode < 0x300) {
        int low = keyCode - 0x200;
        r.shift = kShiftCtrl;
        if (low >= 1 && low <= 26) {
            // 0x201 becomes character 1 with the scan code of 'a'.
            r.ch = uint8_t(low);
            r.scan = ScanCodeOfChar(char('a' + low - 1));
        } else if (IsCursorScan(low)) {
            r.ch = kCharExtended;
            r.scan = uint8_t(low);
        } else if (low == 0x7F) {
            r.ch = 0x7F;
            r.scan = kScanBackspace;
        } else if (low == 0x1C || low == 0x1D || low == 0x1E || low == 0x1F || low == 0x0A) {
            // Indexed by low - 0x1C: 0x1E takes entry 2, scan 0x07.
            static constexpr uint8_t kScans[] = {0x2B, 0x1B, 0x07, 0x0C};
            r.ch = uint8_t(low);
            r.scan = low == 0x0A ? kScanEnter : kScans[low - 0x1C];
        } else {
            r.scan = uint8_t(low);
        }
        return r;
    }
    return r;
}
