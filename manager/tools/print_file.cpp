// Printing files: the highlighted one (p) and the tagged ones (Ctrl+P).

#include <string>

#include "manager/fileops/path_fit.h"
#include "manager/filewin/file_window.h"
#include "manager/tools/print_commands.h"
#include "platform/file.h"
#include "platform/fs.h"
#include "platform/print_device.h"
#include "screen/bar_texts.h"
#include "screen/date_text.h"
#include "screen/error_report.h"
#include "screen/format_number.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"
#include "settings/settings_record.h"

namespace {

// The status box ends in this column, and the name is cut to 68 + 1 - 9 = 60 columns to stay
// inside it.
constexpr int kPrintingClearColumn = 68;
constexpr int kPrintingNameColumn = 9;
constexpr int kSameFileClearColumn = 31;
constexpr int kSameFileEnterColumn = 73;
constexpr int kSameFileOkColumn = 77;
constexpr std::string_view kSizePicture = "####,###";

std::string PathOf(const FileEntry& e) {
    std::string path = e.Owner()->FullPath();
    if (!e.Owner()->IsRoot()) path += '\\';
    path += e.Name();
    return path;
}

// The size, attributes, date and time of a page header.
std::string InformationText(const FileEntry& e) {
    std::string text = FormatNumber(e.size, kSizePicture);
    text += ' ';
    text += AttributeLetters(e.attributes);
    text += FileDateText(e.date, gSettings.dateFormat);
    text += FileTimeText(e.time);
    return text;
}

void ShowCannotPrintToSameFile() {
    const int row = gScreen.barRow3;
    ClearBox(row, kSameFileClearColumn, row, kScreenColumns - 1, gColours.framesColour);
    WriteTextUtf8(row, 0, "Error: Cannot print to same file", gColours.framesColour);
    WriteTextUtf8(row, kSameFileEnterColumn, kEnterPicture, gColours.hotColour);
    WriteTextUtf8(row, kSameFileOkColumn, "ok", gColours.framesColour);
    Beep();
    ReadKey();
}

// Whether the tagged print would empty one of the files it is to print: the device is
// emptied before every file.
bool DeviceIsATaggedFile(std::string_view device) {
    const int pane = gPanes.current;
    // The same two tests select the files in PrintTaggedFiles. They have to stay alike, or a file
    // could be emptied that this check passed over.
    for (const FileEntry* e : CurrentFileList().entries)
        if (e->IsTagged(pane) && e->Matches(pane) && PrintDeviceIsFile(device, PathOf(*e)))
            return true;
    return false;
}

}  // namespace

// The index is not checked here, so the callers keep it within the list. The result mixes the two
// print codes with system error codes, and callers hand both to ReportError.
int PrintFile(size_t index, std::string_view device, bool headers, uint16_t linesPerPage) {
    const FileEntry& e = *CurrentFileList().entries[index];
    const std::string path = PathOf(e);
    const std::string name(e.Name());
    while (!device.empty() && device.back() == ' ') device.remove_suffix(1);

    ClearBox(gScreen.barRow1, 0, gScreen.barRow3, kPrintingClearColumn, gColours.framesColour);
    WriteTextUtf8(gScreen.barRow1, 0, "Printing:", gColours.framesColour);
    WriteTextUtf8(gScreen.barRow1, kPrintingNameColumn,
                  CutName(name, kPrintingClearColumn + 1 - kPrintingNameColumn),
                  gColours.hotColour);

    // The source is opened before the device, so a file that cannot be read leaves the device's
    // old contents alone.
    File file;
    if (file.Open(path, OpenMode::kRead) != kNoError) return kPrintFileCannotOpen;
    // Opening the device empties it: never when it is the very file to be printed.
    if (PrintDeviceIsFile(device, path)) return static_cast<int>(kErrSharingViolation);
    PrintStream out;
    if (out.Open(device) != kNoError) return kPrintDeviceCannotOpen;

    const std::string information = headers ? InformationText(e) : std::string();
    const std::string dirPath = e.Owner()->FullPath();
    int page = 1;
    // Zero means the top of a page. The header waits for the next piece, so an empty file prints
    // no header and no page that ended with the last piece is followed by a bare one.
    int pageLines = 0;
    PieceReader reader(file);
    std::string piece;
    while (reader.Next(piece)) {
        if (pageLines == 0 && headers) {
            out.Text("      Path: " + dirPath + "\n");
            out.Text("      File: " + name + "  " + information + "   Page " +
                     std::to_string(page) + "\n\n");
            // The path line, the file line and the blank line count towards the page: with 55
            // lines per page, 52 pieces fit below a header.
            pageLines = 3;
        }
        out.Text(piece);
        // Pieces are counted, not line ends: a line of 200 characters arrives as 79, 79 and the
        // rest, and adds three.
        ++pageLines;
        // A form feed within the text has already ended the page, so the count restarts and none
        // is sent in addition.
        if (piece.find(static_cast<char>(kFormFeed)) != std::string::npos) {
            pageLines = 0;
            ++page;
        } else if (linesPerPage != 0 && pageLines >= linesPerPage) {
            out.FormFeed();
            ++page;
            pageLines = 0;
        }
    }
    // Ends a page that was begun. After a form feed the count is 0, and a second one would give a
    // blank page.
    if (pageLines != 0) out.FormFeed();
    // Close sends what is still buffered, so the write error is complete only after it. A read
    // error goes first in the result, since the print is then cut short whatever the device did.
    const ErrorCode written = out.Close();
    if (reader.Error() != kNoError) return static_cast<int>(reader.Error());
    return static_cast<int>(written);
}

