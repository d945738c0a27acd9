/*
 * Shows the two configuration pages and edits a settings record from the keyboard.
 * RunConfigProgram resets gConfig, reads the record into it and enters the loop of RunConfigPages,
 * which draws a page when it is entered and rewrites its values after each key that doesn't end
 * the loop. The colour setup and the program edit box work on the same gConfig.record. Changes
 * stay in memory until Enter writes them; Esc leaves without writing.
 */
#include "config/config_pages.h"

#include "config/colour_setup.h"
#include "config/config_items.h"
#include "config/config_keys.h"
#include "config/program_edit_box.h"
#include "platform/fs.h"
#include "screen/box_chars.h"
#include "screen/error_report.h"
#include "screen/screen.h"

ConfigState gConfig;

void ResetConfigState() {
    gConfig = ConfigState{};
}

namespace {

constexpr int kFrameBottomRow = 23;
constexpr int kFooterRow = 24;
constexpr int kRuleRow = 2;
constexpr int kKeyColumn = 7;
constexpr int kLabelColumn = 9;
constexpr int kSectionColumn = 3;
constexpr int kValueEndColumn = 78;  // the last column inside the frame

// Single-line box characters, code page 437.

void DrawFrame() {
    const uint8_t a = kConfigTextColour;
    FillCells(0, 0, 1, kBoxTopLeft, a);
    FillCells(0, 1, kScreenColumns - 2, kBoxHorizontal, a);
    FillCells(0, kScreenColumns - 1, 1, kBoxTopRight, a);
    for (int row = 1; row < kFrameBottomRow; ++row) {
        FillCells(row, 0, 1, kBoxVertical, a);
        FillCells(row, kScreenColumns - 1, 1, kBoxVertical, a);
    }
    // Laid after the side lines, whose cells at both ends it turns into tees.
    FillCells(kRuleRow, 0, 1, kBoxTeeRight, a);
    FillCells(kRuleRow, 1, kScreenColumns - 2, kBoxHorizontal, a);
    FillCells(kRuleRow, kScreenColumns - 1, 1, kBoxTeeLeft, a);
    FillCells(kFrameBottomRow, 0, 1, kBoxBottomLeft, a);
    FillCells(kFrameBottomRow, 1, kScreenColumns - 2, kBoxHorizontal, a);
    FillCells(kFrameBottomRow, kScreenColumns - 1, 1, kBoxBottomRight, a);
}

void DrawFooter(int page) {
    const uint8_t t = kConfigTextColour;
    const uint8_t b = kConfigBrightColour;
    ClearBox(kFooterRow, 0, kFooterRow, kScreenColumns - 1, t);
    WriteText(kFooterRow, 2, "Select item", t);
    WriteText(kFooterRow, 16, "Enter", b);
    WriteText(kFooterRow, 22, "Save and exit", t);
    WriteText(kFooterRow, 40, "F4", b);
    WriteText(kFooterRow, 43, "Colour setup", t);
    WriteText(kFooterRow, 58, page == 1 ? "PgDn" : "PgUp", b);
    WriteText(kFooterRow, 63, page == 1 ? "Next" : "Prev", t);
    WriteText(kFooterRow, 70, "Esc", b);
    WriteText(kFooterRow, 74, "Quit", t);
}

// Counts the bytes that don't have the form 10xxxxxx, which in UTF-8 only follow a first byte: é
// is C3 A9, and only C3 counts.
size_t CharacterCount(std::string_view utf8) {
    size_t count = 0;
    for (unsigned char c : utf8) count += (c & 0xC0) != 0x80;
    return count;
}

// Steps back from the end and stops on the first byte of the wanted character, so the result
// doesn't start inside one. A string with fewer characters comes back whole.
std::string LastCharacters(const std::string& utf8, size_t count) {
    size_t start = utf8.size();
    size_t seen = 0;
    while (start > 0 && seen < count) {
        --start;
        if ((static_cast<unsigned char>(utf8[start]) & 0xC0) != 0x80) ++seen;
    }
    return utf8.substr(start);
}

// "Error: [05] Access Denied - /home/me/.config/vorlapeak/VORPAK.INI" on the footer row, the
// path cut at its beginning when the row is too short for it, until a key is pressed.
void ShowSaveFailure(ErrorCode code) {
    const std::string path = ConfigRecordPath();
    std::string text;
    if (path.empty()) {
        text = ConfigDirProblem();
    } else {
        const std::string message = ErrorMessage(code) + " - ";
        // A message of 28 characters leaves 80 - 28 = 52 columns: a path of up to 52 is shown
        // whole, a longer one as three dots and its last 49.
        const size_t room = kScreenColumns - message.size();
        const std::string shown =
            CharacterCount(path) > room ? "..." + LastCharacters(path, room - 3) : path;
        text = message + shown;
    }
    while (CharacterCount(text) > kScreenColumns) text.pop_back();
    ClearBox(kFooterRow, 0, kFooterRow, kScreenColumns - 1, kConfigTextColour);
    WriteTextUtf8(kFooterRow, 0, text, kConfigBrightColour);
    Beep();
    // Holds the text on screen, as RunConfigPages returns right after this call.
    ReadConfigKey();
}

}  // namespace

