#pragma once
// One run of ViewFile, shared by the viewer's key loop, its bars, its search and gather.

#include <cstdint>
#include <string>

#include "core/model.h"
#include "manager/viewer/view_content.h"
#include "manager/viewer/view_page.h"
#include "manager/viewer/viewer.h"
#include "platform/fs.h"

// The handlers' answer when the viewer goes on.
constexpr int kKeepViewing = -1;

struct ViewSession {
    ViewRequest request;
    ViewContent content;
    std::string path;       // the file as opened
    std::string shownPath;  // as row 0 shows it
    FileStatus status;      // the file as it was read (the hex editor writes only over that)
    bool autoview = false;
    bool archiveMember = false;  // the file window shows an archive: no hex editor
    PageLayout layout;
    Presentation previous = Presentation::kAscii;
    uint64_t position = 0;  // the first byte of the page
    ViewPort port;
    int frameRow = 1;                 // the ruler's row
    int positionRow = 21;             // the position rule's row
    uint64_t matchStart = kNoSource;  // the last match, lit on the page
    uint64_t matchLength = 0;
    uint64_t againFrom = kNoSource;  // after a search without a match: Space starts here
};

// A list entry's file: its directory's path, a backslash and its whole name.
std::string ViewEntryPath(const FileEntry& entry);

// The window's rows.
inline int PageRows(const ViewSession& s) {
    return s.port.rows;
}

// ---- view_screen.cpp -------------------------------------------------------------------------

// Row 0 (not in autoview), the ruler or rule, the page with the last match and the position
// rule.
void DrawViewScreen(ViewSession& s, const RowMarks* marks = nullptr);
// The presentation name and the mask state of row 0.
void DrawViewHeader(ViewSession& s);
// The VIEW bar (outside autoview; in autoview the file window's bar is drawn again).
void DrawViewBar(ViewSession& s);
// The bar while a search goes on from the previous tagged file.
void DrawSearchingBar(ViewSession& s);
// "End of Search" with the Enter picture and "ok", and a key.
void ShowEndOfSearch();
// The GATHER bar, before or while marking.
void DrawGatherBar(bool marking);

// ---- view_search.cpp -------------------------------------------------------------------------

// The search prompt; false when left with Esc or an empty text (which forgets the search).
bool AskSearchText(ViewSession& s);
// Searches forward from `from`. A match is shown and marked; without one, in sequence mode
// before the last tagged file, the result is kViewSearchNextFile, otherwise "End of Search" and
// the last page. Returns kKeepViewing or that result.
int SearchAndShow(ViewSession& s, uint64_t from);

// ---- view_gather.cpp -------------------------------------------------------------------------

// Gather: a line cursor, marking with Enter, then the rows appended to a file.
void RunGather(ViewSession& s);

// ---- hex_editor.cpp --------------------------------------------------------------------------

// The hex editor over the bytes of the page (Hex presentation): overtyping in the hex digits or
// the characters, and on Enter the question whether to write the changes over the file. Returns
// the key the viewer carries out next: 0, 'E' (start again on the file's bytes, after F8), PgUp
// or PgDn (the viewer pages).
int EditHex(ViewSession& s);
