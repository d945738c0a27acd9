#pragma once
// The command bars of the three bottom rows: the current window's commands with their hot
// letters lit, switching to the CTRL and ALT bars while the modifier is held or latched.

#include "screen/bar_texts.h"
#include "screen/keyboard.h"

// What the conditional parts of row 3 depend on; the windows keep these up to date.
struct CommandBarState {
    bool split = false;            // the screen shows two panes
    int loggedDiskCount = 0;       // DIR: "< > select" from two logged disks on
    bool kavroKeys = false;        // DIR: "+/- " instead of "< > "
    bool smallFileWindow = false;  // FILE, AUTOVIEW: "more"
    bool globalList = false;       // FILE: branch, showall or global list (Global colour)

    // The bar last drawn.
    bool shown = false;
    BarContext shownContext = BarContext::kDir;
    KeyModifier shownModifier = KeyModifier::kNone;
};

extern CommandBarState gCommandBar;
// Back to the initial state; the shown-bar memory is forgotten.
void ResetCommandBar();

// Draws the bar of (gKeyboard.barContext, modifier) unless that bar is already shown and
// `force` is not set; the viewer and the dialogs have no bar. Then remembers it as shown and
// sets ModifierLatch to `modifier`.
void DrawCommandBar(KeyModifier modifier, bool force);
// Makes ReadCommandKey draw the bars through DrawCommandBar.
void InstallCommandBar();

// Writes a text on a row in the Frames colour and lights its parts (see FindLitSpans) in
// `litAttr`.
void WriteLitText(int row, int column, std::string_view text, HintLighting lighting,
                  uint8_t litAttr, int fromCell = 0);
