#pragma once
// The terminal behind the screen and keyboard layer. Nothing outside platform/ writes escape
// codes or touches the tty: the layer talks to one TerminalBackend, which is either the real
// terminal (platform/terminal/) or the virtual screen of the tests (platform/virtual/).
//
// A cell holds a Unicode code point and the PC attribute byte (background * 16 + foreground).
// The system's own bytes are code page 437 and are turned into code points by
// Cp437ToUnicode before they reach a cell; names and file text are UTF-8 and take the cells
// a terminal gives them (see platform/text_cells.h): a wide character fills two cells, the
// second holding kWideTail; zero-width characters are kept as marks of the cell before.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

constexpr int kScreenColumns = 80;
constexpr int kMaxScreenLines = 60;
constexpr int kMinScreenLines = 25;
// The line counts the grid can have, smallest first.
constexpr int kScreenLineChoices[] = {25, 34, 43, 50, 60};

// The character of the cell right of a wide character: its second half.
constexpr char32_t kWideTail = 0x110000;
// Zero-width characters a cell keeps after its character; further ones are dropped.
constexpr int kCellMarks = 2;

struct Cell {
    char32_t ch = U' ';
    uint8_t attr = 0x07;
    char32_t marks[kCellMarks] = {};  // combining accents, variation selectors; 0 for none
    bool operator==(const Cell&) const = default;
};

// ---- Key records ------------------------------------------------------------------------

// Shift-state flags of a key record, as the PC keyboard status word holds them.
constexpr uint16_t kShiftRight = 0x0001;
constexpr uint16_t kShiftLeft = 0x0002;
constexpr uint16_t kShiftCtrl = 0x0004;
constexpr uint16_t kShiftAlt = 0x0008;
constexpr uint16_t kShiftScrollLock = 0x0010;
constexpr uint16_t kShiftNumLock = 0x0020;
constexpr uint16_t kShiftCapsLock = 0x0040;
constexpr uint16_t kShiftInsert = 0x0080;
constexpr uint16_t kShiftEither = kShiftRight | kShiftLeft;

// Character byte of the separate cursor keys (the extended keys that are not on the keypad).
constexpr uint8_t kCharExtended = 0xE0;

// One key event: character byte (code page 437; 0 or kCharExtended for extended keys), PC scan
// code and shift flags. A shift report (a Shift, Ctrl or Alt key went down or up) has
// character 0 and scan code 0. `codePoint` is the Unicode character typed (0 for none); it
// differs from the character byte only for characters outside ASCII, and a character code
// page 437 cannot hold gives the byte '?'.
struct KeyRecord {
    uint8_t ch = 0;
    uint8_t scan = 0;
    uint16_t shift = 0;
    char32_t codePoint = 0;
    bool operator==(const KeyRecord&) const = default;
};

inline bool IsShiftReport(const KeyRecord& key) {
    return key.ch == 0 && key.scan == 0;
}

