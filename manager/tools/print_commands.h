#pragma once
// Printing: the highlighted file (p in the file window), the tagged files (Ctrl+P) and the
// three reports of the PRINT menu built from the tree window's lines (p in the directory
// window and in the archive window's directory view). Every command first asks its options:
// page headers, lines per page and the device (see platform/print_device.h for what a device
// name means). Text reaches the device as the system writes text: each line end as CR LF,
// a form feed (0x0C) between pages.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/model.h"
#include "manager/tools/print_output.h"

// Kinds of print, as the options dialog tells them apart.
constexpr int kPrintOneFile = 0;
constexpr int kPrintTaggedFiles = 1;
constexpr int kPrintCatalog = 2;
constexpr int kPrintPathNames = 3;
constexpr int kPrintTree = 4;

// PrintFile's results besides 0.
constexpr int kPrintFileCannotOpen = 3;
constexpr int kPrintDeviceCannotOpen = 4;

constexpr uint8_t kFormFeed = 0x0C;

// The page length and device of one kind of command, kept while the program runs.
struct PrintTarget {
    uint16_t linesPerPage = 0;  // 0: no form feeds
    std::string device = "PRN";
};

struct PrintState {
    PrintTarget oneFile;
    PrintTarget taggedFiles;
    PrintTarget reports;
};
extern PrintState gPrint;
void ResetPrintState();

// The options dialog on bar rows 1-3. `title` names the file for kind 0. The headers flag,
// the page length and the device are changed only when Enter ends the dialog (13); Esc gives
// 27. The dialog starts from the newest page length and device of the input history.
int AskPrintOptions(int kind, std::string_view title, bool& headers, uint16_t& linesPerPage,
                    std::string& device);

// Copies the file of the current list's entry at `index` to the device (created or emptied),
// in pieces of at most 79 characters, with a page header when `headers` is set and a form
// feed every `linesPerPage` pieces (0: none but the last). 0 done, 3 the file cannot be
// opened, 4 the device cannot be opened, or the error of writing to it.
int PrintFile(size_t index, std::string_view device, bool headers, uint16_t linesPerPage);

// p: the options, then the highlighted file printed (errors answered with retry).
void PrintOneFile(size_t index);
// Ctrl+P: the options, then every tagged, matching entry of the current list in list order
// with the cursor following (r and c: its page row and column); Esc between files stops.
// Each file printed counts as processed.
void PrintTaggedFiles(int& r, int& c);

// The PRINT menu: Catalog of tagged files, Pathnames or Tree, over the current pane's tree
// window of the current drive (the archive window calls it for its pseudo drive too).
void PrintMenu();
// One report (kinds 2-4) with the file count and byte total of the page headers.
void PrintTreeReport(int kind, uint64_t files, uint64_t bytes);
// The page header of the reports: the volume, the date, time and page, the file count and
// byte total; adds 3 to the page's line count.
void PrintPageHeader(PrintStream& out, int& page, int& pageLines, uint64_t files, uint64_t bytes);
