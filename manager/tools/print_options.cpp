// The options dialog of the print commands and the values they keep.

#include <cstdio>
#include <optional>
#include <string>

#include "manager/fileops/path_fit.h"
#include "manager/tools/print_commands.h"
#include "platform/text_cells.h"
#include "screen/bar_texts.h"
#include "screen/history.h"
#include "screen/keyboard.h"
#include "screen/line_editor.h"
#include "screen/prompt.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"

PrintState gPrint;

void ResetPrintState() {
    // Back to the defaults of PrintTarget for all three kinds: no form feeds and the device "PRN".
    gPrint = PrintState();
}

namespace {

constexpr int kTitleColumn = 7;
constexpr int kOptionsColumn = 7;
constexpr int kHeadersValueColumn = 16;
// The columns follow from the prompt texts drawn at column 7. "Headers: OFF  " takes 14, so
// "Lines" starts at 21, its value at 21 + 16 = 37, and "Print" at 44. A change to a text in
// DrawDialog needs these changed too.
constexpr int kFileLinesKeyColumn = 21, kFileDeviceKeyColumn = 44, kFileValueColumn = 37;
constexpr int kReportLinesKeyColumn = 7, kReportDeviceKeyColumn = 30, kReportValueColumn = 23;
// From the value of the page length to the device text: 7 columns to "Print to:", 9 for that label
// and a blank. This gives column 54 for files and 40 for reports.
constexpr int kDeviceOffset = 17;
// Five characters hold the largest page length, 65535. Column 26 is where the "0" of the prompt
// stands, so the field covers it.
constexpr int kLinesFieldColumn = 26, kLinesFieldChars = 5;
constexpr int kDeviceFieldColumn = 21, kDeviceFieldChars = 31;
constexpr char kDefaultPageLines[] = "55";

std::string_view TitleOf(int kind, std::string_view fileName) {
    switch (kind) {
        case kPrintOneFile:
            return fileName;
        case kPrintTaggedFiles:
            return "All tagged files";
        case kPrintCatalog:
            return "Catalog of tagged files";
        case kPrintPathNames:
            return "Path names";
        default:
            return "Tree";
    }
}

// The decimal value at the start of a text (blanks first allowed), kept within 16 bits.
uint16_t LinesValue(std::string_view text) {
    // For a blank or empty text this is npos, the loop does not run and the value is 0. Reading
    // stops at the first other character: "12ab" gives 12 and "-5" gives 0.
    size_t i = text.find_first_not_of(' ');
    unsigned long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + static_cast<unsigned long>(text[i] - '0');
        // Capping after every digit keeps the product small however long the text is: "99999"
        // reaches 9999, then 99999, and becomes 65535.
        if (value > UINT16_MAX) value = UINT16_MAX;
    }
    return static_cast<uint16_t>(value);
}

std::string LeftAligned(unsigned value, int width) {
    char text[24];
    // Blanks fill the text up on the right: 55 in width 5 gives "55   ". LinesValue reads that
    // back as 55.
    std::snprintf(text, sizeof text, "%-*u", width, value);
    return text;
}

std::string Trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

void Lit(int row, int column) {
    RecolourCells(row, column, gColours.hotColour, 1);
}

// Draws the whole dialog from the values passed in and keeps none, so AskPrintOptions can call it
// after every key, also when an edit has overwritten rows 2 and 3.
void DrawDialog(int kind, std::string_view title, bool headers, const std::string& lines,
                const std::string& device) {
    const int row1 = gScreen.barRow1, row2 = gScreen.barRow2, row3 = gScreen.barRow3;
    ScreenOutputLock lock;
    ClearCommandArea();
    WritePromptText(row1, 0, "PRINT:");
    const std::string_view shown = TitleOf(kind, title);
    const int room = kScreenColumns - kTitleColumn;
    if (kind == kPrintOneFile) {
        WriteTextUtf8(row1, kTitleColumn, CutName(shown, room), gColours.hotColour);
    } else {
        WritePromptText(row1, kTitleColumn, shown);
    }
    WritePromptText(row3, kOptionsColumn, "Select option or press enter to print");
    DrawHintLine(kHintOkHelpCancel);
    int valueColumn = kReportValueColumn;
    // Relies on the order of the kind constants: the two file prints come before the reports,
    // which have no headers option.
    if (kind <= kPrintTaggedFiles) {
        // "OFF" and "0" hold places in the text, and the current values are written over them.
        WritePromptText(row2, kOptionsColumn, "Headers: OFF  Lines per page: 0      Print to:");
        // "ON " has a blank at its end so that it covers all three letters of "OFF".
        WritePromptText(row2, kHeadersValueColumn, headers ? "ON " : "OFF");
        Lit(row2, kOptionsColumn);
        Lit(row2, kFileLinesKeyColumn);
        Lit(row2, kFileDeviceKeyColumn);
        valueColumn = kFileValueColumn;
    } else {
        WritePromptText(row2, kOptionsColumn, "Lines per page: 0      Print to:");
        Lit(row2, kReportLinesKeyColumn);
        Lit(row2, kReportDeviceKeyColumn);
    }
    WritePromptText(row2, valueColumn, lines);
    // A long device text stops at the end of the row.
    const int deviceColumn = valueColumn + kDeviceOffset;
    WritePromptText(row2, deviceColumn, FitText(device, kScreenColumns - deviceColumn));
}

