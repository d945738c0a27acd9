// Colours of qdx: qdx.ini, the settings record's colours, and the setup screen.

#include "compare/colour_setup.h"

#include <string>
#include <string_view>

#include "compare/marked_text.h"
#include "platform/file.h"
#include "platform/fs.h"
#include "screen/box_chars.h"
#include "screen/key_codes.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "settings/settings_record.h"

// The colours sit in one global array of attribute bytes, indexed by slot, which both loading and
// the setup screen work on. LoadColours fills it from the first usable source: qdx.ini, then the
// settings record, then the built-in defaults. ColourSetup edits the array in place and redraws
// the whole screen from it after each key, so a change shows at once. Enter writes the array to
// qdx.ini, and Esc loads the colours again to drop the edits.
QdxColours gQdxColours;

void ResetQdxColours() {
    gQdxColours = QdxColours();
}

namespace {

constexpr char kQdxIniName[] = "qdx.ini";
// In an attribute byte the high four bits are the background and the low four the foreground.
constexpr uint8_t kRedBackground = 0x40;
constexpr uint8_t kIntensityBit = 0x08;

// Reads at most `limit` bytes of a file; false when it cannot be opened.
bool ReadFileStart(const std::string& path, size_t limit, std::string& out) {
    File file;
    if (file.Open(path, OpenMode::kRead)) return false;
    out.assign(limit, '\0');
    size_t done = 0;
    if (file.Read(out.data(), limit, done)) return false;
    // A short file still counts as success and leaves a shorter string, so callers must check the
    // size.
    out.resize(done);
    return true;
}

}  // namespace

std::string QdxIniPath() {
    return ConfigFilePath(kQdxIniName);
}

std::string VorpakIniPath() {
    return ConfigRecordPath();
}

// Returns 1 when the colours came from a file and 0 when the defaults were used. With defaultsOnly
// set, neither file is read.
int LoadColours(bool defaultsOnly) {
    uint8_t* slot = gQdxColours.slot;
    if (!defaultsOnly) {
        std::string bytes;
        // A qdx.ini shorter than its 7 bytes is passed over like a missing one.
        if (ReadFileStart(QdxIniPath(), kColourSlotCount, bytes) &&
            bytes.size() == kColourSlotCount) {
            // The file is the slot array itself, one byte per slot in slot order, just as
            // SaveColours writes it.
            for (int s = 0; s < kColourSlotCount; ++s) slot[s] = static_cast<uint8_t>(bytes[s]);
            return 1;
        }
        // Likewise a settings record too short to hold its colours.
        if (ReadFileStart(VorpakIniPath(), kRecordColourBytes, bytes) &&
            bytes.size() == kRecordColourBytes) {
            SettingsRecord record = RecordFromBytes(bytes);
            slot[kSlotBase] = slot[kSlotFrame] = record.framesColour;
            slot[kSlotIdentical] = record.normalColour;
            // The record has no colours for differing lines, so they are derived from the normal
            // one: 0x1F gives 0x4F for matching text, bright white on red.
            slot[kSlotMatching] = kRedBackground | (record.normalColour & 0x0F);
            // Flipping the intensity bit, rather than setting it, keeps the two colours distinct
            // whatever the normal one is: 0x4F gives 0x47, and 0x47 would give 0x4F.
            slot[kSlotDiffering] = slot[kSlotMatching] ^ kIntensityBit;
            slot[kSlotLineNumbers] = record.inactiveColour;
            return 1;
        }
    }
    // The spare slot keeps whatever value it had, as it does when the settings record is used.
    for (int s = 0; s < kColourSlotCount; ++s)
        if (s != kSlotSpare) slot[s] = kDefaultColours[s];
    return 0;
}

