// The help pages of qdx.

#include "compare/help_pages.h"

#include <cstdio>
#include <string>

#include "compare/colour_setup.h"
#include "compare/marked_text.h"
#include "screen/key_codes.h"
#include "screen/keyboard.h"
#include "screen/screen.h"

namespace {

// Without a marker this text appears in the colour of slot 0.
const char kContinued[] = "(continued on next page)";

// Each page is a list of rows, drawn from the second screen row on.
const char* const kPage0[] = {
    "%2 Key list",
    "",
    "%2 KEY           DESCRIPTION",
    "%1 ESC/ENTER/Q   exit with errorlevel 0",
    "%1 ARROWS        scroll up, down, left and right",
    "%1 SPACE, +      go to the next difference",
    "%1 -             go to the previous difference",
    "%1 F1            these help pages",
    "%1 ALT+F10       colour setup",
    "",
    "%1 C      toggle case sensitivity (compares again)",
    "%1 D      toggle highlighting of differing characters",
    "%1 E      toggle suppression of empty lines (compares again)",
    "%1 H      toggle hex mode (compares again)",
    "%1 L      toggle line numbers",
    "%1 S      toggle splitting: side by side or one above the other",
    "%1 T      toggle the tall display",
    "%1 W      toggle white space compression (compares again)",
    "%1 1..9   set tab width to 1..9 blanks (default: 4)",
    nullptr,
};

// The null entry ends the page, here as in the other lists, because DrawHelpPage has no row count
// to go by. A row should fit in 80 cells, markers not counted, since longer text runs on into the
// next row.
const char* const kPage1[] = {
    "%2 Specifying file names on the command line",
    "",
    "%1 file1 may be any file name, with or without a path. Long names are allowed;",
    "%1 put double quotes around names that contain blanks. Wildcards are not allowed.",
    "",
    "%1 file2 may be",
    "%1   - a file name, with or without a path,",
    "%1   - a directory, with or without a trailing backslash: the file of file1's",
    "%1     name in that directory is compared,",
    "%1   - left out: file1 with the extension .bak is compared.",
    "",
    "%1 \"*\" may stand for file2's name (file1's name is used) and \".*\" for its",
    "%1 extension (file1's extension is used).",
    "",
    "%1 Names may be given in drive form (C:\\WORK\\A.TXT) or as paths of this",
    "%1 system, absolute (/home/me/a.txt) or relative to the current directory.",
    nullptr,
};

// Each doubled backslash is one character on the screen, so the columns line up there and not in
// the source. The second names shown are those DeriveSecondName builds: "B.*" takes .TXT from
// A.TXT.
const char* const kPage2[] = {
    "%2 Command line examples",
    "",
    "%2 command line              first file       second file",
    "%1 qdx CONFIG.SYS            CONFIG.SYS       CONFIG.bak",
    "%1 qdx CONFIG.SYS D:\\OLD     CONFIG.SYS       D:\\OLD\\CONFIG.SYS",
    "%1 qdx C:\\CONFIG.SYS *.old   C:\\CONFIG.SYS    CONFIG.old",
    "%1 qdx CONFIG.SYS D:\\A\\*.old CONFIG.SYS       D:\\A\\CONFIG.old",
    "%1 qdx A.TXT B.*             A.TXT            B.TXT",
    nullptr,
};

// The umlauts are written as code page 437 bytes. A hex escape takes in every hex digit that
// follows, so each one here must be followed by a blank, comma or full stop; a letter from a to f
// directly behind it would change the byte.
const char* const kPage3[] = {
    "%2 Interactive usage",
    "",
    "%1 The colours come from qdx.ini, or from the file manager's settings file",
    "%1 VORPAK.INI, when they are found in the configuration directory; ALT+F10 sets",
    "%1 them up.",
    "",
    "%1 The cursor keys scroll both files together; PGUP and PGDN scroll by pages.",
    "%1 HOME first sets the horizontal scroll back to the left margin; pressed again it",
    "%1 goes to the first line. END goes to the end.",
    "",
    "%1 + and SPACE go to the next block of differing lines, - to the previous one.",
    "",
    "%1 c toggles case sensitivity. Without it, upper and lower case letters are",
    "%1 equal, and so are the German umlauts \x8E and \x84, \x99 and \x94, \x9A and \x81.",
    nullptr,
};

const char* const kPage4[] = {
    "%2 Interactive usage II",
    "",
    "%1 d highlights the differing characters within differing lines. This may slow",
    "%1 the display down, and it may confuse when the lines are totally different.",
    "",
    "%1 e suppresses empty lines (lines of blanks and tabs only) in both files.",
    "",
    "%1 h switches hex mode on and off. The hex lines are as long as the display",
    "%1 allows. Resynchronisation rarely works after insertions in hex mode.",
    "",
    "%1 l shows or hides the line numbers; \"n\" is accepted as well.",
    nullptr,
};

const char* const kPage5[] = {
    "%2 Interactive usage III",
    "",
    "%1 s splits the screen side by side or one above the other.",
    "",
    "%1 t toggles the tall display: on a 25-line screen it switches to the line count",
    "%1 qdx started with, or to 50 lines when it started with 25 (as far as the",
    "%1 terminal allows); otherwise back to 25 lines.",
    "",
    "%1 w compresses white space: tabs become blanks and runs of blanks one blank.",
    "%1 It affects both the comparison and the display.",
    "",
    "%1 1 to 9 set the tab width of the display; the comparison is not affected.",
    nullptr,
};

const char* const kPage6[] = {
    "%2 Interactive usage IV",
    "",
    "%1 ESC, ENTER and q leave the program.",
    "",
    "%1 qdx - side-by-side file compare of VorlaPeak",
    nullptr,
};

// The order here is the page order. The array has a fixed size, so raising kHelpPageCount without
// adding a page leaves a null entry that DrawHelpPage would read through.
const char* const* const kPages[kHelpPageCount] = {kPage0, kPage1, kPage2, kPage3,
                                                   kPage4, kPage5, kPage6};

// Each key name switches to slot 2 and back to slot 1; the last switch also decides the colour
// that fills the rest of the row.
const char kHelpKeyLine[] = "%1 %2PGDN%1 next page   %2PGUP%1 previous page   %2ESC%1 leave help";

}  // namespace

