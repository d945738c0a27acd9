#pragma once
// The file viewer: one file full-screen, or in the file window's autoview pane, as ASCII text,
// a character dump or a hex dump, with search, gather of marked rows into another file and, for
// the tagged files of the file window, stepping from one to the next. The page itself (rows,
// scrolling, drawing) is view_page.h, the file's bytes view_content.h.

#include <cstdint>
#include <string>

#include "core/model.h"
#include "screen/key_codes.h"

// What ViewFile shows and how it was called.
struct ViewRequest {
    bool sequence = false;  // from ViewTaggedFiles: N, P, U, Ctrl+Home, Ctrl+End and "ALL"
    bool fromList = false;  // the file is entry `index` of the current pane's FileList
    int index = 0;
    std::string path;             // without fromList: the file (drive form or host form)
    bool lastFile = false;        // sequence mode: the last tagged file of the list
    uint64_t startOffset = 0;     // the byte the first page starts at (help sections)
    bool continueSearch = false;  // sequence mode: the search ran out in the previous file
    bool autoview = false;        // shown in the file window's autoview pane
    std::string counterText;      // sequence mode: "%d/%d", the file's place among the tagged
};

// Results of ViewFile outside autoview.
constexpr int kViewLeft = 0;
constexpr int kViewNextFile = 1;
constexpr int kViewSearchNextFile = 2;  // the search ran out here; it goes on in the next file
constexpr int kViewPreviousFile = 3;
constexpr int kViewFirstFile = 4;
constexpr int kViewLastFile = 5;

// Runs the viewer on one file; in autoview returns the key it left to the file window.
int ViewFile(const ViewRequest& request);
// Ctrl+V of the file window: the current pane's tagged, matching entries one after another,
// from `startIndex` on. Returns the index of the entry the viewer ended on (0 with none).
int ViewTaggedFiles(int startIndex);
// v and Alt+V of the file window: the list entry in the viewer program of the settings, or
// here when there is none. True when the file was changed while it was viewed.
bool ViewListEntry(int index);
// The autoview pane: the list entry shown until a key the viewer does not take (a key typed
// without Shift, or one it has no command for), which is returned for the file window.
KeyCode ViewInAutoview(int index);
// The autoview pane showing an entry's first page, without waiting for a key (after every move
// of the file window's cursor).
void ShowInAutoview(const FileEntry* entry);

// Kept from one file to the next for the whole run.
struct ViewerState {
    bool wrap = false;
    bool mask = false;
    bool ruler = false;
    std::string searchText;      // the last search, as typed
    bool caseSensitive = false;  // shared with the search through the tagged files
    bool searchMade = false;     // a search was made: the viewer starts with history's newest
    bool fileChanged = false;    // the viewed file was written (the hex editor)
    // Runs the viewer program of the settings on a file (drive form) with the terminal handed
    // over; set by WireFileManager, unset nothing runs.
    void (*runViewerProgram)(const std::string& path) = nullptr;
};
extern ViewerState gViewer;
void ResetViewer();