// Rows 2 and 3 are borrowed for the field. The text changes on Enter alone, so any other end of
// the edit keeps the old page length.
void EditLines(std::string& lines) {
    const int row2 = gScreen.barRow2, row3 = gScreen.barRow3;
    ClearBox(row2, 0, row3, kScreenColumns - 1, gColours.framesColour);
    WritePromptText(row2, 0, "Number of lines per page: 0");
    WritePromptText(row3, 0, "Enter new value (0 = no form feeds)");
    DrawHintLine(kHintHistory);
    std::string field = FieldOf(lines, kLinesFieldChars);
    if (EditLine(row2, kLinesFieldColumn, field, 'x', kHistPageLines, kResultTrimmed) == kKeyEnter)
        lines = field;
}

void EditDevice(std::string& device) {
    const int row2 = gScreen.barRow2, row3 = gScreen.barRow3;
    ClearBox(row2, 0, row3, kScreenColumns - 1, gColours.framesColour);
    WritePromptText(row2, 0, "Printer device name: PRN");
    WritePromptText(row3, 0, "Enter device name (PRN, LPT1, etc)");
    DrawHintLine(kHintHistory);
    // As typed, not upper-cased: a device may be a host path, whose case matters.
    std::string field = FieldOf(device, kDeviceFieldChars);
    if (EditLine(row2, kDeviceFieldColumn, field, 'x', kHistPrinterDevice, kResultTrimmed) ==
        kKeyEnter)
        device = field;
}

}  // namespace

// Works on copies throughout the loop. It also keeps one rule between them: headers go with a page
// length other than 0, so changing one of the two can change the other.
int AskPrintOptions(int kind, std::string_view title, bool& headers, uint16_t& linesPerPage,
                    std::string& device) {
    const std::optional<std::string> lastLines = NewestHistory(kHistPageLines);
    // The newest history entry wins over the value the caller kept, so a page length entered for
    // one kind of print is offered for the others as well.
    const uint16_t startLines = lastLines ? LinesValue(*lastLines) : linesPerPage;
    std::string lines = LeftAligned(startLines, kLinesFieldChars);
    // The rule applied to the starting values: headers on with a length of 0 begins with 55.
    if (headers && startLines == 0) lines = kDefaultPageLines;
    const std::optional<std::string> lastDevice = NewestHistory(kHistPrinterDevice);
    std::string deviceText = lastDevice ? *lastDevice : device;
    bool headersOn = headers;

    for (;;) {
        DrawDialog(kind, title, headersOn, lines, deviceText);
        const KeyCode key = ReadKey(false, true);
        if (key == kKeyEnter) {
            headers = headersOn;
            linesPerPage = LinesValue(lines);
            // The blanks at the end of the text are not part of the device name.
            device = Trimmed(deviceText);
            return kKeyEnter;
        }
        if (key == kKeyEsc) return kKeyEsc;
        if (key == 'H' && kind <= kPrintTaggedFiles) {
            headersOn = !headersOn;
            // Turning headers on with a length of 0 brings in 55, while a length already set
            // stays.
            if (headersOn && LinesValue(lines) == 0) lines = kDefaultPageLines;
        } else if (key == 'L') {
            EditLines(lines);
            // The other direction: entering 0 turns the headers off.
            if (LinesValue(lines) == 0) headersOn = false;
        } else if (key == 'P') {
            EditDevice(deviceText);
        }
    }
}
