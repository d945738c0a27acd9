#pragma once
// The texts of the command bars: three rows per window and modifier. Texts are UTF-8; every
// character takes one cell ("◄─┘" is the Enter-key picture, three cells).

#include <string_view>

enum class BarModifier : int { kNone = 0, kCtrl = 1, kAlt = 2 };

// Window contexts of the command area; 4 (viewer) and 6 (dialogs) have no bar.
enum BarContextValue : int {
    kBarDir = 0,
    kBarFile = 1,
    kBarArcDir = 2,
    kBarArcFile = 3,
    kBarViewer = 4,
    kBarAutoview = 5,
    kBarDialog = 6,
};

constexpr std::string_view kEnterPicture = "◄─┘";
constexpr std::string_view kUpArrowPicture = "↑";
constexpr int kBarLabelWidth = 10;  // "DIR       ", "CTRL FILE ", ...

struct BarRow3Part {
    int column;
    std::string_view text;
};

struct BarTexts {
    std::string_view row1;
    std::string_view row2;
    // Row 3: up to two pieces at their columns (empty text = nothing).
    BarRow3Part row3[2];
};

// The texts of (context, modifier), or nullptr for the contexts without a bar.
const BarTexts* FindBarTexts(int context, BarModifier modifier);

// Prompt hint lines of bar row 3.
enum class HintLighting {
    kKeyNames,    // only key names are lit, whole ("F3", "↑", "◄─┘", "Esc")
    kHotLetters,  // key names whole, other words by their first capital ("Yes" lights Y)
};
struct HintLine {
    int column;
    std::string_view text;
    HintLighting lighting;
};
constexpr HintLine kHintHistory = {41, "F3 Last  ↑ History  ◄─┘ ok  Esc cancel",
                                   HintLighting::kKeyNames};
constexpr HintLine kHintYesNo = {60, "Yes  No  Esc cancel", HintLighting::kHotLetters};
constexpr HintLine kHintHelpCancel = {60, "F1 help  Esc cancel", HintLighting::kKeyNames};
constexpr HintLine kHintOkHelpCancel = {52, "◄─┘ ok  F1 help  Esc cancel", HintLighting::kKeyNames};

// Number of cells (columns) a UTF-8 text takes.
int CellCount(std::string_view text);

// A lit stretch of a text, in cells from the text's start.
struct LitSpan {
    int cell;
    int count;
};
constexpr int kMaxLitSpans = 40;
struct LitSpans {
    LitSpan spans[kMaxLitSpans];
    int count = 0;
};
// Whether a blank-separated word names a key ("F1"-"F10", "Esc", "Tab", "◄─┘", "↑").
bool IsKeyName(std::string_view word);
// The lit parts of a text: its words from cell `fromCell` on, by the rule given.
LitSpans FindLitSpans(std::string_view text, HintLighting lighting, int fromCell = 0);
