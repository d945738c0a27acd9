// The hex editor: the bytes of the viewer's Hex page overtyped in place, in the hex digits or
// in the characters, and written over the file on Enter when the user says so.
//
// The editor draws over the viewer's own Hex rows (HexDigitColumn, HexCharColumn), so the cursor
// always stands on the digits the page shows. Only the bytes the user changed are written, each
// run where it stands; the file keeps its size, and a file changed on the disk since the viewer
// read it is not written at all.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "manager/viewer/help_viewer.h"
#include "manager/viewer/view_session.h"
#include "platform/file.h"
#include "screen/bar_texts.h"
#include "screen/error_report.h"
#include "screen/keyboard.h"
#include "screen/prompt.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"

namespace {

constexpr int kByteLabelColumn = 63;
constexpr int kByteOffsetColumn = 69;
constexpr int kEnterColumn = 10;
constexpr int kUndoColumn = 29;
constexpr int kTabColumn = 38;
constexpr int kQuestionCursorColumn = 28;
constexpr int kMessageEnterColumn = 73;
constexpr int kMessageOkColumn = 77;

enum class Pane { kHex, kCharacters };

struct HexEdit {
    ViewSession& s;
    uint64_t start = 0;  // the file offset of the first byte
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> original;
    size_t cursor = 0;
    int nibble = 0;  // 0 the high digit, 1 the low one (hex pane)
    Pane pane = Pane::kHex;
    bool pastEnd = false;  // the last byte was typed: further typing does nothing

    explicit HexEdit(ViewSession& session) : s(session) {}
    size_t Count() const { return bytes.size(); }
    bool Changed(size_t i) const { return bytes[i] != original[i]; }
};

int ByteRow(const HexEdit& e, size_t i) {
    return e.s.port.top + static_cast<int>(i / kHexRowBytes);
}
int ByteColumn(int c) {
    return c % kHexRowBytes;
}

// One byte in both panes: in the Bar colour when changed, else in the page's colour.
void DrawByte(const HexEdit& e, size_t i) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const uint8_t b = e.bytes[i];
    const uint8_t attr = e.Changed(i) ? gColours.barColour : e.s.port.textColour;
    const int row = ByteRow(e, i);
    const int c = ByteColumn(static_cast<int>(i));
    const int digits = e.s.layout.offsetDigits;
    const char hex[2] = {kDigits[b >> 4], kDigits[b & 0x0F]};
    ScreenOutputLock lock;
    WriteText(row, HexDigitColumn(c, digits), std::string_view(hex, 2), attr);
    const char shown = static_cast<char>(DumpByte(b, e.s.layout.mask));
    WriteText(row, HexCharColumn(c, digits), std::string_view(&shown, 1), attr);
}

// "Byte:" and the cursor's file offset on row 0, and the block cursor on its digit or character.
void ShowCursor(const HexEdit& e) {
    char offset[24];
    std::snprintf(offset, sizeof offset, "%0*llX", e.s.layout.offsetDigits,
                  static_cast<unsigned long long>(e.start + e.cursor));
    const int c = ByteColumn(static_cast<int>(e.cursor));
    const int digits = e.s.layout.offsetDigits;
    const int column =
        e.pane == Pane::kHex ? HexDigitColumn(c, digits) + e.nibble : HexCharColumn(c, digits);
    ScreenOutputLock lock;
    WriteText(0, kByteLabelColumn, "Byte:          ", gColours.framesColour);
    WriteText(0, kByteOffsetColumn, offset, gColours.framesColour);
    SetCursorPos(ByteRow(e, e.cursor), std::min(column, kScreenColumns - 1));
    SetCursorShape(kCursorBlock);
}

