/*
 * Opens a box over the screen in which the user picks a directory from the tree of any logged
 * drive. It has no tree of its own: it borrows the tree window's lines, navigation and current
 * drive and directory, and draws the lines into its box. PointDirectory therefore saves that
 * shared state, runs the key loop and puts the state back before it returns. Inside the loop, each
 * action that moves the bar or changes the tree has to set gTree.psiCurrent from the bar's line,
 * because the path display, Expand, Release and the final choice read it from there.
 */
#include "manager/fileops/point_window.h"

#include <algorithm>
#include <string>

#include "core/logging.h"
#include "core/read_dir_files.h"
#include "core/tree.h"
#include "manager/dirwin/tree_window.h"
#include "manager/fileops/dest_path.h"
#include "manager/fileops/fileops_state.h"
#include "manager/fileops/path_fit.h"
#include "manager/process/process_globals.h"
#include "platform/text_cells.h"
#include "screen/box_chars.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "screen/scroll_marks.h"
#include "settings/colour_scheme.h"

namespace {

// The edges count as part of the box: top 2 and bottom 20 leave the 17 rows 3 to 19, and left 2
// with width 55 leaves the 53 columns 3 to 55.
struct PointBox {
    int left = 2;    // column of the left edge
    int width = 55;  // columns, edges included
    int top = 2;
    int bottom = 20;  // row of the bottom edge
    int innerRows() const { return bottom - top - 1; }
    int innerLeft() const { return left + 1; }
    int innerWidth() const { return width - 2; }
};

PointBox BoxForScreen() {
    PointBox box;
    box.bottom = gScreen.barRow1 - 2;
    if (gPanes.split) {
        box.width = 37;
        // In split mode the box covers the pane that is not current: columns 42 to 78 when the
        // left one is current, otherwise 2 to 38.
        box.left = gPanes.current == 0 ? 42 : 2;
    }
    return box;
}

struct PointRun {
    PointBox box;
    TreePosition pos;
    // Release compares against this drive, so it must stay the one that was current on opening,
    // not the one shown first.
    DiskInfo* openedOn = nullptr;  // the drive current when the window opened
    int form = kDestCopy;
};

void DrawFrame(const PointBox& box) {
    const uint8_t bar = gColours.barColour;
    ScreenOutputLock lock;
    WriteText(box.top, box.left, BoxLine(kBoxTopLeft, box.width - 2, kBoxTopRight), bar);
    WriteText(box.bottom, box.left, BoxLine(kBoxBottomLeft, box.width - 2, kBoxBottomRight), bar);
    for (int row = box.top + 1; row < box.bottom; ++row) {
        FillCells(row, box.left, 1, kBoxVertical, bar);
        FillCells(row, box.left + box.width - 1, 1, kBoxVertical, bar);
    }
    ClearBox(box.top + 1, box.innerLeft(), box.bottom - 1, box.innerLeft() + box.innerWidth() - 1,
             gColours.hotColour);
    DrawScrollTrack(box.top + 1, box.left, box.bottom, bar);
}

void DrawHints(int form) {
    const int row = gScreen.barRow3;
    const uint8_t hot = gColours.hotColour;
    const uint8_t frames = gColours.framesColour;
    ClearBox(row, 5, row, 49, hot);
    WriteText(row, 0, "\x1B\x18\x19\x1A scroll", frames);
    RecolourCells(row, 0, hot, 4);
    // A graft prompt shows the scroll hint alone, though the key loop does not depend on the form.
    if (form == kDestGraft) return;
    const bool kavro = gProcess.kavroKeys;
    if (gTree.diskCount >= 2) {
        WriteText(row, 22, kavro ? "+/-" : "< >", hot);
        WriteText(row, 26, "select disk", frames);
    }
    if (kavro) {
        // "Ins" starts two columns before "+" would, so both end in column 41, one blank before
        // "Expand".
        WriteText(row, 39, "Ins", hot);
    } else {
        WriteText(row, 41, "+", hot);
    }
    WriteText(row, 43, "Expand", frames);
    WriteText(row, 50, " L", hot);
    WriteText(row, 52, "og disk", frames);
}

// Draws the borrowed lines from run.pos.top on; rows past the last line come out blank. The line's
// own colours are replaced, and the name under the bar is then coloured separately.
void DrawLines(const PointRun& run) {
    const PointBox& box = run.box;
    const std::vector<TreeLine>& lines = gPanes.pane[gPanes.current].treeLines;
    const SubdirInfo* current = FindPathFromPos(run.pos.line(), kLookupPlain, __LINE__);
    ScreenOutputLock lock;
    std::vector<Cell> cells(box.innerWidth());
    for (int r = 0; r < box.innerRows(); ++r) {
        const size_t index = static_cast<size_t>(run.pos.top + r);
        const SubdirInfo* dir = index < lines.size() ? lines[index].dir : nullptr;
        const TreeLineCells* line = dir ? &PaneTreeLine(gPanes.current, index) : nullptr;
        for (int c = 0; c < box.innerWidth(); ++c) {
            // The box may be wider than a tree line has cells, so columns beyond its end are
            // filled with blanks.
            cells[c] = line && c < kTreeLineChars ? line->CellAt(c) : Cell{};
            cells[c].attr = gColours.hotColour;
        }
        // A wide character cut in half by the box's edge leaves a blank.
        if (IsWideLead(cells.back())) cells.back() = Cell{U' ', gColours.hotColour, {}};
        if (dir && dir == current) {
            const int start = TreeNameStart(current);
            // A long or deeply nested name can reach past the box; the limit keeps the colouring
            // inside the cell buffer.
            const int end = std::min(box.innerWidth(), start + TreeNameCells(current));
            for (int c = start; c < end; ++c) cells[c].attr = gColours.framesColour;
        }
        WriteCellRun(box.top + 1 + r, box.innerLeft(), cells.data(), box.innerWidth());
    }
}

// The drive's remembered position of the pane, its lines built and the bar's directory current.
void ShowDrive(PointRun& run, DiskInfo* disk) {
    // The order matters: the drive must be current before its lines are built, and the lines must
    // exist before the remembered position can be matched to a directory.
    gTree.pdiCurrent = disk;
    const int pane = gPanes.current;
    run.pos.top = static_cast<int>(disk->treeTop[pane]);
    run.pos.row = static_cast<int>(disk->treeRow[pane]);
    BuildTreeLines();
    // The old value may belong to the drive just left, so it is cleared before the position is
    // matched.
    gTree.psiCurrent = nullptr;
    ResyncTreePosition(run.pos);
    gTree.psiCurrent = FindPathFromPos(run.pos.line(), kLookupPlain, __LINE__);
    // No directory stands at the remembered position, for instance because the tree became
    // shorter. The view goes back to the top with the root current.
    if (!gTree.psiCurrent) {
        run.pos.top = 0;
        run.pos.row = static_cast<int>(gTree.highlightBarRow);
        gTree.psiCurrent = disk->root;
    }
    DrawLines(run);
}

// For changes within the same drive: unlike ShowDrive it keeps the box's own position and just
// fits it to the new lines.
void Rebuild(PointRun& run) {
    BuildTreeLines();
    ResyncTreePosition(run.pos);
    gTree.psiCurrent = FindPathFromPos(run.pos.line(), kLookupPlain, __LINE__);
    DrawLines(run);
}

void ShowChosenPath(const PointRun& run) {
    const SubdirInfo* dir = gTree.psiCurrent;
    // Without a current directory the path is empty, and the padding from ShortenPath then blanks
    // out the old text.
    const std::string path = dir ? dir->FullPath() : std::string();
    const DestField field = DestPathField(run.form);
    WriteTextUtf8(field.row, field.column, ShortenPath(path, field.cells), gColours.hotColour);
    if (gPanes.split) {
        // The path line of the pane that the box covers, so the current pane's own path stays
        // visible.
        const int column = gPanes.current == 0 ? 41 : 1;
        WriteTextUtf8(0, column, ShortenPath(path, 39), gColours.framesColour);
    } else {
        WriteTextUtf8(0, 1, ShortenPath(path, 57), gColours.framesColour);
    }
}

// The keys handed on to NavigateTree. It works as a filter: a key that is neither here nor a
// command of the loop is ignored.
bool IsMovementKey(KeyCode key) {
    switch (key) {
        case kKeyUp:
        case kKeyDown:
        case kKeyPgUp:
        case kKeyPgDn:
        case kKeyHome:
        case kKeyEnd:
        case kKeyLeft:
        case kKeyRight:
        case kKeyCtrlUp:
        case kKeyCtrlDown:
        case kKeyCtrlPgUp:
        case kKeyCtrlPgDn:
        case kKeyCtrlHome:
        case kKeyBackspace:
        case kKeyTab:
        case kKeyShiftTab:
        case kKeySpace:
            return true;
        default:
            return false;
    }
}

// Translates the other key layout into the loop's commands. Each key is translated once and
// returned immediately, so the ">" made from "+" is not dropped by the later test, and the "+"
// made from Ins is not turned into ">". As "-" selects a drive here, Del remains the key for
// releasing.
KeyCode MapKavro(KeyCode key) {
    if (!gProcess.kavroKeys) return key;
    if (key == '+' || key == '=') return '>';
    if (key == '-' || key == '_') return '<';
    if (key == kKeyIns) return '+';
    // The standard drive keys have no meaning in this layout; 0 matches nothing in the loop.
    if (key == ',' || key == '.' || key == '<' || key == '>') return 0;
    return key;
}

void Move(PointRun& run, KeyCode key) {
    SubdirInfo* dir = FindPathFromPos(run.pos.line(), kLookupPlain, __LINE__);
    // Tab switches panes in the tree window; here it goes to the next sibling. Backspace on an
    // expanded directory would release it: here it only moves.
    if (key == kKeyTab) key = kKeyCtrlPgDn;
    if (key == kKeyBackspace && dir && dir->expanded) key = kKeyLeft;
    NavigateTree(key, run.pos);
    gTree.psiCurrent = FindPathFromPos(run.pos.line(), kLookupPlain, __LINE__);
    DrawLines(run);
}

void Expand(PointRun& run) {
    SubdirInfo* dir = gTree.psiCurrent;
    if (!dir) return;
    if (dir->IsRoot()) {
        // A root without children has not been logged yet or is empty, so the drive is read.
        if (!dir->firstChild) LogDisk(false);
    } else if (!dir->expanded) {
        dir->expanded = true;
        LogBelow(kLogOneLevel, dir);
    }
    // Only files not read yet: the records of a read directory may be in the open file list.
    dir = gTree.psiCurrent;
    if (dir && !dir->filesRead) ReadDirFiles(dir->disk, dir);
    Rebuild(run);
}

void Release(PointRun& run) {
    SubdirInfo* dir = gTree.psiCurrent;
    // The drive the window was opened on is never released from here: PointDirectory holds a
    // pointer to one of its directories and makes it current again on closing.
    if (!dir || gTree.pdiCurrent == run.openedOn) return;
    // A collapsed directory has nothing to release; a root is let through whatever its expanded
    // flag says.
    if (!dir->expanded && !dir->IsRoot()) return;
    ReleaseDirectory(dir);
    Rebuild(run);
}

void SwitchDrive(PointRun& run, bool next) {
    if (gTree.diskCount < 2 || !gTree.pdiCurrent) return;
    // Neither link is tested for null, so the drive list has to be a ring in both directions.
    DiskInfo* disk = next ? gTree.pdiCurrent->next : gTree.pdiCurrent->prev;
    QueryVolume(disk);
    ShowDrive(run, disk);
}

void LogAnotherDrive(PointRun& run) {
    if (!gFileOps.hooks.logPrompt) return;
    // The log prompt writes over the three command rows, which hold the destination prompt and the
    // hints.
    SavedScreen rows = SaveRows(gScreen.barRow1, 3);
    const int result = gFileOps.hooks.logPrompt(true, false, true);
    RestoreRows(std::move(rows), gScreen.barRow1, 3);
    if (result == 0 && gTree.pdiCurrent) {
        ShowDrive(run, gTree.pdiCurrent);
    } else {
        // A refused or failed prompt may still have touched the tree, so the lines are rebuilt at
        // the present position.
        Rebuild(run);
    }
}

}  // namespace

