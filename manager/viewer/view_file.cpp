// ViewFile: opening the file, the first presentation, and the viewer's key loop.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/tree.h"
#include "manager/dirwin/stats_panel.h"
#include "manager/dirwin/tree_window.h"
#include "manager/filewin/file_window.h"
#include "manager/filewin/tagging.h"
#include "manager/process/clock_thread.h"
#include "manager/viewer/view_session.h"
#include "platform/fs.h"
#include "screen/error_report.h"
#include "screen/history.h"
#include "screen/keyboard.h"
#include "screen/prompt.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"

// Outlives the single viewing: wrap, ruler and the search text carry over to the next file, while
// a ViewSession lasts for one call. The mask is set anew with each file opened.
ViewerState gViewer;

// Puts the whole state back to its defaults, the runViewerProgram callback included.
void ResetViewer() {
    gViewer = ViewerState();
}

std::string ViewEntryPath(const FileEntry& entry) {
    std::string path = entry.Owner() ? entry.Owner()->FullPath() : std::string();
    // A directory path already ending in a backslash, such as a root, does not get a second one.
    if (path.empty() || path.back() != '\\') path += '\\';
    return path + EntryName(entry);
}

namespace {

constexpr int kShownPathWidth = 55;
constexpr int kErrorRow = 10;
constexpr int kAutoviewLeft = 16;
constexpr int kAutoviewWidth = 63;  // columns 16 to 78
constexpr int kSniffBytes = 20;     // the first bytes that decide between ASCII and Dump
constexpr uint8_t kLowByteLimit = 9;
constexpr int kTabsRemembered = 8;  // the remembered setting that keeps tab width 4

// ---- Opening --------------------------------------------------------------------------------

FileEntry* ListEntry(int index) {
    // The index comes from the request, so it is checked here; callers take null as "no such
    // entry".
    auto& entries = CurrentFileList().entries;
    if (index < 0 || index >= static_cast<int>(entries.size())) return nullptr;
    return entries[index];
}

// On a 25-line screen the page has 19 rows, 2 to 20, below the path on row 0 and the frame on row
// 1. The position row is 21, which leaves three rows under it for the command area.
void SetUpGeometry(ViewSession& s) {
    const int rows = gScreen.lineCount - 6;
    s.port.top = 2;
    s.port.rows = rows;
    s.port.markColour = gColours.barColour;
    s.frameRow = 1;
    s.positionRow = gScreen.lineCount - 4;
    if (s.autoview) {
        s.port.left = kAutoviewLeft;
        s.layout.width = kAutoviewWidth;
        s.port.textColour = ViewNormalColour(ViewMode::kAutoview);
    } else {
        s.port.left = 0;
        s.layout.width = kScreenColumns;
        s.port.textColour = gColours.normalColour;
    }
}

// Dump for programs (a .COM of the list, or "MZ" at the start) and for files whose first bytes
// are more than one tenth below 9; ASCII otherwise.
Presentation FirstPresentation(ViewSession& s, const FileEntry* entry) {
    ViewContent& c = s.content;
    // The extension counts only for a file of the list; one opened by path has no entry and is
    // judged by its bytes.
    if (entry && NamesEqualNoCase(EntryNameParts(*entry).ext, "COM")) return Presentation::kDump;
    if (c.Size() >= 2 && c.At(0) == 'M' && c.At(1) == 'Z') return Presentation::kDump;
    const int sniffed = static_cast<int>(std::min<uint64_t>(c.Size(), kSniffBytes));
    int low = 0;
    for (int i = 0; i < sniffed; ++i) low += c.At(i) < kLowByteLimit;
    // Of 20 bytes, two low ones still give ASCII (20 > 20 fails) and three give Dump. In a 5-byte
    // file one is enough. Tab, LF and CR are not below 9, and an empty file gives 0 > 0, so ASCII.
    return low * 10 > sniffed ? Presentation::kDump : Presentation::kAscii;
}

// Shift turns the direction round, so n and P go forward, p and N back. Any other key leaves the
// viewer, which is what ShowCannotOpen relies on for keys it passes in unchecked.
int KeyForOtherFile(KeyCode key) {
    if (key == 'n' || key == 'P') return kViewNextFile;
    if (key == 'p' || key == 'N') return kViewPreviousFile;
    return kViewLeft;
}

// "ERROR [%d] - Cannot be opened!" in the window.
void DrawCannotOpen(ViewSession& s, ErrorCode code) {
    char text[64];
    std::snprintf(text, sizeof text, "ERROR [%u] - Cannot be opened!", code);
    const int width = s.layout.width;
    ScreenOutputLock lock;
    ClearBox(s.port.top, s.port.left, s.port.top + s.port.rows - 1, s.port.left + width - 1,
             s.port.textColour);
    if (!s.autoview) {
        // The whole screen is the viewer's: the file's row, blank rules, and in sequence mode
        // the bar whose N and P still move on.
        ClearBox(0, 0, 0, kScreenColumns - 1, gColours.framesColour);
        WriteText(0, 0, "FILE: ", gColours.framesColour);
        WriteTextUtf8(0, 6, s.shownPath, gColours.hotColour);
        ClearBox(s.frameRow, 0, s.frameRow, kScreenColumns - 1, gColours.framesColour);
        ClearBox(s.positionRow, 0, s.positionRow, kScreenColumns - 1, gColours.framesColour);
        ClearCommandArea();
        if (s.request.sequence) DrawViewBar(s);
    }
    // Centred in the window: code 99 makes a text of 30 characters, so in the autoview pane it
    // starts at 16 + (63 - 30) / 2 = 32.
    const int column = s.port.left + std::max(0, (width - static_cast<int>(std::strlen(text))) / 2);
    WriteText(kErrorRow, column, text, s.port.textColour);
}

// The message and a key; N and P still move on.
int ShowCannotOpen(ViewSession& s, ErrorCode code) {
    DrawCannotOpen(s, code);
    if (s.autoview) {
        // Zero stands for no key here and is read past; the first real key goes back to the file
        // window.
        KeyCode key = 0;
        while (key == 0) key = ReadCommandKey();
        return key;
    }
    const KeyCode key = ReadKey();
    return s.request.sequence ? KeyForOtherFile(key) : kViewLeft;
}

// ---- Commands -------------------------------------------------------------------------------

bool IsText(const ViewSession& s) {
    return s.layout.presentation == Presentation::kAscii;
}

// The page starts on a whole row of the presentation after its rows changed.
void SnapPosition(ViewSession& s) {
    if (s.content.Size() == 0) {
        s.position = 0;
        return;
    }
    // Row starts depend on the presentation, wrapping and tab width, so a position that began a
    // row before a change may now lie inside one.
    s.position = RowStartOf(s.content, s.layout, s.position);
}

// Choosing the current presentation does nothing at all, not even a snap. A caller that also
// changed the wrapping or the tab width must therefore call SnapPosition itself.
void SwitchTo(ViewSession& s, Presentation p) {
    if (s.layout.presentation == p) return;
    s.previous = s.layout.presentation;
    s.layout.presentation = p;
    // Dump and Hex rows move sideways only in the autoview pane, and only so far.
    if (p != Presentation::kAscii)
        s.layout.horizontalOffset =
            s.autoview ? std::min(s.layout.horizontalOffset, kMaxDumpOffset) : 0;
    SnapPosition(s);
    DrawViewBar(s);
}

int Leave(ViewSession& s, KeyCode key) {
    return s.autoview ? key : kViewLeft;
}

int ChoosePresentation(ViewSession& s, KeyCode key) {
    Presentation p = key == 'a'   ? Presentation::kAscii
                     : key == 'd' ? Presentation::kDump
                                  : Presentation::kHex;
    // The key of the presentation in use goes back to the one before: in Hex reached from Dump, h
    // shows Dump and a second h shows Hex again. Just after opening both are the same, so the key
    // changes nothing.
    if (p == s.layout.presentation) p = s.previous;
    SwitchTo(s, p);
    return kKeepViewing;
}

// Switches wrapping for this file and those opened later, and always ends in ASCII. Wrapped rows
// have no sideways offset, so it is reset along with the tab width.
int ToggleWrap(ViewSession& s, KeyCode) {
    gViewer.wrap = !gViewer.wrap;
    s.layout.wrap = gViewer.wrap;
    if (gViewer.wrap) {
        s.layout.horizontalOffset = 0;
        s.layout.tabWidth = 1;
    } else {
        // Leaving wrap normally finds width 1 and gives 4; if t had set 4 while wrapping, this
        // gives 8.
        s.layout.tabWidth = s.layout.tabWidth == 4 ? 8 : 4;
    }
    SwitchTo(s, Presentation::kAscii);
    SnapPosition(s);
    return kKeepViewing;
}

int ToggleJunk(ViewSession& s, KeyCode) {
    s.layout.junk = !s.layout.junk;
    if (s.layout.junk) {
        s.layout.horizontalOffset = 0;
        s.layout.tabWidth = 1;
    }
    SwitchTo(s, Presentation::kAscii);
    // Needed when ASCII was already shown, since SwitchTo then returns before its own snap.
    SnapPosition(s);
    return kKeepViewing;
}

// The pair of widths depends on wrapping: 1 and 4 with it, 4 and 8 without. A width of 1 left by
// junk mode becomes 4 on the first press without wrapping.
int CycleTabs(ViewSession& s, KeyCode) {
    int& tab = s.layout.tabWidth;
    if (gViewer.wrap)
        tab = tab == 1 ? 4 : 1;
    else
        tab = tab == 4 ? 8 : 4;
    // Only text rows move with the tab width; a later switch to ASCII snaps the position anyway.
    if (IsText(s)) SnapPosition(s);
    return kKeepViewing;
}

// The flag is kept twice, in the run's state and in the layout that drawing uses, and both must
// change together.
int ToggleMask(ViewSession& s, KeyCode) {
    gViewer.mask = !gViewer.mask;
    s.layout.mask = gViewer.mask;
    return kKeepViewing;
}

int ToggleRuler(ViewSession&, KeyCode) {
    gViewer.ruler = !gViewer.ruler;
    return kKeepViewing;
}

int Search(ViewSession& s, KeyCode) {
    // Giving up the prompt leaves the page as it was.
    if (!AskSearchText(s)) return kKeepViewing;
    return SearchAndShow(s, s.position);
}

// Picks the starting point in order: just past the current match, then againFrom, then the top of
// the page. With no text to search for yet, it asks for one as Search does.
int SearchAgain(ViewSession& s, KeyCode key) {
    if (gViewer.searchText.empty()) return Search(s, key);
    uint64_t from = s.position;
    if (s.matchStart != kNoSource)
        from = s.matchStart + 1;
    else if (s.againFrom != kNoSource)
        from = s.againFrom;
    return SearchAndShow(s, from);
}

int Gather(ViewSession& s, KeyCode) {
    RunGather(s);
    // Gathering draws a bar of its own, so the viewer's has to be put back.
    DrawViewBar(s);
    return kKeepViewing;
}

int OtherFile(ViewSession&, KeyCode key) {
    if (key == kKeyCtrlHome) return kViewFirstFile;
    if (key == kKeyCtrlEnd) return kViewLastFile;
    return KeyForOtherFile(key);
}

int Untag(ViewSession& s, KeyCode) {
    const FileEntry* entry = ListEntry(s.request.index);
    // The tag is tested first, so an untagged entry or an index outside the list changes nothing.
    if (entry && entry->IsTagged(gPanes.current)) UntagEntry(nullptr, s.request.index);
    return kKeepViewing;
}

int Scroll(ViewSession& s, KeyCode key) {
    // The Down key has no case of its own and takes this default.
    ScrollMove move = ScrollMove::kDown;
    switch (key) {
        case kKeyUp:
            move = ScrollMove::kUp;
            break;
        case kKeyPgUp:
            move = ScrollMove::kPageUp;
            break;
        case kKeyPgDn:
            move = ScrollMove::kPageDown;
            break;
        case kKeyHome:
            move = ScrollMove::kHome;
            break;
        case kKeyEnd:
            move = ScrollMove::kEnd;
            break;
        default:
            break;
    }
    s.position = ScrollPage(s.content, s.layout, s.position, PageRows(s), move);
    return kKeepViewing;
}

int Sideways(ViewSession& s, KeyCode key) {
    // A limit of 0 pins the offset to the left edge. That covers wrapped text, junk mode, and Dump
    // or Hex on the full screen.
    int limit = 0;
    if (IsText(s) && !gViewer.wrap && !s.layout.junk)
        limit = kMaxTextOffset;
    else if (!IsText(s) && s.autoview)
        limit = kMaxDumpOffset;
    int& offset = s.layout.horizontalOffset;
    offset = std::clamp(offset + (key == kKeyLeft ? -kHorizontalStep : kHorizontalStep), 0, limit);
    return kKeepViewing;
}

// E: the hex editor over the page, in Hex only; not over an archive member (a copy of it) nor
// in the autoview pane. F8 in the editor starts it again on the file's bytes.
int StartHexEditor(ViewSession& s, KeyCode) {
    if (s.layout.presentation != Presentation::kHex) return kKeepViewing;
    if (s.archiveMember || s.autoview) {
        Beep();
        return kKeepViewing;
    }
    // Runs the editor until it returns something other than 'E'. The page is redrawn before each
    // restart, and a page key that ended the editor scrolls the viewer once without reopening it.
    for (;;) {
        const int next = EditHex(s);
        DrawViewBar(s);
        if (next == 'E') {
            DrawViewScreen(s);
            continue;
        }
        if (next == kKeyPgUp || next == kKeyPgDn) return Scroll(s, next);
        return kKeepViewing;
    }
}

using ViewKeyHandler = int (*)(ViewSession& s, KeyCode key);
// The two flags limit where a key works: sequenceOnly to viewing a run of files, fullScreenOnly to
// viewing outside the autoview pane.
struct ViewKeyBinding {
    KeyCode key;
    ViewKeyHandler handler;
    bool sequenceOnly = false;
    bool fullScreenOnly = false;
};

// Letters are listed in lower case because keys pass through NormalizeKey before the lookup. An
// upper-case entry other than N or P would never match.
constexpr ViewKeyBinding kViewKeys[] = {
    {kKeyEsc, Leave},
    {kKeyEnter, Leave},
    {'q', Leave, false, true},  // in the autoview pane Shift+Q is the file window's
    {'a', ChoosePresentation},
    {'d', ChoosePresentation},
    {'h', ChoosePresentation},
    {'w', ToggleWrap},
    {'j', ToggleJunk},
    {'t', CycleTabs},
    {'m', ToggleMask},
    {'r', ToggleRuler},
    {kKeyCtrlR, ToggleRuler},
    {'s', Search},
    {kKeyF9, Search},
    {kKeySpace, SearchAgain},
    {'g', Gather, false, true},
    {'e', StartHexEditor},
    {'n', OtherFile, true},
    {'N', OtherFile, true},
    {'p', OtherFile, true},
    {'P', OtherFile, true},
    {'u', Untag, true},
    {kKeyCtrlHome, OtherFile, true},
    {kKeyCtrlEnd, OtherFile, true},
    {kKeyUp, Scroll},
    {kKeyDown, Scroll},
    {kKeyPgUp, Scroll},
    {kKeyPgDn, Scroll},
    {kKeyHome, Scroll},
    {kKeyEnd, Scroll},
    {kKeyLeft, Sideways},
    {kKeyRight, Sideways},
};

// Letters in either case (N and P keep theirs: with Shift they go the other way); a shifted
// cursor key as the key itself.
KeyCode NormalizeKey(KeyCode key) {
    if (key >= 'A' && key <= 'Z' && key != 'N' && key != 'P') return key + ('a' - 'A');
    // Carries the key's distance from kKeyCtrlBase over to kKeyExtendedBase, and accepts the
    // outcome only if it is one of the eight cursor keys. Every other key comes back unchanged.
    const int scan = key - kKeyCtrlBase;
    switch (kKeyExtendedBase + scan) {
        case kKeyUp:
        case kKeyDown:
        case kKeyPgUp:
        case kKeyPgDn:
        case kKeyHome:
        case kKeyEnd:
        case kKeyLeft:
        case kKeyRight:
            return kKeyExtendedBase + scan;
        default:
            return key;
    }
}

const ViewKeyBinding* FindViewKey(const ViewSession& s, KeyCode key) {
    for (const ViewKeyBinding& b : kViewKeys) {
        if (b.key != key) continue;
        // The first entry with the key decides. A second entry for the same key with other flags
        // would not be reached.
        if (b.sequenceOnly && !s.request.sequence) return nullptr;
        if (b.fullScreenOnly && s.autoview) return nullptr;
        return &b;
    }
    return nullptr;
}

// The autoview pane's key: an unshifted key (but g and s, which do nothing) and a shifted one
// the viewer has no command for go back to the file window.
bool ReadAutoviewKey(const ViewSession& s, KeyCode& key, const ViewKeyBinding*& binding) {
    uint16_t shift = 0;
    key = ReadCommandKey(&shift);
    binding = nullptr;
    if (key == 0 || key == 'g' || key == 's' || key == 'G') return true;
    if (!(shift & kShiftEither)) return false;
    binding = FindViewKey(s, NormalizeKey(key));
    return binding != nullptr;
}

// The session's file, path and window: the layout's settings from the run, the file read or
// mapped, the first presentation and the first page. 0 or the code of opening it.
ErrorCode OpenSession(ViewSession& s, const FileEntry* entry) {
    // The path and the geometry are set before anything can fail, because DrawCannotOpen draws
    // with them when opening does.
    s.shownPath = FitPathText(s.path, kShownPathWidth);
    SetUpGeometry(s);
    s.layout.wrap = gViewer.wrap;
    s.layout.tabWidth = gViewer.wrap ? 1 : RememberedFlag(kTabsRemembered) ? 4 : 8;
    // What opening the path reads: for a link, the file it leads to.
    FileStatus& status = s.status;
    ErrorCode rc = QueryFileStatus(s.path, status);
    if (rc == kNoError) {
        SetBusy(true);
        rc = s.content.Open(s.path, status.size);
        SetBusy(false);
    }
    if (rc != kNoError) return rc;
    // Needs the content open, since the choice reads its first bytes.
    s.layout.presentation = FirstPresentation(s, entry);
    s.previous = s.layout.presentation;
    // Each file starts with the mask on in Dump and off otherwise, whatever m chose in the file
    // before.
    gViewer.mask = s.layout.presentation == Presentation::kDump;
    s.layout.mask = gViewer.mask;
    s.layout.offsetDigits = OffsetDigitsFor(s.content.Size());
    // A start offset beyond the end is brought back to the size, and the snap then finds the row
    // to show.
    s.position = std::min(s.request.startOffset, s.content.Size());
    SnapPosition(s);
    return kNoError;
}

int RunViewer(ViewSession& s, const FileEntry* entry) {
    if (ErrorCode rc = OpenSession(s, entry)) return ShowCannotOpen(s, rc);
    DrawViewBar(s);

    // While moving through a sequence the last search goes on from the start of each new file. A
    // result other than kKeepViewing ends this file at once; otherwise the normal bar replaces the
    // searching one.
    if (s.request.sequence && s.request.continueSearch && !gViewer.searchText.empty()) {
        DrawViewScreen(s);
        DrawSearchingBar(s);
        const int result = SearchAndShow(s, 0);
        if (result != kKeepViewing) return result;
        DrawViewBar(s);
    }
    // The page is redrawn on every turn, so handlers only change the session's state and need not
    // draw the page themselves.
    for (;;) {
        DrawViewScreen(s);
        KeyCode key = 0;
        const ViewKeyBinding* binding = nullptr;
        if (s.autoview) {
            if (!ReadAutoviewKey(s, key, binding)) return key;
        } else {
            key = NormalizeKey(ReadKey());
            binding = FindViewKey(s, key);
        }
        if (!binding) continue;
        // The pane's key is still as typed. Without this a shifted D would reach
        // ChoosePresentation as 'D', match neither 'a' nor 'd', and select Hex.
        if (s.autoview) key = NormalizeKey(key);
        const int result = binding->handler(s, key);
        if (result != kKeepViewing) return result;
    }
}

}  // namespace