// The page must lie between 0 and kHelpPageCount - 1; it is used as an index unchecked, and
// ShowHelpPages keeps it in that range.
void DrawHelpPage(int page) {
    int lines = gScreen.lineCount;
    uint8_t frame = gQdxColours.slot[kSlotFrame];
    // The whole screen is cleared first because pages differ in length, and rows of a longer page
    // would otherwise remain below a shorter one.
    ClearBox(0, 0, lines - 1, kScreenColumns - 1, frame);
    char title[32];
    // The doubled percent sign leaves a single one, so page 3 gives "%1  Page 3", a colour marker
    // followed by the title. Pages are numbered from 0 on the screen as well.
    std::snprintf(title, sizeof title, "%%1  Page %i", page);
    WriteMarkedRow(0, title);
    int row = 1;
    // The last two screen rows are kept for the continuation note and the key line. With 25 lines
    // the text may fill rows 1 to 22; further rows of a page are left out.
    for (const char* const* text = kPages[page]; *text && row < lines - 2; ++text, ++row)
        WriteMarkedText(row, 0, *text);
    // The note leaves one blank row below the text when there is room. The first page has 19 rows,
    // so row ends at 20 and the note goes to 21; on a full 25-line screen it is held at 23, just
    // above the key line. The last page gets none.
    if (page < kHelpPageCount - 1) WriteMarkedText(std::min(row + 1, lines - 2), 1, kContinued);
    WriteMarkedRow(lines - 1, kHelpKeyLine);
}

void ShowHelpPages() {
    int page = 0;
    for (;;) {
        // The page is drawn again after every key, even one that changes nothing, and with the
        // line count of that moment.
        DrawHelpPage(page);
        KeyCode key = ReadKey();
        switch (key) {
            case kKeyEsc:
                // The help page is left on the screen, so the caller has to redraw its own
                // display.
                return;
            case kKeyHome:
                page = 0;
                break;
            case kKeyUp:
            case kKeyPgUp:
            case kKeyLeft:
                // Paging stops at both ends and does not wrap round.
                if (page > 0) --page;
                break;
            // Enter and Space turn the page here and do nothing on the last one; only Esc leaves
            // the loop.
            case kKeyEnter:
            case kKeySpace:
            case kKeyF1:
            case kKeyDown:
            case kKeyPgDn:
            case kKeyRight:
                if (page < kHelpPageCount - 1) ++page;
                break;
            default:
                break;
        }
    }
}