void DrawHexEditBar() {
    const uint8_t lit = gColours.normalColour;
    ScreenOutputLock lock;
    ClearCommandArea();
    WritePromptText(
        gScreen.barRow1, 0,
        "HEX EDIT  " + std::string(kEnterPicture) + " save and exit  F8 undo  TAB hex/ascii");
    RecolourCells(gScreen.barRow1, kEnterColumn, lit, 3);
    RecolourCells(gScreen.barRow1, kUndoColumn, lit, 2);
    RecolourCells(gScreen.barRow1, kTabColumn, lit, 3);
    WritePromptText(gScreen.barRow2, 0, "COMMANDS");
    WriteText(gScreen.barRow3, 0, "\x1B\x18\x19\x1A position cursor", gColours.framesColour);
    DrawHintLine(kHintHelpCancel);
}

// ---- Cursor and typing ------------------------------------------------------------------

void Moved(HexEdit& e) {
    e.pastEnd = false;
}

void Left(HexEdit& e) {
    if (e.pane == Pane::kHex && e.nibble == 1) {
        e.nibble = 0;
    } else if (e.cursor > 0) {
        --e.cursor;
        if (e.pane == Pane::kHex) e.nibble = 1;
    }
    Moved(e);
}

void Right(HexEdit& e) {
    if (e.pane == Pane::kHex && e.nibble == 0) {
        e.nibble = 1;
    } else if (e.cursor + 1 < e.Count()) {
        ++e.cursor;
        e.nibble = 0;
    }
    Moved(e);
}

// After a byte was typed: the next byte, or at the last one nothing more.
void Advance(HexEdit& e) {
    e.nibble = 0;
    if (e.cursor + 1 < e.Count())
        ++e.cursor;
    else
        e.pastEnd = true;
}

int HexValue(KeyCode key) {
    if (key >= '0' && key <= '9') return key - '0';
    if (key >= 'A' && key <= 'F') return key - 'A' + 10;
    return -1;
}

void Type(HexEdit& e, KeyCode key) {
    if (e.pastEnd) return;
    const size_t at = e.cursor;
    uint8_t& b = e.bytes[at];
    if (e.pane == Pane::kCharacters) {
        // A character of the page's code page; one it cannot hold has no byte to become.
        const bool unmapped = key == '?' && LastKeyCodePoint() != U'?';
        if (key <= 0 || key > 0xFF || unmapped) {
            Beep();
            return;
        }
        b = static_cast<uint8_t>(key);
        Advance(e);
    } else {
        const int value = key > 0 && key < 0x80 ? HexValue(std::toupper(key)) : -1;
        if (value < 0) {
            Beep();
            return;
        }
        if (e.nibble == 0) {
            b = static_cast<uint8_t>((value << 4) | (b & 0x0F));
            e.nibble = 1;
        } else {
            b = static_cast<uint8_t>((b & 0xF0) | value);
            Advance(e);
        }
    }
    DrawByte(e, at);
}

// ---- Saving -------------------------------------------------------------------------------

char DriveOf(const std::string& path) {
    return path.size() >= 2 && path[1] == ':' ? path[0] : 0;
}

// The runs of changed bytes, each with the bytes it replaces.
std::vector<ByteRun> ChangedRuns(const HexEdit& e) {
    std::vector<ByteRun> runs;
    for (size_t i = 0; i < e.Count();) {
        if (!e.Changed(i)) {
            ++i;
            continue;
        }
        ByteRun run;
        run.offset = e.start + i;
        for (; i < e.Count() && e.Changed(i); ++i) {
            run.bytes += static_cast<char>(e.bytes[i]);
            run.original += static_cast<char>(e.original[i]);
        }
        runs.push_back(std::move(run));
    }
    return runs;
}

void ShowNotWritten() {
    ClearCommandArea();
    WritePromptText(gScreen.barRow3, 0,
                    "Error: The file was changed since it was read - not saved");
    WriteTextUtf8(gScreen.barRow3, kMessageEnterColumn, kEnterPicture, gColours.hotColour);
    WritePromptText(gScreen.barRow3, kMessageOkColumn, "ok");
    Beep();
    ReadKey();
}

