/*
 * Paints a sample file manager screen in the colours of a SettingsRecord and changes those colours
 * key by key. RunColourSetup loops: DrawColourSetup repaints everything from the record,
 * ReadConfigKey fetches a key, and ChangeColourSetting edits the record in place, so the next pass
 * shows the result. The mode chooses the window that is drawn and which window and tag colours the
 * keys reach. Drawing goes from back to front, with later calls overwriting cells of earlier ones,
 * so the order inside the drawing functions matters.
 */
#include "config/colour_setup.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/config_keys.h"
#include "config/config_pages.h"
#include "screen/box_chars.h"
#include "screen/screen.h"

namespace {

constexpr int kPreviewLastRow = 23;
constexpr int kKeyRow = 24;
constexpr int kFrameTopRow = 1;
constexpr int kFrameBottomRow = 20;
constexpr int kPanelColumn = 58;  // the frame line between the window and the panel
constexpr int kPanelTextColumn = 60;
constexpr int kWindowFirstRow = 2;
constexpr int kWindowLastRow = 19;
constexpr int kBarFirstRow = 21;
constexpr int kEntryWidth = 13;  // tag mark and a twelve-character name
constexpr int kEntryColumns[] = {1, 20, 39};

constexpr char kTagMark = '\x04';

constexpr std::string_view kPathRow =
    "  Path: D:\\                                                06-22-94 12:34:11    ";

// The sample tree, from row 2, with "|", "+", "`" and "-" for the tree lines; the highlight
// bar lies on DESCRIBE.
constexpr std::string_view kSampleTree[] = {
    "D:\\",          "+--BRIEF",    "|  +--BACKUP", "|  +--DLL", "|  +--HELP",
    "|  `--MACROS",  "+--DESCRIBE", "+--DATA",      "+--ICONS",  "+--INSET",
    "|  `--LAYOUTS", "+--LLS",      "|  +--ENG",    "|  `--GER", "`--OS2",
};
constexpr int kTreeColumn = 2;
// Fits kSampleTree: DESCRIBE has index 6 and the tree starts on row 2, so 2 + 6 = 8; its name
// follows the tree column and three line characters, 2 + 3 = 5. Adding or removing entries above
// it means changing this row.
constexpr int kTreeBarRow = 8;
constexpr int kTreeBarColumn = 5;
constexpr int kTreeBarWidth = 14;
// The 15 tree entries fill rows 2 to 16, so one more would be overdrawn by this line.
constexpr int kTreeSeparatorRow = 17;  // between the tree and the small file window

struct SampleEntry {
    const char* name;
    bool tagged;
};
constexpr SampleEntry kSampleFiles[2][3] = {
    {{"AUTOEXEC.BAT", false}, {"CONFIG.SYS", true}, {"README.TXT", false}},
    {{"VPK.EXE", true}, {"VPK.HLP", false}, {"VORPAK.INI", true}},
};
constexpr int kSampleFileRow = 18;

// One name for each window row, 2 to 19: DrawGlobalWindow indexes with row - 2, so the table needs
// 18 names and must grow with the window.
constexpr const char* kGlobalNames[] = {
    "ARCHIVE", "BARS",    "CLOCK",    "COMPARE",  "CONFIG",   "COPY",
    "DELETE",  "DISKLOG", "EDITLINE", "FILELIST", "FILESPEC", "HEXEDIT",
    "HISTORY", "MENU",    "PRINT",    "SCREEN",   "TREE",     "VIEWER",
};
constexpr const char* kGlobalExtensions[] = {".CPP", ".H", ".OBJ"};
constexpr int kGlobalBarWidth = 12;
// Works on screen rows, not table indexes: row 7 in column 1 is COPY.H, since 7 - 2 = 5. Five
// entries are tagged, the same figure that kPanel shows under Tagged.
bool GlobalSampleTagged(int row, int column) {
    return (column == 0 && (row == 2 || row == 3)) || (column == 1 && row == 7) ||
           (column == 2 && (row == 11 || row == 12));
}

// The statistics panel: labels in the Frames colour, figures in the window colour.
struct PanelLine {
    int row;
    const char* label;
    int figureColumn;
    const char* figure;
};
constexpr PanelLine kPanel[] = {
    {2, "FILE", 66, "*.*"},
    {4, "DISK", 66, "D:"},
    {5, "Available", 0, nullptr},
    {6, "Bytes", 68, "8,876,032"},
    {8, "DISK Statistics", 0, nullptr},
    {9, "Total", 0, nullptr},
    {10, "Files", 72, "2,482"},
    {11, "Bytes", 66, "114,400,301"},
    {12, "Matching", 0, nullptr},
    {13, "Files", 74, "137"},
    {14, "Bytes", 68, "1,942,811"},
    {15, "Tagged", 0, nullptr},
    {16, "Files", 76, "5"},
    {18, "Current Directory", 0, nullptr},
    {19, "", 60, "DESCRIBE"},
};
constexpr int kPanelSeparatorRows[] = {3, 7, 17};

// The DIR command bar: '~' marks a hot letter in the window colour, '^' one in the Inactive
// colour (commands that are not available).
constexpr std::string_view kSampleBar[] = {
    "DIR        ^Avail   ~Branch   ^Compare   ~Delete   ~Filespec   ~Global   ~Hide   ~Log",
    "COMMANDS   ~Makedir   ^Oops!   ^Print   ~Quit   ~Rename   ~Showall   ~Tag   ~Untag",
    "           ~Volume   ~Wash   e~Xecute   F1 help   F10 commands   \x11\xC4\xD9 file",
};

bool IsHotMarker(char c) {
    return c == '~' || c == '^';
}

// An attribute byte holds the foreground in its low four bits and the background in the high four:
// 0x1F is background 1, foreground 15.
uint8_t Foreground(uint8_t attr) {
    return attr & 0x0F;
}
uint8_t Background(uint8_t attr) {
    return attr >> 4;
}
// Steps through 16 foregrounds and leaves the background alone: 0x17 becomes 0x18, and 0x1F wraps
// to 0x10 because the carry is masked off.
uint8_t NextForeground(uint8_t attr) {
    return static_cast<uint8_t>((attr & 0xF0) | ((Foreground(attr) + 1) & 0x0F));
}
// The same for the background: 0x1F becomes 0x2F, and 0xF7 wraps to 0x07.
uint8_t NextBackground(uint8_t attr) {
    return static_cast<uint8_t>((((Background(attr) + 1) & 0x0F) << 4) | Foreground(attr));
}

// The top and bottom lines are drawn across the full width first and the tee at the panel column
// is put over them, so the tee calls must follow the runs.
void DrawMainFrame(uint8_t frames) {
    FillCells(kFrameTopRow, 0, 1, kBoxTopLeft, frames);
    FillCells(kFrameTopRow, 1, kScreenColumns - 2, kBoxHorizontal, frames);
    FillCells(kFrameTopRow, kPanelColumn, 1, kBoxTeeDown, frames);
    FillCells(kFrameTopRow, kScreenColumns - 1, 1, kBoxTopRight, frames);
    for (int row = kWindowFirstRow; row <= kWindowLastRow; ++row) {
        FillCells(row, 0, 1, kBoxVertical, frames);
        FillCells(row, kPanelColumn, 1, kBoxVertical, frames);
        FillCells(row, kScreenColumns - 1, 1, kBoxVertical, frames);
    }
    FillCells(kFrameBottomRow, 0, 1, kBoxBottomLeft, frames);
    FillCells(kFrameBottomRow, 1, kScreenColumns - 2, kBoxHorizontal, frames);
    FillCells(kFrameBottomRow, kPanelColumn, 1, kBoxTeeUp, frames);
    FillCells(kFrameBottomRow, kScreenColumns - 1, 1, kBoxBottomRight, frames);
    // On 80 columns each rule is 80 - 58 - 2 = 20 cells, columns 59 to 78; its tees replace the
    // vertical line cells drawn by the loop above.
    for (int row : kPanelSeparatorRows) {
        FillCells(row, kPanelColumn, 1, kBoxTeeRight, frames);
        FillCells(row, kPanelColumn + 1, kScreenColumns - kPanelColumn - 2, kBoxHorizontal, frames);
        FillCells(row, kScreenColumns - 1, 1, kBoxTeeLeft, frames);
    }
}

// One file entry: the tag mark cell and the name; a tagged entry takes the tag colour on its
// whole width or on its mark only.
void DrawEntry(int row, int column, std::string_view name, bool tagged, uint8_t window,
               uint8_t tags, bool wholeName) {
    std::string cells(1, tagged ? kTagMark : ' ');
    cells += name;
    cells.resize(kEntryWidth, ' ');
    WriteText(row, column, cells, tagged && wholeName ? tags : window);
    // Only the first cell changes colour, and only after WriteText has put the whole entry in the
    // window colour.
    if (tagged && !wholeName) RecolourCells(row, column, tags, 1);
}

void DrawNormalWindow(const SettingsRecord& r, uint8_t window) {
    int row = kWindowFirstRow;
    for (std::string_view line : kSampleTree) {
        std::string cells(line);
        // These four characters are replaced wherever they stand, so a sample name can't contain
        // them. The tests run one after another on the same cell, so a box character must not
        // equal one still to be tested.
        for (char& c : cells) {
            if (c == '|') c = static_cast<char>(kBoxVertical);
            if (c == '+') c = static_cast<char>(kBoxTeeRight);
            if (c == '`') c = static_cast<char>(kBoxBottomLeft);
            if (c == '-') c = static_cast<char>(kBoxHorizontal);
        }
        WriteText(row++, kTreeColumn, cells, window);
    }
    std::string bar = "DESCRIBE";
    bar.resize(kTreeBarWidth, ' ');
    WriteText(kTreeBarRow, kTreeBarColumn, bar, r.barColour);
    FillCells(kTreeSeparatorRow, 0, 1, kBoxTeeRight, r.framesColour);
    FillCells(kTreeSeparatorRow, 1, kPanelColumn - 1, kBoxHorizontal, r.framesColour);
    // Row 17 is in kPanelSeparatorRows too, so DrawMainFrame left a tee in this cell; the cross
    // joins both rules. DrawMainFrame must therefore run first.
    FillCells(kTreeSeparatorRow, kPanelColumn, 1, kBoxCross, r.framesColour);
    for (int line = 0; line < 2; ++line) {
        for (int column = 0; column < 3; ++column) {
            const SampleEntry& entry = kSampleFiles[line][column];
            DrawEntry(kSampleFileRow + line, kEntryColumns[column], entry.name, entry.tagged,
                      window, r.tagsColour, r.wholeNameTags != 0);
        }
    }
}

void DrawGlobalWindow(const SettingsRecord& r, uint8_t window) {
    for (int row = kWindowFirstRow; row <= kWindowLastRow; ++row) {
        for (int column = 0; column < 3; ++column) {
            std::string name = kGlobalNames[row - kWindowFirstRow];
            name += kGlobalExtensions[column];
            DrawEntry(row, kEntryColumns[column], name, GlobalSampleTagged(row, column), window,
                      r.globalTagsColour, r.wholeNameTags != 0);
        }
    }
    // The bar starts one cell in, past the tag mark. ARCHIVE.CPP is tagged, so its mark keeps the
    // tag colour while the 12 name cells take the bar colour, even when whole names are tagged.
    RecolourCells(kWindowFirstRow, kEntryColumns[0] + 1, r.barColour, kGlobalBarWidth);
}

void DrawPanel(uint8_t frames, uint8_t window) {
    for (const PanelLine& line : kPanel) {
        WriteText(line.row, kPanelTextColumn, line.label, frames);
        if (line.figure) WriteText(line.row, line.figureColumn, line.figure, window);
    }
}

// Builds each row in two passes: the first drops the markers and leaves a blank for each hot
// letter, noting its column and colour; the second writes the letters over the blanks. In the
// second row COMMANDS and three spaces fill columns 0 to 10, so the M of Makedir is noted for
// column 11 in the window colour.
void DrawSampleBar(uint8_t frames, uint8_t window, uint8_t inactive) {
    int row = kBarFirstRow;
    for (std::string_view source : kSampleBar) {
        std::string text;
        std::vector<std::pair<int, uint8_t>> hot;  // column, colour
        for (size_t i = 0; i < source.size(); ++i) {
            if (IsHotMarker(source[i]) && i + 1 < source.size()) {
                hot.emplace_back(static_cast<int>(text.size()),
                                 source[i] == '^' ? inactive : window);
                text += ' ';
                ++i;
                continue;
            }
            text += source[i];
        }
        WriteText(row, 0, text, frames);
        // The hot letters over their blanks.
        for (size_t i = 0, h = 0; i < source.size(); ++i) {
            // Must be the same test as in the first pass: h then meets the entries of hot in the
            // order they were added.
            if (IsHotMarker(source[i]) && i + 1 < source.size()) {
                WriteText(row, hot[h].first, std::string(1, source[i + 1]), hot[h].second);
                ++h;
                ++i;
            }
        }
        ++row;
    }
}

void DrawKeyRow(const SettingsRecord& r, PreviewMode mode) {
    const uint8_t t = kConfigTextColour;
    const uint8_t b = kConfigBrightColour;
    WriteText(kKeyRow, 0,
              "Frames:F1/F2  Normal:F3/F4  Global:F5/F6  Bar:F7/F8  Inactive:F9/F10  Tags:Tt W ",
              t);
    struct Lit {
        int column;
        const char* text;
    };
    constexpr Lit kLit[] = {{7, "F1"},  {10, "F2"},  {14, "N"},  {21, "F3"}, {24, "F4"},
                            {28, "G"},  {35, "F5"},  {38, "F6"}, {46, "F7"}, {49, "F8"},
                            {62, "F9"}, {65, "F10"}, {75, "Tt"}, {78, "W"}};
    for (const Lit& lit : kLit) WriteText(kKeyRow, lit.column, lit.text, b);
    const bool global = mode == PreviewMode::kGlobal;
    // The five cells after N and G, "ormal" and "lobal", preview the window colour of the mode
    // that is not showing; the current mode's name keeps the text colour.
    RecolourCells(kKeyRow, 15, global ? r.normalColour : t, 5);
    RecolourCells(kKeyRow, 29, global ? t : r.globalColour, 5);
}

}  // namespace