int ViewFile(const ViewRequest& request) {
    ViewSession s;
    s.request = request;
    s.autoview = request.autoview;
    s.archiveMember = gTreeWindow.archiveWindowOpen;
    // Once a search has been made, the newest entry of the search history replaces the remembered
    // text, so Space looks for that.
    if (gViewer.searchMade) {
        if (auto newest = NewestHistory(kHistSearchText)) gViewer.searchText = *newest;
    }
    const FileEntry* entry = nullptr;
    if (request.fromList) {
        entry = ListEntry(request.index);
        if (!entry) return s.autoview ? kKeyEsc : kViewLeft;
        s.path = ViewEntryPath(*entry);
    } else {
        s.path = request.path;
    }

    const BarContext context = gKeyboard.barContext;
    SavedScreen saved;
    // Noted before suspending, so that a clock which was not running is not started on the way
    // out. The autoview pane leaves both the clock and the saved screen alone.
    const bool clockRan = !s.autoview && ClockThreadMode() == kClockThreadRun;
    if (!s.autoview) {
        saved = SaveScreen();
        gKeyboard.barContext = BarContext::kViewer;
        if (clockRan) ClockThreadControl(kClockThreadSuspend);
    }
    const int result = RunViewer(s, entry);
    s.content.Close();
    // Only width 4 sets the flag. After 8, or the 1 of wrapped text, the next unwrapped file opens
    // with tabs of 8.
    SetRememberedFlag(kTabsRemembered, s.layout.tabWidth == 4);
    if (!s.autoview) {
        RestoreScreen(std::move(saved));
        if (clockRan) ClockThreadControl(kClockThreadRun);
    }
    gKeyboard.barContext = context;
    return result;
}

// Draws the first page, or the message that the file cannot be opened, and returns without reading
// a key. The session ends with the call, so each call opens the file anew, and the remembered tab
// width is not written.
void ShowInAutoview(const FileEntry* entry) {
    if (!entry) return;
    ViewSession s;
    s.autoview = true;
    s.path = ViewEntryPath(*entry);
    if (ErrorCode rc = OpenSession(s, entry)) {
        DrawCannotOpen(s, rc);
        return;
    }
    DrawViewScreen(s);
}