void Save(HexEdit& e) {
    const std::vector<ByteRun> runs = ChangedRuns(e);
    if (runs.empty()) return;
    SetBusy(true);
    const InPlaceWrite w = WriteInPlace(e.s.path, e.s.status, runs);
    SetBusy(false);
    if (w.changedOnDisk) {
        ShowNotWritten();
        return;
    }
    if (w.rc != kNoError) {
        ReportError(DriveOf(e.s.path), w.rc);
        // Put back as it was, the viewer's copy is right; otherwise it reads the file again.
        if (!w.restored) e.s.content.Open(e.s.path, e.s.status.size);
        return;
    }
    for (const ByteRun& run : runs)
        e.s.content.Refresh(run.offset, reinterpret_cast<const uint8_t*>(run.bytes.data()),
                            run.bytes.size());
    e.s.status = w.after;
    gViewer.fileChanged = true;
}

// "Save modifications to disk?": Y writes, N leaves without writing, Esc goes on editing.
KeyCode AskSave() {
    ClearCommandArea();
    WritePromptText(gScreen.barRow1, 0, "Save modifications to disk?");
    DrawHintLine(kHintYesNo);
    SetCursorPos(gScreen.barRow1, kQuestionCursorColumn);
    for (;;) {
        const KeyCode key = ReadKey(true, true);
        if (key == 'Y' || key == 'N' || key == kKeyEsc) return key;
        Beep();
    }
}

void Leave(HexEdit& e) {
    SetCursorShape(kCursorHidden);
    DrawViewHeader(e.s);
}

}  // namespace

int EditHex(ViewSession& s) {
    HexEdit e(s);
    e.start = s.position;
    const uint64_t size = s.content.Size();
    if (e.start >= size) return 0;
    const uint64_t shown = static_cast<uint64_t>(PageRows(s)) * kHexRowBytes;
    e.bytes.resize(static_cast<size_t>(std::min(shown, size - e.start)));
    for (size_t i = 0; i < e.Count(); ++i) e.bytes[i] = s.content.At(e.start + i);
    e.original = e.bytes;

    DrawHexEditBar();
    for (;;) {
        ShowCursor(e);
        const KeyCode key = ReadKey();
        switch (key) {
            case kKeyTab:
            case kKeyShiftTab:
                e.pane = e.pane == Pane::kHex ? Pane::kCharacters : Pane::kHex;
                e.nibble = 0;
                Moved(e);
                break;
            case kKeyHome:
                e.cursor = 0;
                e.nibble = 0;
                Moved(e);
                break;
            case kKeyEnd:
                e.cursor = e.Count() - 1;
                e.nibble = 0;
                Moved(e);
                break;
            case kKeyUp:
                if (e.cursor >= kHexRowBytes) e.cursor -= kHexRowBytes;
                Moved(e);
                break;
            case kKeyDown:
                if (e.cursor + kHexRowBytes < e.Count()) e.cursor += kHexRowBytes;
                Moved(e);
                break;
            case kKeyLeft:
            case kKeyBackspace:
                Left(e);
                break;
            case kKeyRight:
                Right(e);
                break;
            case kKeyIns:
            case kKeyDel:
                Beep();
                break;
            case kKeyF1:
                SetCursorShape(kCursorHidden);
                ShowHelp(kHelpStart);
                break;
            case kKeyF8:
                Leave(e);
                return 'E';
            case kKeyPgUp:
            case kKeyPgDn:
                Leave(e);
                return key;
            case kKeyEsc:
                Leave(e);
                return 0;
            case kKeyEnter: {
                SetCursorShape(kCursorHidden);
                const KeyCode answer = AskSave();
                if (answer == 'Y') Save(e);
                if (answer != kKeyEsc) {
                    Leave(e);
                    return 0;
                }
                DrawHexEditBar();
                break;
            }
            default:
                Type(e, key);
                break;
        }
    }
}
