/*
 * Runs the application menu as one loop that draws the window, reads a key and acts on it, with
 * all state in a single MenuWindow. Load fills that state from the menu file, the commands change
 * it in memory through the outline functions, and Save writes it back when the loop ends. The
 * highlighted item is not stored but is the sum of top and row, so a command that changes the
 * items must set the position again with PutCursorOn or ClampPosition before the next drawing. The
 * changed and unreadable flags decide whether Save may write.
 */
#include "manager/menu/menu_window.h"

#include <algorithm>

#include "manager/menu/menu_outline.h"
#include "manager/menu/menu_run.h"
#include "platform/file.h"
#include "platform/fs.h"
#include "screen/bar_texts.h"
#include "screen/command_bar.h"
#include "screen/history.h"
#include "screen/keyboard.h"
#include "screen/line_editor.h"
#include "screen/prompt.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"

namespace {

constexpr int kTitleColumn = 36;
constexpr int kAreaWidth = kMenuDescriptionWidth;
// Must equal the width of one piece from TreePieces, or the branches and the descriptions would no
// longer line up.
constexpr int kIndentWidth = 3;
constexpr int kRowsBesideArea = 9;
constexpr int kGraphicsSetting = 9;  // remembered setting of the history file
constexpr int kDeleteTextColumn = 13;
constexpr int kOkEnterColumn = 73;
constexpr int kOkWordColumn = 77;
constexpr int kHelpColumn = 60;
constexpr std::string_view kMenuBarRow1 =
    "MENU      Add item  Delete item  Edit script  Move item  Rename item  Undo";
constexpr std::string_view kMenuBarRow2 = "COMMANDS  Graphics toggle  Quit";
constexpr std::string_view kMenuBarRow3 = "◄─┘ Execute highlighted item";

// Gives 0 for an empty menu as well, so callers compare the result with the number of items before
// using it.
size_t Highlighted(const MenuWindow& w) {
    return static_cast<size_t>(w.top + w.row);
}

// The position kept inside the items and the window.
void ClampPosition(MenuWindow& w) {
    const int n = static_cast<int>(w.items.size());
    const int visible = MenuVisibleRows();
    if (n == 0) {
        w.top = w.row = 0;
        return;
    }
    w.row = std::clamp(w.row, 0, visible - 1);
    // Past the end the cursor row is kept where possible and the list scrolls instead: 10 items
    // with top 5 and row 6 give last 9, row 6 and top 3.
    if (w.top + w.row >= n) {
        const int last = n - 1;
        w.row = std::min(w.row, last);
        w.top = last - w.row;
    }
    w.top = std::max(w.top, 0);
}

// Serves both the opening of the window and Undo, so it first clears what an earlier load or edit
// left behind. The graphics flag and the file index are not part of the menu file and keep their
// values.
void Load(MenuWindow& w) {
    w.items.clear();
    w.top = w.row = 0;
    w.unreadable = false;
    w.changed = false;
    w.path = FindProgramFile(kMenuFileName);
    if (w.path.empty()) {
        // The empty path is kept and later tells Save to create the file in the configuration
        // directory.
        w.items = DefaultMenu().items;
        ShowMenuMessage(std::string(kMenuFileName) + " Not found!");
        return;
    }
    std::string data;
    if (ReadWholeFile(w.path, data) != kNoError) {
        // The item list stays empty here, and this flag keeps Save from replacing the file with
        // that empty list.
        w.unreadable = true;
        ShowMenuMessage("Cannot open: " + w.path);
        return;
    }
    MenuContents contents = ParseMenu(data);
    w.items = std::move(contents.items);
    w.top = contents.top;
    w.row = contents.row;
    // The saved row may come from a taller screen, so it has to be fitted to the rows visible now.
    ClampPosition(w);
}

// A file that could not be read is not written over unless the menu was changed.
void Save(MenuWindow& w) {
    if (w.unreadable && !w.changed) return;
    // A menu is written back to the place it was found in. This happens even without a change,
    // because the file also holds the cursor position.
    std::string path = w.path.empty() ? ConfigFilePath(kMenuFileName) : w.path;
    const std::string shown = path.empty() ? std::string(kMenuFileName) : path;
    if (path.empty() || WriteFileReplacing(path, SerializeMenu(w.items, w.top, w.row)) != kNoError)
        ShowMenuMessage("Cannot write to: " + shown, true);
}

// The text of an item's row: a blank, the indentation and the description.
void DrawItemRow(const MenuWindow& w, int screenRow, size_t index, bool highlight) {
    const uint8_t attr = highlight ? gColours.barColour : gColours.normalColour;
    ScreenOutputLock lock;
    ClearBox(screenRow, kMenuFirstColumn, screenRow, kMenuFirstColumn + kAreaWidth - 1, attr);
    if (index >= w.items.size()) return;
    const MenuItem& item = w.items[index];
    // At level 2 the indent is 1 + 3 * 2 = 7, so the description starts in column 18 with 51 cells
    // left, and the pieces fill columns 12 to 17.
    const int indent = 1 + kIndentWidth * item.level;
    // The pieces are code page 437 bytes and go through WriteText, while the description is
    // written as UTF-8.
    if (w.graphics) WriteText(screenRow, kMenuFirstColumn + 1, TreePieces(w.items, index), attr);
    if (indent < kAreaWidth) {
        WriteTextUtf8(screenRow, kMenuFirstColumn + indent,
                      std::string(CutText(item.description, kAreaWidth - indent)), attr);
    }
}

void DrawItems(const MenuWindow& w) {
    ScreenOutputLock lock;
    const int visible = MenuVisibleRows();
    for (int r = 0; r < visible; ++r) {
        const size_t index = static_cast<size_t>(w.top + r);
        // Rows past the last item are drawn too, which clears them, but they never get the bar.
        DrawItemRow(w, kMenuFirstRow + r, index, r == w.row && index < w.items.size());
    }
}

void DrawMenuBar() {
    ScreenOutputLock lock;
    ClearCommandArea();
    const uint8_t hot = gColours.hotColour;
    WriteLitText(gScreen.barRow1, 0, kMenuBarRow1, HintLighting::kHotLetters, hot, kBarLabelWidth);
    WriteLitText(gScreen.barRow2, 0, kMenuBarRow2, HintLighting::kHotLetters, hot, kBarLabelWidth);
    WriteLitText(gScreen.barRow3, 0, kMenuBarRow3, HintLighting::kKeyNames, hot);
    WriteLitText(gScreen.barRow3, kHelpColumn, "F1 help", HintLighting::kKeyNames, hot);
}

void DrawWindow(const MenuWindow& w) {
    ScreenOutputLock lock;
    // The frame clears the area inside it, so the items have to be drawn after it.
    DrawMenuFrame();
    DrawItems(w);
    DrawMenuBar();
}

void MoveCursor(MenuWindow& w, KeyCode key) {
    const int n = static_cast<int>(w.items.size());
    const int visible = MenuVisibleRows();
    int index = w.top + w.row;
    switch (key) {
        case kKeyUp:
            --index;
            break;
        case kKeyDown:
            ++index;
            break;
        case kKeyPgUp:
            index -= visible;
            break;
        case kKeyPgDn:
            index += visible;
            break;
        case kKeyHome:
            index = 0;
            break;
        case kKeyEnd:
            index = n - 1;
            break;
        default:
            return;
    }
    // The keys work on the absolute index, which is limited here before top and row are derived
    // from it. With 16 rows, 40 items, top 0 and row 3, PgDn gives index 19, then top 4 and row
    // 15.
    index = std::clamp(index, 0, std::max(n - 1, 0));
    if (index < w.top) w.top = index;
    if (index >= w.top + visible) w.top = index - visible + 1;
    w.row = index - w.top;
}

// Scrolls no further than needed to show the item. The index is not checked, so it must belong to
// an existing item.
void PutCursorOn(MenuWindow& w, size_t index) {
    const int visible = MenuVisibleRows();
    const int i = static_cast<int>(index);
    if (i < w.top) w.top = i;
    if (i >= w.top + visible) w.top = i - visible + 1;
    w.row = i - w.top;
}

// A description edited in place on the item's row; false after Esc.
bool EditDescription(MenuWindow& w, size_t index) {
    const int level = w.items[index].level;
    const int width = kAreaWidth - kIndentWidth * level;
    const int column = kMenuFirstColumn + 1 + kIndentWidth * level;
    std::string buffer = std::string(CutText(w.items[index].description, width));
    // The size is in bytes but the width in characters, so the extra bytes of UTF-8 text are
    // added: a five-byte text of four characters at width 55 becomes 56 bytes, which are 55
    // characters.
    buffer.resize(static_cast<size_t>(width) + buffer.size() - TextCharCount(buffer), ' ');
    EditLineOptions options;
    options.historyClass = kHistMenuItem;
    options.resultForm = kResultTrimmed;
    // The row comes from the cursor and not from `index`, so the cursor must already be on the
    // item being edited.
    const int row = kMenuFirstRow + w.row;
    if (EditLine(row, column, buffer, options) != kKeyEnter) return false;
    w.items[index].description = buffer;
    w.changed = true;
    return true;
}

void AddItem(MenuWindow& w) {
    if (w.items.size() >= kMenuMaxItems) {
        Beep();
        return;
    }
    // An empty menu has no item to insert after; the next line then gives it a level 0 title at
    // index 0.
    const size_t at = w.items.empty() ? 0 : InsertItemAfter(w.items, Highlighted(w), "");
    if (w.items.empty()) w.items.push_back(MenuItem{"", 0, {}});
    // The blank item must be on the screen under the cursor before its description can be edited
    // in place.
    PutCursorOn(w, at);
    DrawItems(w);
    if (!EditDescription(w, at)) {
        // Esc removes the blank item again, and one step up returns to the item it was added
        // after.
        DeleteItem(w.items, at);
        MoveCursor(w, kKeyUp);
        ClampPosition(w);
        return;
    }
    w.changed = true;
}

bool AskYes(std::string_view title, std::string_view object, std::string_view question) {
    ClearCommandArea();
    WritePromptText(gScreen.barRow1, 0, title);
    if (!object.empty())
        WriteTextUtf8(gScreen.barRow1, kDeleteTextColumn, object, gColours.hotColour);
    WritePromptText(gScreen.barRow3, 0, question);
    return AskConfirmation(kHintYesNo.text, kHintYesNo.column) == 'Y';
}

void DeleteHighlighted(MenuWindow& w) {
    const size_t index = Highlighted(w);
    // The title at index 0 cannot be deleted; the same test covers an empty menu, where the index
    // is also 0.
    if (index == 0 || index >= w.items.size()) return;
    if (AskYes("DELETE item:", w.items[index].description, "Delete this item?")) {
        DeleteItem(w.items, index);
        w.changed = true;
        // Deleting the last item leaves the cursor past the end, and this brings it back.
        ClampPosition(w);
    }
}

void MoveMode(MenuWindow& w) {
    ClearCommandArea();
    WritePromptText(gScreen.barRow3, 0, "Arrows move the item tree");
    WriteTextUtf8(gScreen.barRow3, kOkEnterColumn, kEnterPicture, gColours.hotColour);
    WritePromptText(gScreen.barRow3, kOkWordColumn, "ok");
    for (;;) {
        const KeyCode key = ReadKey();
        // Esc ends the mode just as Enter does: moves already made stay and can only be dropped
        // with Undo.
        if (key == kKeyEnter || key == kKeyEsc) return;
        size_t index = Highlighted(w);
        if (index >= w.items.size()) continue;
        bool moved = false;
        if (key == kKeyUp || key == kKeyDown) {
            const size_t to =
                key == kKeyUp ? MoveItemUp(w.items, index) : MoveItemDown(w.items, index);
            // The outline functions return the same index when the item cannot move, so a
            // different one is the sign of success.
            moved = to != index;
            index = to;
        } else if (key == kKeyLeft) {
            moved = MoveItemLeft(w.items, index);
        } else if (key == kKeyRight) {
            moved = MoveItemRight(w.items, index);
        }
        if (!moved) continue;
        w.changed = true;
        PutCursorOn(w, index);
        // All rows are redrawn because a move shifts whole subtrees and can change the branches in
        // front of other items.
        DrawItems(w);
    }
}

}  // namespace

