/*
 * Supplies the command bar texts from a constant table and works out which cells of a text are
 * lit. FindBarTexts picks an entry by window context and modifier; FindLitSpans splits a text at
 * blanks, asks IsKeyName about each word and returns spans in cells. Byte offsets and cell
 * positions are tracked separately, because an arrow or box character takes several bytes but one
 * cell. No state changes between calls, so their order does not matter.
 */
#include "screen/bar_texts.h"

#include <array>

#include "platform/text_cells.h"

namespace {

// Fills the unused row 3 slots; the empty text marks them as having nothing to draw.
constexpr BarRow3Part kNoPart = {0, ""};

// [context][modifier]; the viewer (4) and dialogs (6) have none.
const std::array<std::array<BarTexts, 3>, 7> kBars = {{
    // DIR
    {{
        {"DIR       Avail  Branch  Compare  Delete  Filespec  Global  Invert  Log  Make",
         "COMMANDS  Oops!  Print  Rename  Showall  Tag  Untag  Volume  eXecute  Quit",
         {{0, "◄─┘ file  F7 autoview  F8 split    F9 menu                  F1 help"}, kNoPart}},
        {"CTRL DIR  Branch  Global  Invert  Log disk  Showall tagged files  Tag  Untag",
         "COMMANDS",
         {{10, "F7 tag branch  F8 untag branch  F9 toggle branch tags"}, kNoPart}},
        {"ALT DIR   Compare branch  Duplicate  Edit  File display  Graft  Hide  Kbyte",
         "COMMANDS  Log  Prune  Release  Sort criteria  Tag  Untag  Wash  eXecute  Quit",
         {{10, "F2 format  F3 relog dir  F9 video mode  F10 configure"}, kNoPart}},
    }},
    // FILE
    {{
        {"FILE      Attributes  Copy  Delete  Edit  Filespec  Invert  Jux  Log  Move",
         "COMMANDS  New date  Open  Print  Rename  Shadow  Tag  Untag  View  eXecute  Quit",
         {{0, "◄─┘ tree  F7 autoview  F8 split    F9 menu                  F1 help  Esc cancel"},
          kNoPart}},
        {"CTRL FILE Attributes  Batch  Copy  Delete  Invert  Log disk  Move  New date",
         "COMMANDS  Print  Rename  Search  Tag  Untag  View",
         {{10, "F4 show tags only  F5 archive tags  F6 merge tags  F8 partial untag"}, kNoPart}},
        {"ALT FILE  Batch  Copy  Edit  File display  Log disk  Move  Open  Release disk",
         "COMMANDS  Sort criteria  Tag  Untag  eXecute  Quit",
         {{10, "F2 format  F3 relog dir  F4 compare  F5 open archive"}, kNoPart}},
    }},
    // ARC DIR
    {{
        {"ARC DIR   Branch  Filespec  Print  Showall  Tag  Untag",
         "COMMANDS",
         {{0, "◄─┘ file"}, {60, "F1 help  Esc cancel"}}},
        {"CTRL DIR  Branch  Showall tagged  Tag all  Untag all", "COMMANDS", {kNoPart, kNoPart}},
        {"ALT DIR   File display  Log again  Sort criteria  Tag  Untag",
         "COMMANDS",
         {kNoPart, kNoPart}},
    }},
    // ARC FILE
    {{
        {"ARC FILE  Delete  Extract  Filespec  Invert  Print  Tag  Untag  View",
         "COMMANDS",
         {{0, "◄─┘"}, {60, "F1 help  Esc cancel"}}},
        {"CTRL FILE Delete  Extract  Invert  Tag all  Untag all", "COMMANDS", {kNoPart, kNoPart}},
        {"ALT FILE  Extract  File display  Log again  Sort criteria  View",
         "COMMANDS",
         {kNoPart, kNoPart}},
    }},
    // viewer
    {{}},
    // AUTOVIEW
    {{
        {"AUTOVIEW  Attributes  Copy  Delete  Edit  Filespec  Invert  Jux  Move",
         "COMMANDS  New date  Open  Print  Rename  Shadow  Tag  Untag  View  eXecute  Quit",
         {{10, "F9 menu                                           F1 help  Esc cancel"}, kNoPart}},
        {"CTRL      Attributes  Batch  Copy  Delete  Invert  Move  New date",
         "COMMANDS  Print  Rename  Search  Tag  Untag  View",
         {{10, "F5 archive files"}, kNoPart}},
        {"ALT       Batch  Copy  Jux  Move  Open  Sort critieria  Tag  Untag  eXecute",
         "COMMANDS",
         {{10, "F2 format  F5 open archive"}, kNoPart}},
    }},
    // dialogs
    {{}},
}};

// Tests one byte, so `at` must be inside the text. Bytes of multi-byte UTF-8 characters are 0x80
// or above and cannot match.
bool IsUpper(std::string_view text, size_t at) {
    return text[at] >= 'A' && text[at] <= 'Z';
}

}  // namespace