void DrawConfigPage(int page) {
    // DrawConfigValues takes a lock of its own while this one is held, so the lock has to allow
    // nesting.
    ScreenOutputLock lock;
    const uint8_t t = kConfigTextColour;
    const uint8_t b = kConfigBrightColour;
    ClearBox(0, 0, kFooterRow, kScreenColumns - 1, t);
    DrawFrame();
    WriteText(1, 3, "VorlaPeak - Configuration", b);
    WriteText(1, 70, page == 1 ? "(Page 1)" : "(Page 2)", b);
    for (const ConfigSection& section : PageSections(page))
        WriteText(section.row, kSectionColumn, section.title, b);
    for (const ConfigItem& item : PageItems(page)) {
        WriteText(item.row, kKeyColumn, std::string(1, item.key), b);
        WriteText(item.row, kLabelColumn, item.label, t);
    }
    // Follows the value of item 5, whose two digits stand in columns 40 and 41 of the same row.
    if (page == 1) WriteText(13, 43, "Lines (25/34/43/50/60)", t);
    DrawFooter(page);
    DrawConfigValues(page);
}

void DrawConfigValues(int page) {
    ScreenOutputLock lock;
    const int column = PageValueColumn(page);
    // Both edges count: page 1 gives 78 - 40 + 1 = 39 cells.
    const int width = kValueEndColumn - column + 1;
    for (const ConfigItem& item : PageItems(page)) {
        std::string text = ItemValueText(gConfig.record, item.key);
        // The program paths vary in length: blank the rest of the row inside the frame, and
        // keep a long path inside it.
        if (item.key == kItemEditor || item.key == kItemViewer) text.resize(width, ' ');
        WriteText(item.row, column, text, kConfigTextColour);
    }
}

int RunConfigPages() {
    gConfig.page = 1;
    DrawConfigPage(gConfig.page);
    for (;;) {
        const KeyCode key = ReadConfigKey();
        if (key == kKeyEnter) {
            if (ErrorCode rc = WriteConfigRecord(gConfig.record)) {
                // Nothing was saved: the file manager must not read the file again.
                ShowSaveFailure(rc);
                return kConfigExitQuit;
            }
            return kConfigExitSaved;
        }
        if (key == kKeyEsc) return kConfigExitQuit;
        if (key == kKeyF4) {
            // RunColourSetup puts the page back itself, so no DrawConfigPage is needed here.
            RunColourSetup(gConfig.record);
        } else if (key == kKeyPgDn && gConfig.page == 1) {
            gConfig.page = 2;
            DrawConfigPage(gConfig.page);
        } else if (key == kKeyPgUp && gConfig.page == 2) {
            gConfig.page = 1;
            DrawConfigPage(gConfig.page);
        } else if (const ConfigItem* item = FindPageItem(gConfig.page, key)) {
            if (item->key == kItemEditor || item->key == kItemViewer)
                EditProgramBox(gConfig.record, item->key);
            else
                ChangeItem(gConfig.record, item->key);
        }
        // Runs for keys that did nothing as well; the same values are then just written again.
        DrawConfigValues(gConfig.page);
    }
}

int RunConfigProgram() {
    // Clears what an earlier run left, before the record is read; the other order would wipe the
    // record.
    ResetConfigState();
    gConfig.record = ReadConfigRecord();
    return RunConfigPages();
}