namespace {

// Without the %1 and %2 marks each of the three menu texts is exactly 80 characters, a full screen
// row. Adjust the padding spaces when changing the wording.
const char kSetupMenu1[] =
    "%1 COLOR    %2F%1rame and menu   %2I%1dentical lines   %2L%1ine numbers   %2R%1estore "
    "defaults    ";
const char kSetupMenu2[] =
    "%1 SETUP    %2M%1atching chars   %2D%1iffering chars in differing line   %2K%1ill "
    "qdx.ini     ";
const char kSetupMenu3[] =
    "%1  Uppercase: foreground  Lowercase: background   %2F1%1 help   %2ENTER%1 save  %2ESC%1 "
    "abort";

// One sample row of a panel: its line number and text pieces in colour slots.
struct SamplePiece {
    const char* text;
    // An index and not a colour, so that each redraw picks up the slot's current value.
    ColourSlot slot;
};

void DrawSampleRow(int row, int panel, int line, std::initializer_list<SamplePiece> pieces,
                   ColourSlot fill) {
    // With 80 columns the left panel covers columns 1 to 39 and the right one 41 to 78, leaving 0,
    // 40 and 79 for the frame.
    int first = panel == 0 ? 1 : kScreenColumns / 2 + 1;
    int width = panel == 0 ? kScreenColumns / 2 - 1 : kScreenColumns / 2 - 2;
    int col = first;
    if (line > 0) {
        std::string number = "   " + std::to_string(line) + " ";
        WriteText(row, col, number, gQdxColours.slot[kSlotLineNumbers]);
        col += static_cast<int>(number.size());
    }
    for (const SamplePiece& piece : pieces) {
        std::string_view text = piece.text;
        WriteText(row, col, text, gQdxColours.slot[piece.slot]);
        col += static_cast<int>(text.size());
    }
    // Clears the rest of the panel. "Identical line" in the left panel starts at column 6 after a
    // five-character number and ends before column 20, so 20 cells are filled. Text is not
    // clipped, so the pieces must fit the panel.
    if (col < first + width) FillCells(row, col, first + width - col, ' ', gQdxColours.slot[fill]);
}

void DrawSetupScreen(int rows) {
    uint8_t frame = gQdxColours.slot[kSlotFrame];
    // On a 25-line screen the bottom border is row 21, the panels fill rows 1 to 20 and the menu
    // takes rows 22 to 24.
    int bottom = rows - 4;
    FillCells(0, 0, 1, kBoxTopLeft, frame);
    FillCells(0, 1, kScreenColumns - 2, kBoxHorizontal, frame);
    FillCells(0, kScreenColumns / 2, 1, kBoxTeeDown, frame);
    FillCells(0, kScreenColumns - 1, 1, kBoxTopRight, frame);
    // The file names go over the top border, so they must be written after it.
    WriteText(0, 1, "color1.txt", frame);
    WriteText(0, kScreenColumns / 2 + 1, "color2.txt", frame);
    for (int row = 1; row < bottom; ++row) {
        FillCells(row, 0, 1, kBoxVertical, frame);
        FillCells(row, kScreenColumns / 2, 1, kBoxVertical, frame);
        FillCells(row, kScreenColumns - 1, 1, kBoxVertical, frame);
    }
    // The sample: one identical line, a line with a few differences, two totally different
    // lines, an empty line and a heading.
    DrawSampleRow(1, 0, 1, {{"Identical line", kSlotIdentical}}, kSlotIdentical);
    DrawSampleRow(1, 1, 1, {{"Identical line", kSlotIdentical}}, kSlotIdentical);
    DrawSampleRow(
        2, 0, 2,
        {{"Line with ", kSlotMatching}, {"some", kSlotDiffering}, {" differences", kSlotMatching}},
        kSlotMatching);
    DrawSampleRow(
        2, 1, 2,
        {{"Line with ", kSlotMatching}, {"few", kSlotDiffering}, {" differences", kSlotMatching}},
        kSlotMatching);
    DrawSampleRow(
        3, 0, 3,
        {{"Totally dif", kSlotDiffering}, {"f", kSlotMatching}, {"ering line", kSlotDiffering}},
        kSlotMatching);
    DrawSampleRow(
        3, 1, 3,
        {{"Empty line ", kSlotDiffering}, {"f", kSlotMatching}, {"ollows", kSlotDiffering}},
        kSlotMatching);
    DrawSampleRow(4, 0, 4, {}, kSlotIdentical);
    DrawSampleRow(4, 1, 4, {}, kSlotIdentical);
    DrawSampleRow(5, 0, 5, {{"**** Color setup screen ****", kSlotIdentical}}, kSlotIdentical);
    DrawSampleRow(5, 1, 5, {{"**** Color setup screen ****", kSlotIdentical}}, kSlotIdentical);
    for (int row = 6; row <= rows - 5; ++row) {
        DrawSampleRow(row, 0, 0, {}, kSlotIdentical);
        DrawSampleRow(row, 1, 0, {}, kSlotIdentical);
    }
    FillCells(bottom, 0, 1, kBoxBottomLeft, frame);
    FillCells(bottom, 1, kScreenColumns - 2, kBoxHorizontal, frame);
    FillCells(bottom, kScreenColumns / 2, 1, kBoxTeeUp, frame);
    FillCells(bottom, kScreenColumns - 1, 1, kBoxBottomRight, frame);
    WriteMarkedRow(rows - 3, kSetupMenu1);
    WriteMarkedRow(rows - 2, kSetupMenu2);
    WriteMarkedRow(rows - 1, kSetupMenu3);
}

// The slot a setup letter changes; -1 for other keys.
int SlotOfSetupLetter(KeyCode key) {
    // Setting bit 0x20 folds upper case to lower: 'F' (0x46) becomes 'f' (0x66). The caller still
    // needs the original case to choose between foreground and background.
    switch (key | 0x20) {
        case 'f':
            return kSlotFrame;
        case 'i':
            return kSlotIdentical;
        case 'l':
            return kSlotLineNumbers;
        case 'm':
            return kSlotMatching;
        case 'd':
            return kSlotDiffering;
        default:
            return -1;
    }
}

void SaveColours() {
    std::string bytes(reinterpret_cast<const char*>(gQdxColours.slot), kColourSlotCount);
    // A file that cannot be written leaves the colours in effect for this run only.
    (void)WriteFileReplacing(QdxIniPath(), bytes);
}

}  // namespace

