// The script editor of the application menu: the lines of one item's script, numbered, edited
// one at a time in place.

#include <algorithm>
#include <cstdio>

#include "manager/menu/menu_window.h"
#include "platform/text_cells.h"
#include "screen/bar_texts.h"
#include "screen/command_bar.h"
#include "screen/keyboard.h"
#include "screen/line_editor.h"
#include "screen/prompt.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"

namespace {

constexpr int kDescriptionRow = 1;
constexpr int kDescriptionColumn = 2;
constexpr int kNumberColumn = 2;
constexpr int kTextColumn = 5;
// Characters, not bytes, that a line is padded to before it is edited.
constexpr int kLineWidth = 256;
constexpr int kHelpColumn = 60;
constexpr std::string_view kEditBarRow1 =
    "EDIT      Copy  Delete  Edit  Insert  Move  cOpy to scrap  Paste from scrap";
constexpr std::string_view kEditBarRow2 =
    "COMMANDS  Rename item  TAB next item  BACKTAB previous item  Undo  Quit";
constexpr std::string_view kEditBarRow3 = "F1 help  ESC menu";

// The script editor's place: the line under the cursor and the first line shown. The cursor
// may stand one past the last line, where a new line is typed.
struct ScriptView {
    // Runs from 0 to the number of script lines, both included; the keys may push it outside, and
    // KeepInView brings it back before the next drawing.
    int line = 0;
    int top = 0;
};

int ScriptRows() {
    // One row more than the item area: on a 25-line screen 17 rows, screen rows 3 to 19, which
    // still ends above the frame's bottom at row 21.
    return MenuVisibleRows() + 1;
}

void DrawScript(const MenuItem& item, const ScriptView& v) {
    ScreenOutputLock lock;
    DrawMenuFrame();
    const uint8_t normal = gColours.normalColour;
    WriteTextUtf8(kDescriptionRow, kDescriptionColumn,
                  std::string(CutText(item.description, kScreenColumns - 2 * kDescriptionColumn)),
                  gColours.hotColour);
    for (int r = 0; r < ScriptRows(); ++r) {
        const int line = v.top + r;
        const int row = kMenuFirstRow + r;
        const uint8_t attr = line == v.line ? gColours.barColour : normal;
        // The whole row is cleared first, up to the column before the frame, so nothing of a
        // longer earlier line remains and the bar colour spans the full width.
        ClearBox(row, kNumberColumn, row, kScreenColumns - 2, attr);
        // The row just past the last line passes this test and gets its number, which marks where
        // a new line can be typed; rows further down stay blank.
        if (line > static_cast<int>(item.script.size())) continue;
        char number[16];
        std::snprintf(number, sizeof number, "%02d", line + 1);
        WriteText(row, kNumberColumn, number, attr);
        if (line < static_cast<int>(item.script.size())) {
            const std::string& text = item.script[static_cast<size_t>(line)];
            // The text is cut to end before the right frame; only the display is shortened, the
            // script keeps the full line.
            WriteTextUtf8(row, kTextColumn,
                          std::string(CutText(text, kScreenColumns - 1 - kTextColumn)), attr);
        }
    }
}

void DrawScriptBar() {
    ScreenOutputLock lock;
    ClearCommandArea();
    const uint8_t hot = gColours.hotColour;
    WriteLitText(gScreen.barRow1, 0, kEditBarRow1, HintLighting::kHotLetters, hot, kBarLabelWidth);
    WriteLitText(gScreen.barRow2, 0, kEditBarRow2, HintLighting::kHotLetters, hot, kBarLabelWidth);
    WriteLitText(gScreen.barRow3, kHelpColumn, kEditBarRow3, HintLighting::kKeyNames, hot);
}

void KeepInView(ScriptView& v, int lineCount) {
    // The upper bound is lineCount itself, not lineCount - 1, to allow the place past the last
    // line; an empty script leaves only 0.
    v.line = std::clamp(v.line, 0, lineCount);
    if (v.line < v.top) v.top = v.line;
    if (v.line >= v.top + ScriptRows()) v.top = v.line - ScriptRows() + 1;
}

// The line at the cursor edited in place; an emptied line goes, a new one past the end is
// added. `inserting`: the line is new, put in at the cursor.
bool EditScriptLine(MenuItem& item, ScriptView& v, bool inserting) {
    auto& script = item.script;
    const size_t at = static_cast<size_t>(v.line);
    // The empty line really goes into the script before editing, so that the redraw below shows
    // the later lines moved down. Each way out of the function must therefore fill it or take it
    // out again.
    if (inserting) script.insert(script.begin() + static_cast<long>(at), std::string());
    std::string buffer = at < script.size() ? script[at] : std::string();
    const int chars = TextCharCount(buffer);
    // The padding is counted from characters because UTF-8 text can have more bytes than
    // characters.
    if (chars < kLineWidth) buffer.append(static_cast<size_t>(kLineWidth - chars), ' ');
    DrawScript(item, v);
    EditLineOptions options;
    options.resultForm = kResultTrimmed;
    const int key = EditLine(kMenuFirstRow + v.line - v.top, kTextColumn, buffer, options);
    if (key != kKeyEnter) {
        // Leaving with another key than Enter takes the inserted line out again, so the script is
        // as it was before the call.
        if (inserting) script.erase(script.begin() + static_cast<long>(at));
        return false;
    }
    if (buffer.empty()) {
        // An empty line must not stay: in the menu file its lone zero byte would be read as the
        // end of the script. Past the last line there is nothing to remove.
        if (at < script.size()) script.erase(script.begin() + static_cast<long>(at));
    } else if (at < script.size()) {
        script[at] = buffer;
    } else {
        script.push_back(buffer);
    }
    // True tells that Enter was pressed, even if the text is the same as before, and the caller
    // then marks the menu as changed.
    return true;
}

}  // namespace

void EditMenuScripts(MenuWindow& w, size_t& index) {
    ScriptView v;
    for (;;) {
        // Taken anew in each round because Tab and Shift+Tab change `index`. The caller must pass
        // the index of an existing item.
        MenuItem& item = w.items[index];
        const int count = static_cast<int>(item.script.size());
        KeepInView(v, count);
        DrawScript(item, v);
        DrawScriptBar();
        const KeyCode key = ReadKey();
        switch (key) {
            case kKeyEnter:
            case 'E':
            case 'e':
                if (EditScriptLine(item, v, false)) w.changed = true;
                break;
            case 'I':
            case 'i':
                if (EditScriptLine(item, v, true)) w.changed = true;
                break;
            case 'D':
            case 'd':
                // On the place past the last line there is nothing to delete.
                if (v.line < count) {
                    item.script.erase(item.script.begin() + v.line);
                    w.changed = true;
                }
                break;
            case kKeyTab:
                if (index + 1 < w.items.size()) {
                    ++index;
                    // The next item's script may be shorter, so the view starts again at its first
                    // line.
                    v = ScriptView{};
                }
                break;
            case kKeyShiftTab:
                if (index > 0) {
                    --index;
                    v = ScriptView{};
                }
                break;
            case kKeyUp:
                --v.line;
                break;
            case kKeyDown:
                ++v.line;
                break;
            case kKeyHome:
                v.line = 0;
                break;
            case kKeyEnd:
                v.line = count;
                break;
            case 'Q':
            case 'q':
            case kKeyEsc:
                return;
            default:
                break;
        }
    }
}