// Returns the directory under the bar on Enter and null on Esc, or when no drive is logged. The
// node belongs to the tree, so the caller takes what it needs, such as the path, before the tree
// changes again.
SubdirInfo* PointDirectory(int form) {
    DiskInfo* const savedDisk = gTree.pdiCurrent;
    SubdirInfo* const savedDir = gTree.psiCurrent;
    if (!savedDisk || gTree.diskCount == 0) return nullptr;
    gLogState.switchMode = true;

    PointRun run;
    run.form = form;
    run.box = BoxForScreen();
    run.openedOn = savedDisk;
    // A drive remembered from an earlier choice may no longer be logged; the current drive is used
    // then.
    DiskInfo* disk = gFileOps.pointDriveLetter ? FindDisk(gFileOps.pointDriveLetter) : nullptr;
    if (!disk) disk = savedDisk;
    if (gTreeWindow.archiveWindowOpen) {
        disk = gTree.firstDisk;
        WriteText(4, 59, "DISK   ", gColours.clockColour);
    }

    SavedScreen screen = SaveScreen();
    const uint8_t savedAttr = SetTextAttr(gColours.barColour);
    const int savedLastRow = gTreeWindow.layout.lastHighlightRow;
    // The navigation is shared with the tree window and scrolls by this row, so it has to match
    // the box: 17 inner rows give a last row of 16. Both settings are undone after the loop.
    gTreeWindow.layout.lastHighlightRow = run.box.innerRows() - 1;
    gTreeWindow.drawingSuspended = true;

    DrawFrame(run.box);
    DrawHints(form);
    ShowDrive(run, disk);

    KeyCode key = 0;
    for (;;) {
        ShowChosenPath(run);
        key = MapKavro(ReadKey(false, false));
        if (key == kKeyEnter || key == kKeyEsc) break;
        // Capitals and digits search for a name, so the command letter below is the lower-case l.
        const bool searchChar = (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9');
        if (searchChar) {
            NavigateTree(kKeySpeedSearch, run.pos, static_cast<char>(key));
            gTree.psiCurrent = FindPathFromPos(run.pos.line(), kLookupPlain, __LINE__);
            DrawLines(run);
        } else if (IsMovementKey(key)) {
            Move(run, key);
        } else if (key == '<' || key == ',') {
            SwitchDrive(run, false);
        } else if (key == '>' || key == '.') {
            SwitchDrive(run, true);
        } else if (key == '+' || key == '=') {
            Expand(run);
        } else if (key == '-' || key == kKeyDel) {
            Release(run);
        } else if (key == 'l') {
            LogAnotherDrive(run);
        } else if (key == '!') {
            DrawLines(run);
        }
    }

    // Taken before the restoring below, which overwrites gTree.psiCurrent.
    SubdirInfo* chosen = key == kKeyEnter ? gTree.psiCurrent : nullptr;
    // Remembered for a real choice alone; after Esc the next window opens on the same drive as
    // this one did.
    if (chosen && gTree.pdiCurrent) gFileOps.pointDriveLetter = gTree.pdiCurrent->driveLetter;
    gTreeWindow.drawingSuspended = false;
    gTreeWindow.layout.lastHighlightRow = savedLastRow;
    SetTextAttr(savedAttr);
    RestoreScreen(std::move(screen));
    // The drives may have changed while the window was open (logged, released).
    gTree.pdiCurrent = FindDisk(savedDisk->driveLetter) == savedDisk ? savedDisk : gTree.pdiCurrent;
    // The saved directory is valid together with its own drive. If another drive has to stay
    // current, its root is used instead.
    gTree.psiCurrent = gTree.pdiCurrent == savedDisk ? savedDir : gTree.pdiCurrent->root;
    // The pane's lines may still be those of the last drive shown in the box, so they are built
    // again for the restored one.
    BuildTreeLines();
    gLogState.switchMode = false;
    return chosen;
}
