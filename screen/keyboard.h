#pragma once
// The keyboard half of the screen and keyboard layer: the key readers of the command loops
// (ReadCommandKey, with ModifierLatch and the shift reports that switch the command bars) and
// of prompts (ReadKey), the abort check PollKey, PeekKey and flushing.

#include <cstdint>

#include "platform/terminal.h"
#include "screen/key_codes.h"

// The modifier whose command bar is shown; also the modifier given to the next key typed
// without Ctrl or Alt (F4 cycles it, see the command loops).
enum class KeyModifier : int { kNone = 0, kCtrl = 1, kAlt = 2 };

// Which window's command bar is current.
enum class BarContext : int {
    kDir = 0,       // directory (tree) window
    kFile = 1,      // file window
    kArcDir = 2,    // archive window, directory view
    kArcFile = 3,   // archive window, file view
    kViewer = 4,    // viewer: no bar switching
    kAutoview = 5,  // file window with automatic viewer
    kNoBar = 6,     // dialogs without a bar
};

// Draws the command bar of the current BarContext for `modifier` (DrawCommandBar of the
// command bars; it sets ModifierLatch itself). Set by the command-bar module.
using DrawBarHook = void (*)(KeyModifier modifier, bool force);
// Shows the About box (Ctrl and Alt held together).
using AboutBoxHook = void (*)();

struct KeyboardState {
    KeyModifier ModifierLatch = KeyModifier::kNone;
    BarContext barContext = BarContext::kDir;
    DrawBarHook drawBar = nullptr;
    AboutBoxHook showAboutBox = nullptr;
    bool open = false;
    // The Unicode character of the last key read (0 for none): the key code of a character
    // outside code page 437 is '?', and the line editor takes the character from here.
    char32_t lastCodePoint = 0;
};

extern KeyboardState gKeyboard;
// Back to the initial state, hooks included.
void ResetKeyboardState();

void SetDrawBarHook(DrawBarHook hook);
void SetAboutBoxHook(AboutBoxHook hook);

// Opens the keyboard and enters command mode. CloseKeyboard gives it up (at exit and around
// child programs).
void OpenKeyboard();
void CloseKeyboard();
void SetKeyboardMode(KeyboardMode mode);

// Prompt-mode reader: the next key's code, waiting for it. `showCursor` shows an underline
// cursor while waiting; `upperCase` turns a-z into A-Z.
KeyCode ReadKey(bool showCursor = false, bool upperCase = false);
// Command-mode reader: the next key's code, or 0 after a shift report (the bar was switched;
// callers read again). `shiftFlags`, when given, receives the key's shift flags for a key
// read without Ctrl or Alt.
KeyCode ReadCommandKey(uint16_t* shiftFlags = nullptr);
// The character of a waiting key, taken from the buffer; 0 when no key waits or it is an
// extended key. Never waits.
int PollKey();
// The character of the waiting key, left in the buffer; 0 when none.
int PeekKey();
// Drops every waiting key.
void FlushKeyboard();
// The Unicode character of the last key read (see KeyboardState::lastCodePoint).
char32_t LastKeyCodePoint();
