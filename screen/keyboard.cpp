/*
 * Turns the terminal's key records into key codes, by two routes. Command loops call
 * ReadCommandKey, which also follows changes of Ctrl and Alt, switches the bar and applies a
 * latched modifier to the next key; prompts call ReadKey, which enters prompt mode for one key and
 * then sets command mode. Both share gKeyboard, where the code point of the key just read is left
 * for LastKeyCodePoint until another read replaces it.
 */
#include "screen/keyboard.h"

#include "screen/screen.h"

KeyboardState gKeyboard;

namespace {

bool IsExtended(const KeyRecord& key) {
    return key.ch == 0 || key.ch == kCharExtended;
}

bool IsLetter(uint8_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The bar for `modifier`; DrawCommandBar sets the latch itself, this keeps it right when no
// command-bar module is there (tests of this layer, programs without bars).
void DrawBar(KeyModifier modifier) {
    gKeyboard.ModifierLatch = modifier;
    if (gKeyboard.drawBar) gKeyboard.drawBar(modifier, false);
}

// A scrolling key (Up, Down, PgUp, PgDn) waiting when a key is asked for: the user held it
// down and the window could not keep up; everything typed ahead is dropped.
void DiscardScrollingTypeAhead(TerminalBackend& terminal) {
    KeyRecord waiting;
    // Just the first waiting key decides: a letter with ten Downs behind it leaves the buffer
    // whole.
    if (!terminal.PeekTypedAhead(waiting) || !IsExtended(waiting)) return;
    uint8_t s = waiting.scan;
    if (s == kScanUp || s == kScanDown || s == kScanPgUp || s == kScanPgDn) terminal.FlushKeys();
}

}  // namespace

void ResetKeyboardState() {
    gKeyboard = KeyboardState{};
}

void SetDrawBarHook(DrawBarHook hook) {
    gKeyboard.drawBar = hook;
}
void SetAboutBoxHook(AboutBoxHook hook) {
    gKeyboard.showAboutBox = hook;
}

void OpenKeyboard() {
    TerminalBackend& terminal = Terminal();
    terminal.OpenKeyboard();
    terminal.SetKeyboardMode(KeyboardMode::kCommand);
    gKeyboard.open = true;
}

void CloseKeyboard() {
    if (TerminalBackend* terminal = ActiveTerminal()) terminal->CloseKeyboard();
    gKeyboard.open = false;
}

void SetKeyboardMode(KeyboardMode mode) {
    Terminal().SetKeyboardMode(mode);
}

KeyCode ReadCommandKey(uint16_t* shiftFlags) {
    TerminalBackend& terminal = Terminal();
    DiscardScrollingTypeAhead(terminal);
    terminal.SetKeyboardMode(KeyboardMode::kCommand);
    KeyRecord key;
    // A terminal that can give no more keys (closed, gone) answers Esc, so every loop ends.
    if (!terminal.ReadKeyRecord(key, true)) key = KeyRecord{27, kScanEsc, 0, 0};
    gKeyboard.lastCodePoint = key.codePoint;

    if (IsShiftReport(key)) {
        gKeyboard.ModifierLatch = KeyModifier::kNone;
        bool ctrl = key.shift & kShiftCtrl;
        bool alt = key.shift & kShiftAlt;
        if (ctrl && alt) {
            DrawBar(KeyModifier::kNone);
            if (gKeyboard.showAboutBox) gKeyboard.showAboutBox();
            return kKeyNone;
        }
        DrawBar(ctrl ? KeyModifier::kCtrl : alt ? KeyModifier::kAlt : KeyModifier::kNone);
        return kKeyNone;
    }

    bool ctrl = key.shift & kShiftCtrl;
    bool alt = key.shift & kShiftAlt;
    // F4 must not use up the latch, since the command loops cycle it with that key.
    bool isF4 = key.ch == 0 && key.scan == kScanF4;
    bool changed = false;
    if (!ctrl && !alt && !isF4) {
        KeyModifier latch = gKeyboard.ModifierLatch;
        DrawBar(latch);
        if (latch == KeyModifier::kAlt) {
            if (IsLetter(key.ch)) {
                // A latched Alt turns 'c' into scan code 0x2E with character 0, which comes out
                // below as 0x12E, kKeyAltC.
                key.scan = ScanCodeOfChar(char(key.ch));
                key.ch = 0;
            } else if (key.ch == 0) {
                key.scan = uint8_t(key.scan + (kScanAltF1 - kScanF1));
            }
            key.shift |= kShiftAlt;
            alt = changed = true;
        } else if (latch == KeyModifier::kCtrl) {
            if (IsLetter(key.ch)) {
                // Setting bit 0x20 folds the case: 'C' and 'c' both give 3, so the code is 0x203.
                key.ch = uint8_t((key.ch | 0x20) - 'a' + 1);
            } else if (key.ch == 0) {
                key.scan = uint8_t(key.scan + (kScanCtrlF1 - kScanF1));
            }
            key.shift |= kShiftCtrl;
            ctrl = changed = true;
        }
    }
    // The latch serves one key. If the modifier came from the latch, the plain bar returns now; if
    // the key is really held down, the bar waits for the shift report of its release.
    if (gKeyboard.ModifierLatch != KeyModifier::kNone && !isF4) {
        gKeyboard.ModifierLatch = KeyModifier::kNone;
        if (changed) DrawBar(KeyModifier::kNone);
    }

    int low = IsExtended(key) ? key.scan : key.ch;
    if (ctrl) return kKeyCtrlBase + low;
    if (alt) return kKeyExtendedBase + low;
    if (shiftFlags) *shiftFlags = key.shift;
    if (IsExtended(key)) return kKeyExtendedBase + key.scan;
    int c = key.ch;
    // Caps Lock is undone for letters: with it on, 'A' typed without Shift becomes 'a', while
    // Shift gives 'A' either way. The case of a command letter thus depends on Shift alone.
    if (key.shift & kShiftEither) {
        if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
    } else if (key.shift & kShiftCapsLock) {
        if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
    }
    return c;
}

KeyCode ReadKey(bool showCursor, bool upperCase) {
    TerminalBackend& terminal = Terminal();
    if (showCursor) SetCursorShape(kCursorUnderline);
    DiscardScrollingTypeAhead(terminal);
    terminal.SetKeyboardMode(KeyboardMode::kPrompt);
    KeyRecord key;
    if (!terminal.ReadKeyRecord(key, true)) key = KeyRecord{27, kScanEsc, 0, 0};
    terminal.SetKeyboardMode(KeyboardMode::kCommand);
    gKeyboard.lastCodePoint = key.codePoint;

    KeyCode code;
    if (!IsExtended(key)) {
        code = key.ch + ((key.shift & kShiftCtrl) ? kKeyCtrlBase : 0);
    } else if (key.shift & kShiftEither) {
        code = key.scan == kScanTab ? kKeyShiftTab : kKeyCtrlBase + key.scan;
    } else if (key.shift & kShiftCtrl) {
        code = kKeyCtrlBase + key.scan;
    } else {
        code = kKeyExtendedBase + key.scan;
    }
    if (showCursor) SetCursorShape(kCursorHidden);
    // Codes with a base are above 'z' and stay as they are; lastCodePoint keeps the letter as
    // typed.
    if (upperCase && code >= 'a' && code <= 'z') code -= 'a' - 'A';
    return code;
}

int PollKey() {
    TerminalBackend& terminal = Terminal();
    KeyboardMode mode = terminal.GetKeyboardMode();
    terminal.SetKeyboardMode(KeyboardMode::kPrompt);
    KeyRecord key;
    bool got = terminal.ReadKeyRecord(key, false);
    terminal.SetKeyboardMode(mode);
    // An extended key has already left the buffer at this point and is dropped.
    if (!got || IsExtended(key)) return 0;
    gKeyboard.lastCodePoint = key.codePoint;
    return key.ch;
}

int PeekKey() {
    TerminalBackend& terminal = Terminal();
    KeyboardMode mode = terminal.GetKeyboardMode();
    terminal.SetKeyboardMode(KeyboardMode::kPrompt);
    KeyRecord key;
    bool got = terminal.PeekKeyRecord(key);
    terminal.SetKeyboardMode(mode);
    // An extended key whose character is 0 also answers 0, so 0 does not prove the buffer empty.
    return got ? key.ch : 0;
}

void FlushKeyboard() {
    Terminal().FlushKeys();
}

char32_t LastKeyCodePoint() {
    return gKeyboard.lastCodePoint;
}