// PC scan codes the decoder and the layer name.
constexpr uint8_t kScanEsc = 0x01;
constexpr uint8_t kScanBackspace = 0x0E;
constexpr uint8_t kScanTab = 0x0F;
constexpr uint8_t kScanEnter = 0x1C;
constexpr uint8_t kScanSpace = 0x39;
constexpr uint8_t kScanF1 = 0x3B;  // F1-F10: 0x3B-0x44
constexpr uint8_t kScanF4 = 0x3E;
constexpr uint8_t kScanF10 = 0x44;
constexpr uint8_t kScanHome = 0x47;
constexpr uint8_t kScanUp = 0x48;
constexpr uint8_t kScanPgUp = 0x49;
constexpr uint8_t kScanLeft = 0x4B;
constexpr uint8_t kScanCenter = 0x4C;
constexpr uint8_t kScanRight = 0x4D;
constexpr uint8_t kScanEnd = 0x4F;
constexpr uint8_t kScanDown = 0x50;
constexpr uint8_t kScanPgDn = 0x51;
constexpr uint8_t kScanIns = 0x52;
constexpr uint8_t kScanDel = 0x53;
constexpr uint8_t kScanShiftF1 = 0x54;  // Shift+F1-F10: 0x54-0x5D
constexpr uint8_t kScanCtrlF1 = 0x5E;   // Ctrl+F1-F10: 0x5E-0x67
constexpr uint8_t kScanAltF1 = 0x68;    // Alt+F1-F10: 0x68-0x71
constexpr uint8_t kScanAlt1 = 0x78;     // Alt+1 ... Alt+0, Alt+-, Alt+=: 0x78-0x83
constexpr uint8_t kScanF11 = 0x85;
constexpr uint8_t kScanF12 = 0x86;
constexpr uint8_t kScanShiftF11 = 0x87;
constexpr uint8_t kScanShiftF12 = 0x88;
constexpr uint8_t kScanCtrlF11 = 0x89;
constexpr uint8_t kScanCtrlF12 = 0x8A;
constexpr uint8_t kScanAltF11 = 0x8B;
constexpr uint8_t kScanAltF12 = 0x8C;

// The scan code of the key that types `c` on a US PC keyboard (letters of either case,
// digits, punctuation with or without Shift, space); 0 when no key types it.
uint8_t ScanCodeOfChar(char c);

// ---- Code page 437 ----------------------------------------------------------------------

// The glyph of a code page 437 byte as the text screen shows it (0x00 is a blank, 0x01-0x1F
// and 0x7F are the PC's picture characters: 0x18 up arrow, 0x19 down arrow, ...).
char32_t Cp437ToUnicode(uint8_t byte);
// The code page 437 byte that shows `cp`; `fallback` when there is none.
uint8_t UnicodeToCp437(char32_t cp, uint8_t fallback = '?');
// UTF-8 helpers: one code point per character; a byte that does not start a valid sequence
// gives U+FFFD and is passed over alone.
char32_t DecodeUtf8(std::string_view text, size_t& pos);
void AppendUtf8(std::string& out, char32_t cp);
// The columns a terminal gives a character: 1 for most, 2 for wide ones (CJK, many emoji), 0
// for combining and other zero-width characters, -1 for those that show nothing of their own
// (controls, unassigned code points), which are drawn as U+FFFD in one cell. A fixed table
// (the same on every machine, whatever the locale), see tools/gen_char_width.py.
int CharWidth(char32_t cp);

// ---- Date and time ----------------------------------------------------------------------

struct LocalDateTime {
    int year = 1980;
    int month = 1;  // 1-12
    int day = 1;    // 1-31
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
};

// ---- The backend ------------------------------------------------------------------------

enum class KeyboardMode {
    kCommand,  // key events plus shift reports
    kPrompt,   // key events only; shift reports are dropped
};

enum CursorShape : int { kCursorHidden = 0, kCursorUnderline = 1, kCursorBlock = 2 };

class TerminalBackend {
  public:
    virtual ~TerminalBackend() = default;

    // Screen. Rows 0..Lines()-1, columns 0..79; callers keep runs inside the grid.
    // SetLines picks the line count to use for a request (the request when the terminal can
    // show it, else the largest of kScreenLineChoices that fits) and returns the count now in
    // use.
    virtual int SetLines(int requested) = 0;
    virtual int Lines() const = 0;
    // Shows `count` cells from (row, col) on; only cells that differ from what the display
    // holds are sent.
    virtual void WriteCells(int row, int col, const Cell* cells, int count) = 0;
    // Output is gathered and sent when the outermost TerminalOutputLock is released (and
    // before the keyboard waits); Flush sends it now.
    virtual void Flush() {}
    // What the display holds (the cells last written).
    virtual void ReadCells(int row, int col, Cell* cells, int count) = 0;
    virtual void SetCursorPos(int row, int col) = 0;
    virtual void SetCursorShape(int shape) = 0;  // a CursorShape
    virtual void Beep() = 0;
    virtual LocalDateTime Now() = 0;
    // Milliseconds on a clock that never goes back (for pacing work, not the time of day).
    virtual int64_t MonotonicMs() = 0;