int MenuVisibleRows() {
    return gScreen.lineCount - kRowsBesideArea;
}

void DrawMenuFrame() {
    ScreenOutputLock lock;
    const uint8_t frames = gColours.framesColour;
    const int bottom = gScreen.lineCount - 4;
    ClearBox(0, 0, bottom, kScreenColumns - 1, frames);
    const std::string inner(kScreenColumns - 2, '\xC4');
    WriteText(0, 0, "\xDA" + inner + "\xBF", frames);
    for (int r = 1; r < bottom; ++r) {
        WriteText(r, 0, "\xB3", frames);
        WriteText(r, kScreenColumns - 1, "\xB3", frames);
    }
    WriteText(bottom, 0, "\xC0" + inner + "\xD9", frames);
    // Written last, because it lies over the top border.
    WriteText(0, kTitleColumn, "VorlaMenu", gColours.hotColour);
}

void ShowMenuMessage(std::string_view text, bool beep) {
    const int row = gScreen.barRow3;
    ClearBox(row, 0, row, kScreenColumns - 1, gColours.framesColour);
    WritePromptText(row, 0, text);
    WriteTextUtf8(row, kOkEnterColumn, kEnterPicture, gColours.hotColour);
    WritePromptText(row, kOkWordColumn, "ok");
    if (beep) Beep();
    // Whatever key comes is accepted and dropped, although the mark shows Enter.
    ReadKey();
}

