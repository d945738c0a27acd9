#pragma once
// The virtual screen and scripted keyboard of the tests: the same TerminalBackend as the real
// terminal, with the cells kept in memory and the keys taken from a script.
//
//   VirtualTerminal& vt = InstallVirtualTerminal(25);
//   ResetScreenState(); ResetKeyboardState();   // the layer's state (screen/)
//   InitScreen(25); OpenKeyboard();
//   vt.PushKeyCode(0x121);             // Alt+F, as the readers report it
//   vt.PushText("abc");                // three character keys
//   vt.PushShiftReport(kShiftAlt);     // Alt goes down ...
//   vt.PushShiftReport(0);             // ... and up again
//   vt.PushBytes("\x1b[1;5D");         // raw terminal bytes through the key decoder
//   RunSomeWindow();
//   EXPECT_EQ(vt.RowText(24).substr(0, 3), "DIR");
//   EXPECT_EQ(vt.AttrAt(24, 0), 0x1B);

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal.h"

class VirtualTerminal : public TerminalBackend {
  public:
    explicit VirtualTerminal(int lines = 25);

    // ---- TerminalBackend ----
    int SetLines(int requested) override;
    int Lines() const override { return lines_; }
    void WriteCells(int row, int col, const Cell* cells, int count) override;
    void ReadCells(int row, int col, Cell* cells, int count) override;
    void SetCursorPos(int row, int col) override;
    void SetCursorShape(int shape) override { cursorShape_ = shape; }
    void Beep() override { ++beeps_; }
    LocalDateTime Now() override { return now_; }
    int64_t MonotonicMs() override { return monotonicMs_ += monotonicStep_; }
    void OpenKeyboard() override { keyboardOpen_ = true; }
    void CloseKeyboard() override { keyboardOpen_ = false; }
    void SetKeyboardMode(KeyboardMode mode) override { mode_ = mode; }
    KeyboardMode GetKeyboardMode() const override { return mode_; }
    bool ReadKeyRecord(KeyRecord& out, bool wait) override;
    bool PeekKeyRecord(KeyRecord& out) override;
    bool PeekTypedAhead(KeyRecord& out) override;
    void FlushKeys() override;
    void Suspend() override { ++suspends_; }
    void Resume() override { ++resumes_; }
    // Counts the pause, keeps its text and takes one key of the script.
    void PauseHandedOver(std::string_view text) override;
    void Close() override {}

    // ---- The screen as the display shows it ----
    Cell CellAt(int row, int col) const { return cells_[row][col]; }
    char32_t CharAt(int row, int col) const { return cells_[row][col].ch; }
    uint8_t AttrAt(int row, int col) const { return cells_[row][col].attr; }
    // The text of a row's 80 cells as UTF-8 (box characters as their Unicode glyphs; a wide
    // character once for its two cells, combining marks after their character).
    std::string RowText(int row) const;
    // The text of `count` cells from (row, col) on, as RowText.
    std::string Text(int row, int col, int count) const;
    // The whole grid (Lines() rows), one line per row, for failure messages.
    std::string Dump() const;
    // Every cell set to a blank in attribute 0x07.
    void ClearCells();

    int CursorRow() const { return cursorRow_; }
    int CursorCol() const { return cursorCol_; }
    int CursorShape() const { return cursorShape_; }
    int BeepCount() const { return beeps_; }
    int SuspendCount() const { return suspends_; }
    int ResumeCount() const { return resumes_; }
    int PauseCount() const { return pauses_; }
    const std::string& LastPauseText() const { return pauseText_; }
    bool KeyboardOpen() const { return keyboardOpen_; }
    // Cells sent by WriteCells since the last reset (the changed-runs check of the tests).
    long CellsWritten() const { return cellsWritten_; }
    void ResetCounters() {
        cellsWritten_ = 0;
        beeps_ = 0;
    }

