#pragma once
// The viewer's page: how the viewed bytes become rows in the three presentations, how the page
// scrolls, and how it is drawn into a window of the screen. The file viewer, the autoview pane,
// the help viewer and the hex editor all draw through this.
//
// A page is the rows from a first byte (the position) on. ASCII rows are text: a line ends at
// CR, LF, CR LF or NUL, tabs advance to the next multiple of the tab width, text is UTF-8 (one
// cell for most characters; a byte that is not valid UTF-8 shows as its code page 437 glyph); with
// wrap a long line is broken into several rows, the junk filter keeps only characters 32-126
// (tabs count one column) and ignores line ends. A line that runs on for kLongLineBytes without
// an end is cut where its offset reaches a multiple of kLongLineBytes, so no key ever reads more
// than a few times that much to find a row. Dump rows show 64 bytes, Hex rows 16, each after
// its offset. Characters take the columns a terminal gives them: two for a wide one, none for
// an accent or another zero-width character, which joins the character before it.

#include <cstdint>
#include <string>
#include <vector>

#include "manager/viewer/view_content.h"
#include "platform/terminal.h"

enum class Presentation : int { kAscii = 1, kDump = 2, kHex = 3 };

constexpr int kDumpRowBytes = 64;
constexpr int kHexRowBytes = 16;
constexpr int kMaxTextOffset = 944;  // first column shown: ASCII without wrap
constexpr int kMaxDumpOffset = 20;   // Dump and Hex, in the autoview pane only
constexpr int kHorizontalStep = 2;
constexpr uint64_t kLongLineBytes = 65536;
constexpr uint8_t kMaskedByte = 0xFA;  // NUL, and with the mask every byte below 32 or above 127
constexpr uint64_t kNoSource = ~uint64_t{0};

// What the rows of a page depend on.
struct PageLayout {
    Presentation presentation = Presentation::kAscii;
    int width = kScreenColumns;  // the window's columns
    int tabWidth = 8;            // 1 (not expanded), 4 or 8
    bool wrap = false;
    bool junk = false;
    bool mask = false;
    int horizontalOffset = 0;
    int offsetDigits = 8;  // the hex digits of Dump and Hex offsets (more for files over 4 GiB)
};
// The offset digits for a file: 8, or as many as its last offset needs.
int OffsetDigitsFor(uint64_t size);

// One ASCII character of a row: where it is in the file and in the row's columns (counted from
// the row's start, before the horizontal offset).
struct RowChar {
    uint64_t pos = 0;
    int length = 1;  // bytes, the zero-width characters that join it included
    int column = 0;
    int width = 1;
    char32_t cp = U' ';
    char32_t marks[kCellMarks] = {};
    int markCount = 0;
};
struct TextRow {
    std::vector<RowChar> chars;  // without wrap, only those before the window's right edge
    uint64_t next = 0;           // the next row's first byte (the size after the last row)
};
// Lays out the ASCII row that starts at `start`.
void LayOutTextRow(ViewContent& content, const PageLayout& layout, uint64_t start, TextRow& out);

// One row as the window shows it: `width` cells, each with the offset of the byte it shows
// (kNoSource for offsets, gaps and blanks).
struct ViewRow {
    Cell cells[kScreenColumns];
    uint64_t source[kScreenColumns];
    uint64_t next = 0;
};
void BuildRow(ViewContent& content, const PageLayout& layout, uint64_t start, ViewRow& row);

// ---- Rows and scrolling ------------------------------------------------------------------

// The first byte of the row after the one starting at `start` (the size when it is the last).
uint64_t NextRowStart(ViewContent& content, const PageLayout& layout, uint64_t start);
// The first byte of the row before (0 stays 0); `start` may be the size (the last row's start).
uint64_t PreviousRowStart(ViewContent& content, const PageLayout& layout, uint64_t start);
// The first byte of the row that shows the byte at `offset`.
uint64_t RowStartOf(ViewContent& content, const PageLayout& layout, uint64_t offset);
// The first byte after a page of `rows` rows from `start`.
uint64_t PageEnd(ViewContent& content, const PageLayout& layout, uint64_t start, int rows);
// The first row of the last page: its last row is the file's last (Dump and Hex: the size
// rounded up to whole rows).
uint64_t LastPageStart(ViewContent& content, const PageLayout& layout, int rows);
// The column (from the row's start) of the character holding `offset` in an ASCII row.
int TextColumnOf(ViewContent& content, const PageLayout& layout, uint64_t rowStart,
                 uint64_t offset);

enum class ScrollMove { kUp, kDown, kPageUp, kPageDown, kHome, kEnd };
// The page's new first row after a move: Down only while text remains below the page, PgDn
// at most to the last page.
uint64_t ScrollPage(ViewContent& content, const PageLayout& layout, uint64_t start, int rows,
                    ScrollMove move);

// ---- Drawing -----------------------------------------------------------------------------

struct ViewPort {
    int top = 2;
    int left = 0;
    int rows = 19;
    uint8_t textColour = 0x1E;
    uint8_t markColour = 0x70;  // search matches, gather marks and the gather cursor
};
// What is drawn in the mark colour: the bytes [matchStart, matchEnd), and whole rows whose
// first byte lies in [rowsFrom, rowsTo].
struct RowMarks {
    uint64_t matchStart = kNoSource;
    uint64_t matchEnd = 0;
    uint64_t rowsFrom = kNoSource;
    uint64_t rowsTo = 0;
};
// The page from `start`: `rows` rows of `layout.width` cells; returns the first byte after it.
uint64_t DrawPage(ViewContent& content, const PageLayout& layout, const ViewPort& port,
                  uint64_t start, const RowMarks& marks = {});

// Dump and Hex rows as bytes for a file: the offset in `offsetDigits` digits, two blanks, the
// bytes (as on screen, the mask applied), no line end.
std::string DumpRowText(ViewContent& content, const PageLayout& layout, uint64_t start,
                        int offsetDigits);
// The code page 437 character a byte shows as in Dump and Hex (the mask rule applied).
uint8_t DumpByte(uint8_t b, bool mask);
// Where byte c (0-15) of a Hex row shows: its two digits and its character.
int HexDigitColumn(int byteColumn, int offsetDigits = 8);
int HexCharColumn(int byteColumn, int offsetDigits = 8);

// The rule below the page (code page 437): 0xCD over the visible share of the file at the
// position's share of `width` columns, 0xC4 elsewhere; all 0xCD when more than four fifths
// show.
std::string PositionRuleText(uint64_t start, uint64_t end, uint64_t size, int width);
// The ruler over the page: 0xC2 marks, 0xB3 at every fifth column and at every tenth the tens
// of its number, for the columns from `firstColumn` (0-based) on.
std::string RulerText(int firstColumn, int width);