void ApplicationMenu(int fileIndex) {
    SavedScreen saved = SaveScreen();
    const BarContext context = gKeyboard.barContext;
    gKeyboard.barContext = BarContext::kNoBar;
    MenuWindow w;
    w.fileIndex = fileIndex;
    w.graphics = RememberedFlag(kGraphicsSetting);
    // The frame comes before Load because Load may stop at a message and wait for a key.
    DrawMenuFrame();
    Load(w);
    for (bool done = false; !done;) {
        DrawWindow(w);
        const KeyCode key = ReadKey();
        const size_t index = Highlighted(w);
        switch (key) {
            case kKeyUp:
            case kKeyDown:
            case kKeyPgUp:
            case kKeyPgDn:
            case kKeyHome:
            case kKeyEnd:
                MoveCursor(w, key);
                break;
            case kKeyEnter:
                if (index < w.items.size()) RunMenuItem(w.items[index], w.fileIndex);
                break;
            case 'A':
            case 'a':
                AddItem(w);
                break;
            case 'D':
            case 'd':
                DeleteHighlighted(w);
                break;
            case 'E':
            case 'e':
                if (index < w.items.size()) {
                    // The script editor may step to other items with Tab; the cursor then follows
                    // to the one it was left on.
                    size_t shown = index;
                    EditMenuScripts(w, shown);
                    PutCursorOn(w, shown);
                }
                break;
            case 'R':
            case 'r':
                if (index < w.items.size()) {
                    DrawMenuBar();
                    EditDescription(w, index);
                }
                break;
            case 'M':
            case 'm':
                MoveMode(w);
                break;
            case 'G':
            case 'g':
                w.graphics = !w.graphics;
                // Remembered at once and outside the menu file, so neither Undo nor a failed save
                // affects it.
                SetRememberedFlag(kGraphicsSetting, w.graphics);
                break;
            case 'U':
            case 'u':
                if (AskYes("UNDO", "", "Throw away changes in VorlaMenu?")) {
                    DrawMenuFrame();
                    // Undo reads the file again, so every change since the window opened is lost,
                    // along with the cursor position.
                    Load(w);
                }
                break;
            case 'Q':
            case 'q':
            case kKeyEsc:
                done = true;
                break;
            default:
                break;
        }
    }
    // Saving comes before the screen is restored, since a failed write shows its message in this
    // window.
    Save(w);
    gKeyboard.barContext = context;
    RestoreScreen(std::move(saved));
}