// The pointer leads into the constant table and stays valid for the whole run. `modifier` is used
// as an index unchecked, so it must be one of the three enum values.
const BarTexts* FindBarTexts(int context, BarModifier modifier) {
    if (context < 0 || context >= static_cast<int>(kBars.size())) return nullptr;
    // These two contexts have empty entries in the table to keep index and context value equal;
    // returning null tells callers there is no bar, rather than handing them blank rows.
    if (context == kBarViewer || context == kBarDialog) return nullptr;
    return &kBars[context][static_cast<int>(modifier)];
}

// Differs from text.size() outside ASCII: "◄─┘" is 9 bytes but 3 cells.
int CellCount(std::string_view text) {
    return TextWidth(text);
}

// Matches the whole word, case included, so attached punctuation makes it an ordinary word.
bool IsKeyName(std::string_view word) {
    if (word == "Esc" || word == "Tab" || word == kEnterPicture || word == kUpArrowPicture) {
        return true;
    }
    // An F and one or two digits. "File" fails on length and "For" on its digits; the number
    // itself has no range check, so "F99" passes.
    if (word.size() < 2 || word.size() > 3 || word[0] != 'F') return false;
    for (size_t i = 1; i < word.size(); ++i) {
        if (word[i] < '0' || word[i] > '9') return false;
    }
    return true;
}

// For "Yes  No  Esc cancel" with kHotLetters the spans are {0,1}, {5,1} and {9,3}; "cancel" has no
// capital and stays unlit. With kKeyNames only {9,3} remains.
LitSpans FindLitSpans(std::string_view text, HintLighting lighting, int fromCell) {
    // Only the first `count` spans are filled in.
    LitSpans out;
    size_t i = 0;
    int cell = 0;
    // Once kMaxLitSpans spans are found, the rest of the text stays unlit instead of overrunning
    // the array.
    while (i < text.size() && out.count < kMaxLitSpans) {
        if (text[i] == ' ') {
            ++i;
            ++cell;
            continue;
        }
        size_t end = i;
        while (end < text.size() && text[end] != ' ') ++end;
        const std::string_view word = text.substr(i, end - i);
        const int wordCells = CellCount(word);
        // A word starting before fromCell is passed over whole, but its cells still count. With
        // fromCell 10, "CTRL DIR  Branch" skips both label words and lights the B at cell 10.
        if (cell >= fromCell) {
            // Tested before the capitals, so "Esc" is lit over three cells and not just at its E.
            if (IsKeyName(word)) {
                out.spans[out.count++] = {cell, wordCells};
            } else if (lighting == HintLighting::kHotLetters) {
                // Looks for the first capital anywhere in the word: "eXecute" lights the X, one
                // cell after the word's start.
                int c = cell;
                for (size_t k = i; k < end;) {
                    if (IsUpper(text, k)) {
                        out.spans[out.count++] = {c, 1};
                        break;
                    }
                    // Steps by whole characters, so `c` stays a true cell position when wide or
                    // multi-byte characters precede the capital.
                    const TextChar tc = NextTextChar(text, k);
                    c += tc.width;
                    k += tc.length;
                }
            }
        }
        // Done for unlit words too; otherwise every later span would sit too far left.
        cell += wordCells;
        i = end;
    }
    return out;
}