    // Keyboard.
    virtual void OpenKeyboard() = 0;
    virtual void CloseKeyboard() = 0;
    virtual void SetKeyboardMode(KeyboardMode mode) = 0;
    virtual KeyboardMode GetKeyboardMode() const = 0;
    // Takes the next key record (shift reports only in command mode). With `wait` false it
    // returns false at once when no key waits.
    virtual bool ReadKeyRecord(KeyRecord& out, bool wait) = 0;
    // The next key record without taking it; false when none waits. Never waits.
    virtual bool PeekKeyRecord(KeyRecord& out) = 0;
    // The key typed ahead: one that was already waiting before the program asked for a key
    // (the readers drop scrolling keys typed ahead). The scripted keyboard of the tests gives
    // its keys one by one as they are asked for, so only keys scripted as typed ahead count.
    virtual bool PeekTypedAhead(KeyRecord& out) { return PeekKeyRecord(out); }
    virtual void FlushKeys() = 0;

    // Around child programs: hand the terminal over (cooked mode, main screen) and take it
    // back (raw mode, the grid shown again from the cells last written).
    virtual void Suspend() = 0;
    virtual void Resume() = 0;
    // While handed over: writes `text` on a line of its own below what the child program left
    // on the terminal's own screen and waits for one key, read without echo whatever mode the
    // child left the terminal in; the terminal stays handed over.
    virtual void PauseHandedOver(std::string_view text) = 0;
    // Gives the terminal back for good; idempotent.
    virtual void Close() = 0;
};

// The backend in use; null until one is installed. InstallTerminal replaces (and closes) the
// previous one.
TerminalBackend* ActiveTerminal();
void InstallTerminal(std::unique_ptr<TerminalBackend> backend);
// The backend in use, opening the real terminal when none is installed.
TerminalBackend& Terminal();
// Closes the backend in use and removes it.
void RemoveTerminal();

// Opens the real terminal on stdin/stdout: alternate screen, raw mode (ISIG and IXON off),
// cursor hidden, the kitty keyboard protocol when the terminal has it. Installs handlers that
// give the terminal back on SIGTERM, SIGINT, SIGHUP, SIGQUIT and on a crash, then re-raise
// the signal; and an atexit hook. Null when stdin or stdout is not a terminal.
std::unique_ptr<TerminalBackend> OpenRealTerminal();

// The one output lock: the main thread and the clock thread hold it while they change cells
// and send them. Recursive, so a drawing routine may hold it around several writes; what was
// drawn under it is sent in one piece when the outermost holder lets go.
std::recursive_mutex& TerminalOutputMutex();

class TerminalOutputLock {
  public:
    TerminalOutputLock();
    ~TerminalOutputLock();
    TerminalOutputLock(const TerminalOutputLock&) = delete;
    TerminalOutputLock& operator=(const TerminalOutputLock&) = delete;
};

// Async-signal-safe: gives the terminal back (prepared restore string with write(2), saved
// termios with tcsetattr). Does nothing when no real terminal session is open. For the fault
// handler.
void RestoreTerminalForFault();
// Async-signal-safe: the real terminal sends nothing more from now on, whichever thread draws
// (the fault path, before its message). For the rest of the process.
void HaltTerminalOutput();

// The line-count rule: `requested` when a terminal of rows x cols can show it, else the
// largest count of kScreenLineChoices that fits; 0 when the terminal is smaller than 80x25.
int ChooseLineCount(int requested, int rows, int cols);
// The message shown while the terminal is smaller than the grid needs.
std::string TooSmallMessage(int neededLines, int rows, int cols);
// While that message is shown, nothing on the screen can be seen: only the quit keys (q, Q
// and Alt+Q) are taken, every other key typed meanwhile is dropped. Both backends follow it.
bool KeyCountsWhileTooSmall(const KeyRecord& key);