void ColourSetup(int rows) {
    for (;;) {
        DrawSetupScreen(rows);
        KeyCode key = ReadKey();
        // Codes from 0x80 up are not letters and go straight to the switch below.
        int slot = key < 0x80 ? SlotOfSetupLetter(key) : -1;
        if (slot >= 0) {
            uint8_t& attr = gQdxColours.slot[slot];
            // Upper case steps the foreground and wraps within its four bits, leaving the
            // background alone: 0x1F becomes 0x10. Lower case adds one to the background, and the
            // cast to a byte drops the carry: 0xF7 becomes 0x07.
            if (key >= 'A' && key <= 'Z')
                attr = static_cast<uint8_t>((attr & 0xF0) | ((attr + 1) & 0x0F));
            else
                attr = static_cast<uint8_t>(attr + 0x10);
            continue;
        }
        switch (key) {
            case 'R':
            case 'r':
                // Changes the colours in memory only; qdx.ini stays as it is until Enter.
                LoadColours(true);
                break;
            case 'k':
                (void)DeleteFile(QdxIniPath());
                // With qdx.ini deleted, this falls back to the settings record or the defaults.
                // The deletion takes effect at once, so a later Esc does not bring the file back.
                LoadColours(false);
                break;
            case kKeyEnter:
                SaveColours();
                return;
            case kKeyEsc:
                // There is no copy of the colours from before the edits; they are read again from
                // the files.
                LoadColours(false);
                return;
            case kKeyF1:
                break;
            default:
                Beep();
                break;
        }
    }
}
