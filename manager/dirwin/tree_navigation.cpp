// The navigation keys of the tree window and the branch display toggles.

#include <algorithm>
#include <cctype>

#include "core/logging.h"
#include "core/tree.h"
#include "manager/dirwin/tree_window.h"
#include "manager/process/process_globals.h"
#include "screen/command_bar.h"
#include "screen/keyboard.h"

namespace {

// A line without a directory gives -1, which is lower than the root's level 0, so level
// comparisons work on empty lines without a separate null test.
int LevelAt(int line) {
    const SubdirInfo* dir = FindPathFromPos(line, kLookupPlain, __LINE__);
    return dir ? static_cast<int>(dir->level) : -1;
}

int FirstLine() {
    return static_cast<int>(gTree.highlightBarRow);
}

// Removes the bar, moves to `line` (scrolling when it leaves the window, or always in FIXED
// mode) and returns the refresh key.
KeyCode MoveToLine(TreePosition& pos, int line) {
    const int h = static_cast<int>(gTree.highlightBarRow);
    const int lastRow = gTreeWindow.layout.lastHighlightRow;
    line = std::clamp(line, FirstLine(), LastTreeLine());
    if (line == pos.line()) return 0;
    // The bar comes off while pos still describes the old place; once top and row change, its row
    // could no longer be found from pos.
    RemoveTreeBar(pos);
    if (h > 0) {
        pos.top = line - h;
        pos.row = h;
    } else if (line >= pos.top && line <= pos.top + lastRow) {
        // The target is already on screen, so the lines are not drawn again; only the row changes.
        pos.row = line - pos.top;
        return kKeyRefresh;
    } else if (line > pos.top + lastRow) {
        pos.top = line - lastRow;
        pos.row = lastRow;
    } else {
        pos.top = line;
        pos.row = 0;
    }
    DrawTreeLines(pos.top);
    return kKeyRefresh;
}

// The line of the next (step 1) or previous (step -1) sibling: the nearest line at the same
// level before any line of a smaller level; -1 when there is none.
int SiblingLine(int line, int step) {
    const int level = LevelAt(line);
    // The root (level 0) and a line without a directory (-1) have no siblings.
    if (level <= 0) return -1;
    for (int l = line + step; l >= FirstLine() && l <= LastTreeLine(); l += step) {
        const int other = LevelAt(l);
        // A smaller level means the scan has left the parent's branch. Deeper lines match neither
        // test and are stepped over.
        if (other < level) return -1;
        if (other == level) return l;
    }
    return -1;
}

// The first (step -1) or last (step 1) sibling; the line itself when it is that sibling.
int EndSiblingLine(int line, int step) {
    int result = line;
    for (int next = SiblingLine(line, step); next >= 0; next = SiblingLine(next, step)) {
        result = next;
    }
    return result;
}

// The nearest line above with a smaller level is the parent, because a directory's line precedes
// those of its branch. On the first line the loop does not run and the result is -1.
int ParentLine(int line) {
    const int level = LevelAt(line);
    for (int l = line - 1; l >= FirstLine(); --l) {
        if (LevelAt(l) < level) return l;
    }
    return -1;
}

char UpperAscii(char32_t c) {
    return (c >= U'a' && c <= U'z') ? static_cast<char>(c - U'a' + 'A') : static_cast<char>(c);
}

// Searches from the line below the bar to the end, then again from the top, so typing the same
// letter repeatedly cycles through the matches. The second pass includes the starting line; a sole
// match returns that line and MoveToLine then reports no move.
int SpeedSearchLine(int line, char typed) {
    const char want = UpperAscii(static_cast<unsigned char>(typed));
    auto matches = [want](int l) {
        const SubdirInfo* dir = FindPathFromPos(l, kLookupPlain, __LINE__);
        if (!dir || dir->name().empty()) return false;
        return UpperAscii(static_cast<unsigned char>(dir->name()[0])) == want;
    };
    for (int l = line + 1; l <= LastTreeLine(); ++l) {
        if (matches(l)) return l;
    }
    for (int l = FirstLine(); l <= LastTreeLine(); ++l) {
        if (matches(l)) return l;
    }
    return -1;
}

// The range test must precede the cast: a key code such as 0x141 would otherwise be cut to 0x41
// and pass for the letter A.
bool IsSearchCharacter(KeyCode key) {
    return key > 0 && key < 0x80 && std::isalnum(static_cast<unsigned char>(key));
}

// The position counts lines of the buffer, so the buffer is rebuilt first, the position is fitted
// to it, and only then is pos.top fit for drawing. The bar is left to the caller.
void RebuildAndRedraw(TreePosition& pos) {
    BuildTreeLines();
    ResyncTreePosition(pos);
    DrawTreeLines(pos.top);
}

// On an expanded directory this steps to the first child, which is the next line, or asks to open
// a childless directory whose files are not read yet. On a collapsed one it logs one level and
// rebuilds the tree.
KeyCode CtrlRight(TreePosition& pos) {
    SubdirInfo* dir = FindPathFromPos(pos.line(), kLookupPlain, __LINE__);
    if (!dir) return 0;
    if (dir->expanded) {
        if (dir->firstChild) return MoveToLine(pos, pos.line() + 1);
        return dir->filesRead ? 0 : kKeyEnter;
    }
    gTree.psiCurrent = dir;
    LogBelow(kLogOneLevel, dir);
    RebuildAndRedraw(pos);
    // Tested after logging, which may have added children. If there are still none, there is
    // nothing to expand and the directory is opened instead.
    return dir->firstChild ? kKeyRefresh : kKeyEnter;
}

KeyCode BranchBack(TreePosition& pos) {
    SubdirInfo* dir = FindPathFromPos(pos.line(), kLookupPlain, __LINE__);
    if (!dir) return 0;
    // The "-" command of the directory loop releases the branch.
    if (dir->expanded && !dir->IsRoot()) return kKeyReleaseBranch;
    if (dir->IsRoot()) return 0;
    // The parent of a level 1 directory is the root, which stands on the first line, so no scan is
    // needed.
    if (dir->level == 1) return MoveToLine(pos, FirstLine());
    const int parent = ParentLine(pos.line());
    return parent >= 0 ? MoveToLine(pos, parent) : 0;
}

// Every node strictly below dir, in tree order.
template <typename Visit>
void ForBranch(SubdirInfo* dir, Visit visit) {
    for (SubdirInfo* n = dir->firstChild; n && n != dir->next; n = NextInTreeOrder(n)) visit(n);
}

}  // namespace