    void SetNow(const LocalDateTime& now) { now_ = now; }
    // The monotonic clock moves on by `ms` each time it is read: 1,000 unless set, so that work
    // paced by it is due every time, as if each step took a second; 0 holds it still.
    void SetMonotonicStep(int64_t ms) { monotonicStep_ = ms; }
    void AdvanceMonotonic(int64_t ms) { monotonicMs_ += ms; }
    // The size of the terminal the grid would be shown in; SetLines follows the line-count
    // rule against it (80 x 60 unless set).
    void SetTerminalSize(int rows, int cols) {
        termRows_ = rows;
        termCols_ = cols;
    }

    // ---- The key script ----
    void PushRecord(const KeyRecord& key) { keys_.push_back({key, false}); }
    // A key that the readers report as `keyCode` (see KeyRecordFromKeyCode).
    void PushKeyCode(int keyCode);
    void PushKeyCodes(std::initializer_list<int> keyCodes);
    // One character key per character of the UTF-8 text.
    void PushText(std::string_view utf8);
    // A shift report with these flags held (kShiftCtrl, kShiftAlt, kShiftLeft, ...).
    void PushShiftReport(uint16_t shiftFlags);
    // Raw terminal input through the key decoder (legacy xterm/VT, or the kitty keyboard
    // protocol when `kitty` is set). The bytes are taken as complete: a lone ESC at the end
    // is the Esc key.
    void PushBytes(std::string_view bytes, bool kitty = false);
    // The terminal window changes to rows x cols when the script reaches this point. While it
    // is smaller than the grid, the keys scripted after it are dropped as the real terminal
    // drops them (only the quit keys count), until a resize makes it large enough again.
    void PushResize(int rows, int cols);
    bool TooSmall() const { return tooSmall_; }
    // Keys already waiting in the buffer before the program asks (the user typed ahead while
    // the program was busy): the readers drop every waiting key when the first of them is a
    // scrolling key. Keys pushed otherwise arrive one by one as they are asked for.
    void PushTypeAhead(std::initializer_list<int> keyCodes);
    size_t PendingKeys() const { return keys_.size(); }
    // Called when a waiting read finds the script empty; it may push more keys. When the
    // script is still empty the read gives Esc; after 1,000 such reads in a row the test
    // program is ended with a message (a window loop that never leaves).
    void SetOnEmpty(std::function<void(VirtualTerminal&)> onEmpty) {
        onEmpty_ = std::move(onEmpty);
    }

  private:
    struct ScriptedKey {
        KeyRecord key;
        bool typedAhead;
        int resizeRows = 0;  // a resize instead of a key
        int resizeCols = 0;
    };
    bool NextVisible(bool take, KeyRecord& out);

    int lines_;
    Cell cells_[kMaxScreenLines][kScreenColumns];
    int cursorRow_ = 0;
    int cursorCol_ = 0;
    int cursorShape_ = kCursorUnderline;
    int beeps_ = 0;
    int suspends_ = 0;
    int resumes_ = 0;
    int pauses_ = 0;
    std::string pauseText_;
    long cellsWritten_ = 0;
    bool keyboardOpen_ = false;
    int termRows_ = kMaxScreenLines;
    int termCols_ = kScreenColumns;
    int emptyReads_ = 0;
    bool tooSmall_ = false;
    KeyboardMode mode_ = KeyboardMode::kCommand;
    LocalDateTime now_{2024, 3, 7, 14, 5, 9};
    int64_t monotonicMs_ = 0;
    int64_t monotonicStep_ = 1000;
    std::deque<ScriptedKey> keys_;
    std::function<void(VirtualTerminal&)> onEmpty_;
};

// Installs a fresh virtual terminal of `lines` lines as the backend in use and returns it
// (owned by the layer until the next install or RemoveTerminal).
VirtualTerminal& InstallVirtualTerminal(int lines = 25);

// A key record that ReadCommandKey reports as `keyCode` (with no latch set): characters give
// their character byte and scan code (Shift held for capitals and shifted symbols), 0x100 +
// scan code an extended key (Alt held for the Alt letter, digit and F-key codes, Shift for
// Shift+F1-F12 and Shift+Tab, character 0xE0 for the cursor keys), 0x200 + code the key with
// Ctrl held (Ctrl+A-Z as control characters).
KeyRecord KeyRecordFromKeyCode(int keyCode);