void DrawColourSetup(const SettingsRecord& r, PreviewMode mode) {
    ScreenOutputLock lock;
    const uint8_t frames = r.framesColour;
    const uint8_t window = mode == PreviewMode::kGlobal ? r.globalColour : r.normalColour;
    ClearBox(0, 0, kPreviewLastRow, kScreenColumns - 1, frames);
    WriteText(0, 0, kPathRow, frames);
    DrawMainFrame(frames);
    // Goes over the frame-coloured background but inside the frame: rows 2 to 19, columns 1 to 57.
    // It must precede the window contents, which it would erase.
    ClearBox(kWindowFirstRow, 1, kWindowLastRow, kPanelColumn - 1, window);
    if (mode == PreviewMode::kGlobal)
        DrawGlobalWindow(r, window);
    else
        DrawNormalWindow(r, window);
    DrawPanel(frames, window);
    DrawSampleBar(frames, window, r.inactiveColour);
    DrawKeyRow(r, mode);
}

bool ChangeColourSetting(SettingsRecord& r, PreviewMode mode, int key) {
    const bool global = mode == PreviewMode::kGlobal;
    uint8_t& tags = global ? r.globalTagsColour : r.tagsColour;
    switch (key) {
        case kKeyF1:
            r.framesColour = NextForeground(r.framesColour);
            return true;
        case kKeyF2:
            r.framesColour = NextBackground(r.framesColour);
            return true;
        case kKeyF3:
            // The normal window colour changes only in normal mode and the global one only in
            // global mode; false leaves the record untouched.
            if (global) return false;
            r.normalColour = NextForeground(r.normalColour);
            return true;
        case kKeyF4:
            if (global) return false;
            r.normalColour = NextBackground(r.normalColour);
            return true;
        case kKeyF5:
            if (!global) return false;
            r.globalColour = NextForeground(r.globalColour);
            return true;
        case kKeyF6:
            if (!global) return false;
            r.globalColour = NextBackground(r.globalColour);
            return true;
        case kKeyF7:
            r.barColour = NextForeground(r.barColour);
            return true;
        case kKeyF8:
            r.barColour = NextBackground(r.barColour);
            return true;
        case kKeyF9:
            r.inactiveColour = NextForeground(r.inactiveColour);
            return true;
        case kKeyF10:
            r.inactiveColour = NextBackground(r.inactiveColour);
            return true;
        // Case matters here, lower for the foreground and upper for the background, while W takes
        // either.
        case 't':
            tags = NextForeground(tags);
            return true;
        case 'T':
            tags = NextBackground(tags);
            return true;
        case 'W':
        case 'w':
            r.wholeNameTags = r.wholeNameTags ? 0 : 1;
            return true;
    }
    return false;
}

void RunColourSetup(SettingsRecord& record) {
    // A copy of the whole record, taken before the first change, so Esc undoes wholeNameTags along
    // with the colours.
    const SettingsRecord start = record;
    SavedScreen page = SaveScreen();
    PreviewMode mode = PreviewMode::kNormal;
    for (;;) {
        DrawColourSetup(record, mode);
        const KeyCode key = ReadConfigKey();
        if (key == kKeyEnter) break;
        if (key == kKeyEsc) {
            record = start;
            break;
        }
        if (key == 'N' || key == 'n') {
            mode = PreviewMode::kNormal;
        } else if (key == 'G' || key == 'g') {
            mode = PreviewMode::kGlobal;
        } else {
            ChangeColourSetting(record, mode, key);
        }
    }
    RestoreScreen(std::move(page));
}
