/*
 * Runs a modal text field over four saved screen rows: the box is drawn once, then each pass of
 * the loop redraws the field, places the cursor and handles one key. Editing works on a local copy
 * padded with blanks to the full field width, so the cursor can stand on any column. The record is
 * written just on Enter or F2, and both ways out of the loop restore the saved rows.
 */
#include "config/program_edit_box.h"

#include <algorithm>

#include "config/config_keys.h"
#include "screen/box_chars.h"
#include "screen/screen.h"

namespace {

constexpr int kBoxTop = 19;
constexpr int kBoxRows = 4;
constexpr int kBoxLeft = 1;
constexpr int kBoxRight = 78;
constexpr int kFieldRow = 21;
constexpr int kFieldColumn = 5;
constexpr int kLastPos = kEditBoxFieldWidth - 1;
constexpr KeyCode kFirstTyped = 32;
constexpr KeyCode kLastTyped = 127;

// Double-line box characters, code page 437.

void DrawBox(char itemKey) {
    const int bottom = kBoxTop + kBoxRows - 1;
    const uint8_t a = kEditBoxColour;
    ClearBox(kBoxTop, kBoxLeft, bottom, kBoxRight, a);
    FillCells(kBoxTop, kBoxLeft, 1, kBoxDoubleTopLeft, a);
    FillCells(kBoxTop, kBoxLeft + 1, kBoxRight - kBoxLeft - 1, kBoxDoubleHorizontal, a);
    FillCells(kBoxTop, kBoxRight, 1, kBoxDoubleTopRight, a);
    for (int row = kBoxTop + 1; row < bottom; ++row) {
        FillCells(row, kBoxLeft, 1, kBoxDoubleVertical, a);
        FillCells(row, kBoxRight, 1, kBoxDoubleVertical, a);
    }
    FillCells(bottom, kBoxLeft, 1, kBoxDoubleBottomLeft, a);
    FillCells(bottom, kBoxLeft + 1, kBoxRight - kBoxLeft - 1, kBoxDoubleHorizontal, a);
    FillCells(bottom, kBoxRight, 1, kBoxDoubleBottomRight, a);
    WriteText(kBoxTop + 1, 3,
              itemKey == '1'
                  ? "Enter full path and file name of your editor program"
                  : "Enter full path and file name of your viewer program (or blank = Internal)",
              a);
    WriteText(kFieldRow, 3, "->", a);
}

// Length of the text without its trailing blanks; blanks inside a path count, and an all-blank
// field gives 0, which is stored as an empty text.
size_t EndOfText(const std::string& field) {
    const size_t last = field.find_last_not_of(' ');
    return last == std::string::npos ? 0 : last + 1;
}

}  // namespace

void EditProgramBox(SettingsRecord& record, char itemKey) {
    // A reference to the whole array keeps its size in the type. Any itemKey other than '1'
    // selects the viewer.
    char(&target)[kSettingsProgramFieldSize] = itemKey == '1' ? record.editor : record.viewer;
    SavedScreen saved = SaveRows(kBoxTop, kBoxRows);
    DrawBox(itemKey);

    std::string field = ProgramFieldText(target);
    field.resize(kEditBoxFieldWidth, ' ');
    bool changed = false;  // a longer path from the file stays whole unless it was edited
    bool insert = false;
    int pos = 0;
    for (;;) {
        WriteText(kFieldRow, kFieldColumn, field, kEditFieldColour);
        SetCursorPos(kFieldRow, kFieldColumn + pos);
        SetCursorShape(insert ? kCursorBlock : kCursorUnderline);
        const KeyCode key = ReadConfigKey();
        if (key == kKeyEnter || key == kKeyF2) {
            // The working copy was cut to the field width, so writing it back unedited would lose
            // the end of a longer path.
            if (changed) SetProgramField(target, field.substr(0, EndOfText(field)));
            break;
        }
        if (key == kKeyEsc) break;
        if (key >= kFirstTyped && key <= kLastTyped) {
            if (insert) {
                // Inserting pushes the last cell out, so it is allowed just while that cell is
                // blank. A refused key leaves text, cursor and the changed flag alone.
                if (field[kLastPos] != ' ') {
                    Beep();  // the field is full
                    continue;
                }
                field.insert(field.begin() + pos, static_cast<char>(key));
                field.pop_back();
            } else {
                field[pos] = static_cast<char>(key);
            }
            // On the last column the cursor stays, and further overtyped keys replace the same
            // character.
            if (pos < kLastPos) ++pos;
            changed = true;
        } else if (key == kKeyBackspace && pos > 0) {
            --pos;
            // Each erase is paired with a blank at the end, which keeps the field at its fixed
            // length.
            field.erase(field.begin() + pos);
            field.push_back(' ');
            changed = true;
        } else if (key == kKeyDel) {
            field.erase(field.begin() + pos);
            field.push_back(' ');
            changed = true;
        } else if (key == kKeyHome) {
            pos = 0;
        } else if (key == kKeyEnd) {
            // The cursor goes just behind the text; a full field of 50 would give column 50, so it
            // is held at 49.
            pos = std::min(static_cast<int>(EndOfText(field)), kLastPos);
        } else if (key == kKeyLeft && pos > 0) {
            --pos;
        } else if (key == kKeyRight && pos < kLastPos) {
            ++pos;
        } else if (key == kKeyIns) {
            insert = !insert;
        } else {
            Beep();
        }
    }
    SetCursorShape(kCursorHidden);
    RestoreRows(std::move(saved), kBoxTop, kBoxRows);
}