KeyCode NavigateTree(KeyCode key, TreePosition& pos, char typedChar) {
    const int line = pos.line();
    // Rows count from 0, so a lastHighlightRow of 9 makes a page of 10 lines.
    const int page = gTreeWindow.layout.lastHighlightRow + 1;
    if (key == kKeySpeedSearch || IsSearchCharacter(key)) {
        const char typed = key == kKeySpeedSearch ? typedChar : static_cast<char>(key);
        const int found = SpeedSearchLine(line, typed);
        return found >= 0 ? MoveToLine(pos, found) : 0;
    }
    switch (key) {
        case kKeyUp:
        case kKeyCtrlUp:
            return line > FirstLine() ? MoveToLine(pos, line - 1) : 0;
        case kKeyDown:
        case kKeySpace:
        case kKeyCtrlDown:
            return line < LastTreeLine() ? MoveToLine(pos, line + 1) : 0;
        case kKeyPgUp:
            return MoveToLine(pos, line - page);
        case kKeyPgDn:
            return MoveToLine(pos, line + page);
        case kKeyHome:
            return MoveToLine(pos, FirstLine());
        case kKeyEnd:
            return MoveToLine(pos, LastTreeLine());
        case kKeyLeft: {
            const int parent = ParentLine(line);
            return parent >= 0 ? MoveToLine(pos, parent) : 0;
        }
        case kKeyRight: {
            // Keeps the look at line + 1 below within the tree.
            if (line >= LastTreeLine()) return 0;
            const SubdirInfo* dir = FindPathFromPos(line, kLookupPlain, __LINE__);
            // From the root the bar always goes down one line. Elsewhere it goes down only while
            // the next line is deeper than level 1, so repeated presses run through one top-level
            // branch and stop before the next.
            if ((dir && dir->IsRoot()) || LevelAt(line + 1) > 1) return MoveToLine(pos, line + 1);
            return 0;
        }
        case kKeyTab:
            // Without a split screen Tab has no pane to switch to and acts as the next-sibling
            // key.
            if (gPanes.split) return kKeyPaneSwitch;
            [[fallthrough]];
        case kKeyCtrlPgDn: {
            const int next = SiblingLine(line, 1);
            return next >= 0 ? MoveToLine(pos, next) : 0;
        }
        case kKeyShiftTab:
        case kKeyCtrlPgUp: {
            const int prev = SiblingLine(line, -1);
            return prev >= 0 ? MoveToLine(pos, prev) : 0;
        }
        case kKeyCtrlHome:
            return MoveToLine(pos, EndSiblingLine(line, -1));
        case kKeyCtrlEnd: {
            const int last = EndSiblingLine(line, 1);
            if (last == line) {
                DrawCommandBar(gKeyboard.ModifierLatch, true);
                return 0;
            }
            return MoveToLine(pos, last);
        }
        case kKeyCtrlRight:
            return CtrlRight(pos);
        case kKeyBackspace:
        case kKeyCtrlLeft:
            return BranchBack(pos);
        default:
            return 0;
    }
}

// With all set, the branch takes the opposite of dir's expanded state. Otherwise the call
// alternates between opening everything already read and showing only the direct children; dir
// ends up expanded in both cases.
void ToggleBranch(bool all, TreePosition& pos) {
    SubdirInfo* dir = gTree.psiCurrent;
    if (!dir || !dir->firstChild) return;
    if (all) {
        const bool state = !dir->expanded;
        ForBranch(dir, [state](SubdirInfo* n) {
            n->shown = state;
            // A directory whose files are not read keeps its expanded flag; only its visibility
            // follows the state.
            if (n->filesRead) n->expanded = state;
        });
        dir->expanded = state;
    } else {
        // One collapsed directory that has been read is enough to choose opening. After the other
        // path has collapsed the children, the next call finds such a child and opens the branch
        // again.
        bool collapsedRead = dir->filesRead && !dir->expanded;
        ForBranch(dir, [&collapsedRead](SubdirInfo* n) {
            if (n->filesRead && !n->expanded) collapsedRead = true;
        });
        if (collapsedRead) {
            ForBranch(dir, [](SubdirInfo* n) {
                n->shown = true;
                if (n->filesRead) n->expanded = true;
            });
        } else {
            const uint32_t childLevel = dir->level + 1;
            ForBranch(dir, [childLevel](SubdirInfo* n) {
                if (n->level == childLevel) {
                    n->shown = true;
                    if (n->firstChild) n->expanded = false;
                } else {
                    n->shown = false;
                }
            });
        }
        dir->expanded = true;
    }
    RebuildAndRedraw(pos);
    // Drawing the lines painted over the bar, so it is drawn last, at the position the rebuild has
    // corrected.
    ShowTreeBar(pos);
}