void PrintOneFile(size_t index) {
    FileList& list = CurrentFileList();
    if (index >= list.entries.size()) return;
    const FileEntry& e = *list.entries[index];
    const std::string name(e.Name());
    bool headers = gSettings.printHeaders;
    // A reference, so the page length and device chosen in the dialog are kept in gPrint for the
    // next call.
    PrintTarget& target = gPrint.oneFile;
    const int answer =
        AskPrintOptions(kPrintOneFile, name, headers, target.linesPerPage, target.device);
    gSettings.printHeaders = headers;
    const bool sameName = NamesEqualNoCase(name, target.device);
    // The path test catches a device text that differs from the plain name yet means the same
    // file, such as its full path.
    if (sameName || (answer == kKeyEnter && PrintDeviceIsFile(target.device, PathOf(e)))) {
        ShowCannotPrintToSameFile();
        return;
    }
    if (answer != kKeyEnter) return;
    int status = 0;
    // A retry calls PrintFile anew: the device is opened, and so emptied, again and the file is
    // printed from its beginning.
    do {
        SetBusy(true);
        const int rc = PrintFile(index, target.device, headers, target.linesPerPage);
        SetBusy(false);
        status =
            rc == 0 ? 0 : ReportError(e.Owner()->disk->driveLetter, static_cast<ErrorCode>(rc));
    } while (status == kAnswerRetry);
}

void PrintTaggedFiles(int& r, int& c) {
    bool headers = gSettings.printHeaders;
    PrintTarget& target = gPrint.taggedFiles;
    if (AskPrintOptions(kPrintTaggedFiles, "", headers, target.linesPerPage, target.device) !=
        kKeyEnter)
        return;
    gSettings.printHeaders = headers;
    if (DeviceIsATaggedFile(target.device)) {
        ShowCannotPrintToSameFile();
        return;
    }
    const int pane = gPanes.current;
    FileList& list = CurrentFileList();
    // The cursor goes to the start of the list first, so MoveCursorTo follows the loop downwards
    // from there.
    BigNav(kKeyHome, r, c);
    SetBusy(true);
    bool cancelled = false;
    // Set for the duration of the loop. It is cleared below together with skipAll, so that neither
    // outlasts this command.
    gErrors.fileMode = true;
    for (size_t i = 0; i < list.entries.size() && !cancelled; ++i) {
        // The key is polled before each entry, tagged or not, so Esc takes effect between files
        // and a file already begun is finished.
        if (PollKey() == kKeyEsc) break;
        FileEntry* e = list.entries[i];
        if (!e->IsTagged(pane) || !e->Matches(pane)) continue;
        MoveCursorTo(r, c, static_cast<int>(i), gPanes.pane[pane].cursor);
        int rc = 0;
        int answer = 0;
        do {
            SetBusy(true);
            rc = PrintFile(i, target.device, headers, target.linesPerPage);
            answer = 0;
            if (rc != 0) {
                answer = ReportError(e->Owner()->disk->driveLetter, static_cast<ErrorCode>(rc));
                // Cancel ends both loops: the answer is not a retry, and the flag stops the outer
                // one. After other answers the next tagged file follows.
                if (answer == kAnswerCancel) cancelled = true;
            }
        } while (answer == kAnswerRetry);
        // A file that failed keeps the bit. The complement is computed as int, hence the cast back
        // to the width of the flags.
        if (rc == 0) e->flags[pane] &= static_cast<uint8_t>(~kSecondTagBit);
    }
    gErrors.fileMode = false;
    gErrors.skipAll = false;
    SetBusy(false);
}
