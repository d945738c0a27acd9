// Building the tree line buffer from the model and copying it to the screen.

#include <algorithm>
#include <cstdio>

#include "core/tree.h"
#include "manager/dirwin/tree_window.h"
#include "manager/process/clock_thread.h"
#include "manager/process/process_globals.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "screen/box_chars.h"
#include "screen/format_number.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "screen/scroll_marks.h"
#include "settings/colour_scheme.h"
#include "settings/settings_record.h"

// Keeps, per pane, a list of the directories on each tree line and turns a line into cells only
// when it is asked for. BuildPaneTreeLines fills the list and copies the layout settings into the
// cache. PaneTreeLine then makes lines on demand, and DrawPaneTreeLines copies them to the screen
// with colours added. FindPathFromPos maps a line number back to its directory, which the bar and
// ResyncTreePosition rely on. After a change to the tree, the pane must be built again before
// lines are drawn or looked up, since the list holds plain pointers to the nodes.
TreeWindowState gTreeWindow;

void ResetTreeWindow() {
    gTreeWindow = TreeWindowState();
}

namespace {

// Must equal the number of cells PutPiece writes, because NameStart computes the name's column
// from it without looking at the line.
constexpr int kPieceWidth = 3;
constexpr uint64_t kKilobyte = 1024;
// Entries left over after the last directory keep a null dir, which lookups treat as no directory
// and drawing shows as blank.
constexpr size_t kSpareTreeLines = 50;
// Lines kept made into cells per pane: more than the tallest tree window shows, so that drawing
// and scrolling take a line from the cache and only the lines coming into view are made.
constexpr size_t kCachedTreeLines = 64;
// PaneTreeLine picks a slot by masking the index with size - 1, which reaches every slot only for
// a power of two.
static_assert((kCachedTreeLines & (kCachedTreeLines - 1)) == 0, "a power of two");

bool IsWideLeadAt(const TreeLineCells& line, int column) {
    return line.cells[column].ch != kWideTail && CharWidth(line.cells[column].ch) == 2;
}

// Writes one tree line into a buffer of `width` cells, cutting it with the truncation mark
// (in the last cell; a wide character's half left before it becomes a blank).
class LineWriter {
  public:
    LineWriter(TreeLineCells& line, int width) : line_(line), width_(width) {}
    // The line starts blank, so a character of one cell only needs its code point.
    void Put(char32_t c) {
        // Once the line is full, the character goes through PutCells, which sets the truncation
        // mark instead of storing it.
        if (length_ < width_) {
            line_.cells[length_++].ch = c;
        } else {
            PutCells(Cell{c, 0x07}, 1, nullptr);
        }
    }
    void PutCp437(uint8_t c) { Put(Cp437ToUnicode(c)); }
    void PutPiece(uint8_t first, uint8_t rest) {
        PutCp437(first);
        PutCp437(rest);
        PutCp437(rest);
    }
    void PutUtf8(std::string_view text) {
        for (size_t pos = 0; pos < text.size();) {
            const unsigned char c = static_cast<unsigned char>(text[pos]);
            // Most names are printable ASCII: a character that nothing joins takes one cell.
            if (c >= 0x20 && c < 0x7F &&
                (pos + 1 == text.size() || static_cast<unsigned char>(text[pos + 1]) < 0x80)) {
                Put(c);
                ++pos;
                continue;
            }
            // A character outside printable ASCII, or one followed by a non-ASCII byte that might
            // combine with it, is measured here, and the position moves on by the bytes it took.
            const TextChar tc = NextTextChar(text, pos);
            Cell cells[2];
            const int count = TextCharCells(text, pos, tc, 0x07, cells);
            PutCells(cells[0], count, count > 1 ? &cells[1] : nullptr);
            pos += tc.length;
        }
    }

  private:
    // The length grows even when nothing is stored, so a later narrow character can't slip in
    // after a wide one that didn't fit. With width 10 and length 9, a wide character needs 11
    // cells: the mark goes into cell 9, the length becomes 11, and everything after it is dropped.
    void PutCells(const Cell& first, int count, const Cell* second) {
        if (length_ + count <= width_) {
            line_.cells[length_] = first;
            if (second) line_.cells[length_ + 1] = *second;
        } else if (!cut_) {
            cut_ = true;
            line_.cells[width_ - 1] = Cell{Cp437ToUnicode(kMarkTruncated), 0x07};
            if (width_ >= 2 && IsWideLeadAt(line_, width_ - 2)) line_.cells[width_ - 2] = Cell{};
        }
        length_ += count;
    }

    TreeLineCells& line_;
    int width_;
    int length_ = 0;
    bool cut_ = false;
};

void ClearLine(TreeLineCells& line) {
    std::fill(std::begin(line.cells), std::end(line.cells), Cell{});
}

// A read directory shows a blank when expanded, otherwise the collapsed mark. An unread one shows
// the hidden-children mark only if it is not expanded and its first child exists but is not shown.
// The kavro setting swaps the not-read and collapsed marks and leaves the other two alone.
uint8_t MarkerOf(const SubdirInfo* dir, bool kavro) {
    const uint8_t notRead = kavro ? kMarkCollapsed : kMarkNotRead;
    const uint8_t collapsed = kavro ? kMarkNotRead : kMarkCollapsed;
    if (dir->filesRead) return dir->expanded ? ' ' : collapsed;
    if (!dir->expanded && dir->firstChild && !dir->firstChild->shown) return kMarkChildrenHidden;
    return notRead;
}

// The level is compared as well, so a next node on another level does not count as a sibling and
// the branch is drawn as ending here.
bool HasFollowingSibling(const SubdirInfo* node) {
    return node->next && node->next->level == node->level;
}

// The size annotation of a line ("(12)", "[34]", "{56}"), empty when the line gets none.
std::string SizeAnnotation(const SubdirInfo* dir, int mode) {
    if (mode == 0) return {};
    bool anyRead = false;
    bool allRead = true;
    uint64_t branchBytes = 0;
    // The walk begins with the directory itself and stops at its next node, so it covers the
    // directory and what lies below it.
    const SubdirInfo* end = dir->next;
    for (const SubdirInfo* n = dir; n && n != end; n = NextInTreeOrder(n)) {
        if (n->filesRead) {
            anyRead = true;
            branchBytes += n->FileBytes();
        } else {
            allRead = false;
        }
    }
    const bool branchTotal = mode == 2 && dir->firstChild;
    // A directory with no bytes of its own gets no annotation unless its branch total is shown,
    // and that total may be zero as long as something in the branch was read.
    if (!anyRead || (dir->FileBytes() == 0 && !branchTotal)) return {};
    const uint64_t value = branchTotal ? branchBytes : uint64_t{dir->FileBytes()};
    // Rounds to the nearest kilobyte: 1535 bytes give 1 and 1536 give 2, while anything under 512
    // shows as 0.
    std::string number = FormatNumber((value + kKilobyte / 2) / kKilobyte, kPicture9);
    number.erase(0, number.find_first_not_of(' '));
    if (mode == 1) return "(" + number + ")";
    // Square brackets mean every directory in the branch has been read; braces mean the total is
    // still partial.
    return allRead ? "[" + number + "]" : "{" + number + "}";
}

void PlaceAnnotation(TreeLineCells& line, int width, const std::string& annotation) {
    const int length = std::min<int>(annotation.size(), width);
    if (length == 0) return;
    // Right-aligned: "(12)" in a width of 30 starts at cell 26 and overwrites whatever part of the
    // name is there.
    const int first = width - length;
    // A wide character cut by the annotation leaves a blank.
    if (line.cells[first].ch == kWideTail && first > 0) line.cells[first - 1] = Cell{};
    for (int i = 0; i < length; ++i)
        line.cells[first + i] = Cell{static_cast<unsigned char>(annotation[i]), 0x07};
}

// Text position of a node's name in its line.
int NameStart(const SubdirInfo* dir, int depth) {
    if (dir->level == 0) return 1;
    // One cell for the marker, then one piece per level up to the drawable depth. Level 3 gives 1
    // + 3 * 3 = 10; with a depth of 10, level 12 gives 31, the same as level 10.
    return 1 + kPieceWidth * static_cast<int>(std::min<uint32_t>(dir->level, depth));
}

// The cells of a directory's line as a build laid lines out: the marker; for a directory
// below the first level a piece per ancestor above its parent down to the drawable depth (a
// vertical line where that ancestor has a following sibling; an ancestor is the most recent
// listed directory at its depth); "..." past the drawable depth, else the tee or corner
// piece; the name, cut with the truncation mark; the size annotation at the end.
void MakeLine(const TreeLineCache& layout, const SubdirInfo* dir, TreeLineCells& line) {
    ClearLine(line);
    if (!dir) return;
    const int width = std::clamp(layout.width, 1, kTreeLineChars);
    LineWriter out(line, width);
    out.PutCp437(MarkerOf(dir, layout.kavroKeys));
    if (dir->IsRoot()) {
        if (layout.driveLetter == '$') {
            out.Put(U'\\');
        } else {
            out.Put(static_cast<unsigned char>(layout.driveLetter));
            out.Put(U':');
            out.Put(U'\\');
        }
    } else {
        const int level = static_cast<int>(dir->level);
        // The directory's own tee, corner or dots take the last piece, hence one less than the
        // level or depth. Level 4 has 3 ancestor pieces plus its own, so the name starts at 1 + 4
        // * 3 = 13, matching NameStart.
        const int pieces = std::min(level - 1, layout.depth - 1);
        const SubdirInfo* ancestor[kTreeDepth + 1] = {};
        if (pieces > 0 && pieces <= kTreeDepth) {
            // Ancestors deeper than the drawn pieces are skipped first, which keeps the level used
            // as an index within the array.
            const SubdirInfo* a = dir->parent;
            while (a && a->level > static_cast<uint32_t>(pieces)) a = a->parent;
            for (; a && a->level >= 1; a = a->parent) ancestor[a->level] = a;
        }
        for (int i = 1; i <= pieces; ++i) {
            const SubdirInfo* a = i <= kTreeDepth ? ancestor[i] : nullptr;
            if (a && HasFollowingSibling(a)) {
                out.PutPiece(kBoxVertical, ' ');
            } else {
                out.PutPiece(' ', ' ');
            }
        }
        // The dots are as wide as a piece, so the name column stays the same for every directory
        // past the depth.
        if (level > layout.depth) {
            out.Put(U'.');
            out.Put(U'.');
            out.Put(U'.');
        } else {
            out.PutPiece(HasFollowingSibling(dir) ? kBoxTeeRight : kBoxBottomLeft, kBoxHorizontal);
        }
        out.PutUtf8(dir->name());
    }
    // Placed last because it must overwrite the end of a long name, including its truncation mark.
    PlaceAnnotation(line, width, SizeAnnotation(dir, layout.sizeMode));
}

void ListChildLines(std::vector<TreeLine>& lines, size_t& at, SubdirInfo* root);

}  // namespace

int TreeTextWidth() {
    return gPanes.split ? kSplitTreeTextWidth : kTreeTextWidth;
}
int TreeDrawableDepth() {
    return gPanes.split ? kSplitTreeDepth : kTreeDepth;
}
int PaneTextColumn(int pane) {
    return (gPanes.split && pane == 1) ? kSplitPaneColumn + 1 : 1;
}

// The root sits at highlightBarRow and is not part of treeLineCount, so the sum is the index of
// the last listed line, not a count. With the root at 0 and 5 lines below it, the result is 5.
int LastTreeLine() {
    const DiskInfo* disk = gTree.pdiCurrent;
    return static_cast<int>(gTree.highlightBarRow) +
           (disk ? static_cast<int>(disk->treeLineCount) : 0);
}

void BuildTreeLines() {
    BuildPaneTreeLines(gPanes.current, gTree.pdiCurrent);
}

void BuildPaneTreeLines(int pane, DiskInfo* disk) {
    PaneState& ps = gPanes.pane[pane];
    std::vector<TreeLine>& lines = ps.treeLines;
    TreeLineCache& cache = ps.treeLineCache;
    // Done before the early return as well, so cells made from the previous list are not taken for
    // current ones.
    for (TreeLineCache::Slot& slot : cache.slots) slot.line = -1;
    if (!disk || !disk->root) {
        lines.clear();
        return;
    }
    // These values are copied so that lines made later still match this build; a changed setting
    // shows only after the next one.
    cache.width = TreeTextWidth();
    cache.depth = TreeDrawableDepth();
    cache.sizeMode = gTreeWindow.treeSizeMode;
    cache.kavroKeys = gProcess.kavroKeys;
    cache.driveLetter = disk->driveLetter;

    // Counts nodes that are not shown too, so the list normally has room without growing.
    size_t nodeCount = 0;
    for (const SubdirInfo* n = disk->root; n; n = NextInTreeOrder(n)) ++nodeCount;
    lines.assign(nodeCount + kSpareTreeLines, TreeLine{});
    if (!gPanes.split && !gTreeWindow.archiveWindowOpen) {
        WriteText(0, 1, std::string(1, disk->driveLetter), gColours.framesColour);
    }
    // Entries before the root's line stay without a directory. They are the blank rows that let
    // the root itself reach a bar fixed at that row.
    size_t at = gTree.highlightBarRow;
    if (at >= lines.size()) lines.resize(at + kSpareTreeLines);
    SubdirInfo* root = disk->root;
    lines[at++].dir = root;
    // Cleared before the children are listed, so a collapsed root ends up with a count of zero.
    disk->treeLineCount = 0;
    if (root->expanded) ListChildLines(lines, at, root);
}

namespace {

void ListChildLines(std::vector<TreeLine>& lines, size_t& at, SubdirInfo* root) {
    DiskInfo* disk = root->disk;
    uint32_t count = 0;
    for (SubdirInfo* n = root->firstChild; n; n = NextInTreeOrder(n)) {
        // First-level directories are listed whatever their shown flag says; deeper ones need it
        // set.
        if (n->level != 1 && !n->shown) continue;
        if (at >= lines.size()) lines.resize(at + kSpareTreeLines);
        lines[at++].dir = n;
        ++count;
    }
    disk->treeLineCount = count;
}

}  // namespace

const TreeLineCells& PaneTreeLine(int pane, int64_t index) {
    PaneState& ps = gPanes.pane[pane];
    TreeLineCache& cache = ps.treeLineCache;
    if (cache.slots.empty()) cache.slots.resize(kCachedTreeLines);
    TreeLineCache::Slot& slot = cache.slots[static_cast<uint64_t>(index) & (kCachedTreeLines - 1)];
    if (slot.line != index) {
        const bool inside = index >= 0 && static_cast<uint64_t>(index) < ps.treeLines.size();
        MakeLine(cache, inside ? ps.treeLines[index].dir : nullptr, slot.text);
        slot.line = index;
    }
    return slot.text;
}

std::string TreeLineText(int pane, int64_t index) {
    const TreeLineCells& line = PaneTreeLine(pane, index);
    return CellsText(line.cells, kTreeLineChars);
}

// The order decides when several attributes are set: a directory that is both hidden and system
// gets the hidden colour.
uint8_t DirectoryColour(const SubdirInfo* dir) {
    if (!dir) return gColours.hotColour;
    if (dir->attributes & kAttrHidden) return gColours.hiddenColour;
    if (dir->attributes & kAttrSystem) return gColours.systemColour;
    if (dir->attributes & kAttrReadOnly) return gColours.readOnlyColour;
    return gColours.hotColour;
}

void DrawTreeLines(int top) {
    DrawPaneTreeLines(gPanes.current, top);
}

void DrawPaneTreeLines(int pane, int top) {
    if (gTreeWindow.drawingSuspended) return;
    const std::vector<TreeLine>& lines = gPanes.pane[pane].treeLines;
    const int width = TreeTextWidth();
    const int depth = TreeDrawableDepth();
    const int column = PaneTextColumn(pane);
    const uint8_t normal = gColours.hotColour;
    Cell cells[kTreeLineChars];
    ScreenOutputLock lock;
    for (int r = 0; r <= gTreeWindow.layout.lastHighlightRow; ++r) {
        const int64_t index = static_cast<int64_t>(top) + r;
        const bool inside = index >= 0 && static_cast<uint64_t>(index) < lines.size();
        const SubdirInfo* dir = inside ? lines[index].dir : nullptr;
        // Past the drawable depth the start moves back one piece, so the "..." takes the name's
        // colour too. A row without a directory has its start at the width and is drawn wholly in
        // the normal colour.
        const int nameStart =
            dir ? NameStart(dir, depth) -
                      (dir->level > static_cast<uint32_t>(depth) ? kPieceWidth : 0)
                : width;
        const uint8_t nameColour = DirectoryColour(dir);
        const TreeLineCells* line = dir ? &PaneTreeLine(pane, index) : nullptr;
        for (int c = 0; c < width; ++c) {
            cells[c] = line ? line->cells[c] : Cell{};
            // Cached cells hold no real colours. They are set on the copy here, so a new colour
            // scheme needs a redraw but no rebuild.
            cells[c].attr = c < nameStart ? normal : nameColour;
        }
        WriteCellRun(kFirstTreeRow + r, column, cells, width);
    }
}

int TreeNameStart(const SubdirInfo* node) {
    const int depth = TreeDrawableDepth();
    const bool deep = node->level > static_cast<uint32_t>(depth);
    return NameStart(node, depth) - (deep ? kPieceWidth : 0);
}

// Limited to the cells left in the pane, so the bar never runs over the frame. HighlightTreeLine
// ignores a result of zero or less.
int TreeNameCells(const SubdirInfo* node) {
    const bool deep = node->level > static_cast<uint32_t>(TreeDrawableDepth());
    return std::min<int>(node->nameWidth + (deep ? kPieceWidth : 0),
                         TreeTextWidth() - TreeNameStart(node));
}

// Changes only the colour of cells already on the screen, so the line must have been drawn at this
// row first. Colour 0 stands for the directory's own colour, which is how RemoveTreeBar restores a
// name.
void HighlightTreeLine(int row, int column, uint8_t colour, const SubdirInfo* node) {
    if (gTreeWindow.drawingSuspended) return;
    if (!node || row < 0 || row > gTreeWindow.layout.lastHighlightRow) return;
    const int start = TreeNameStart(node);
    const int count = TreeNameCells(node);
    if (count <= 0) return;
    if (colour == 0) colour = DirectoryColour(node);
    RecolourCells(kFirstTreeRow + row, column + start, colour, count);
}

void ShowTreeBar(const TreePosition& pos) {
    HighlightTreeLine(pos.row, PaneTextColumn(gPanes.current), gColours.barColour,
                      FindPathFromPos(pos.line(), kLookupPlain, __LINE__));
}

void RemoveTreeBar(const TreePosition& pos) {
    HighlightTreeLine(pos.row, PaneTextColumn(gPanes.current), 0,
                      FindPathFromPos(pos.line(), kLookupPlain, __LINE__));
}

// Only a plain lookup may miss quietly. In any other mode a line without a directory is a fault,
// passed to the hook if one is set and otherwise to StopOnTreeLookupFault. The scroll bar modes
// also draw their mark, but only after a directory was found.
SubdirInfo* FindPathFromPos(int line, int mode, int callerLine) {
    const int pane = gPanes.current;
    const std::vector<TreeLine>& lines = gPanes.pane[pane].treeLines;
    SubdirInfo* dir =
        (line >= 0 && static_cast<size_t>(line) < lines.size()) ? lines[line].dir : nullptr;
    if (!dir) {
        if (mode == kLookupPlain) return nullptr;
        TreeLookupFault fault{line, callerLine, mode};
        if (gTreeWindow.hooks.lookupFault) {
            gTreeWindow.hooks.lookupFault(fault);
        } else {
            StopOnTreeLookupFault(fault);
        }
        return nullptr;
    }
    const int h = static_cast<int>(gTree.highlightBarRow);
    const int count = gTree.pdiCurrent ? static_cast<int>(gTree.pdiCurrent->treeLineCount) : 0;
    const ScreenLayout& layout = gTreeWindow.layout;
    if (mode == kLookupTreeScrollBar) {
        ScrollMarkPlace place;
        place.column = PaneTextColumn(pane) - 1;
        place.firstRow = kFirstTreeRow;
        place.attr = gColours.framesColour;
        place.pane = pane;
        // Subtracting the root's line makes the mark's position 0 at the root and equal to the
        // count at the last line.
        DrawScrollMark(ScrollMarkVariant::kFile, line - h, count, layout.treeRows, place);
    } else if (mode == kLookupFileScrollBar) {
        const PaneState& ps = gPanes.pane[pane];
        const bool dirContext =
            gKeyboard.barContext == BarContext::kDir || gKeyboard.barContext == BarContext::kArcDir;
        ScrollMarkPlace place =
            FileScrollMarkPlace(gPanes.split, pane == 1, gSettings.fileDisplay, dirContext,
                                ps.smallWindow, layout.smallWindowTop, gColours.framesColour, pane);
        const int rows =
            (dirContext || !ps.smallWindow) ? layout.lines - 6 : layout.smallWindowRows;
        DrawScrollMark(ScrollMarkVariant::kFile, line - h, count, rows, place);
    }
    return dir;
}

// Corrects the position in place: first the row is brought into the window, then the line into the
// list, and last the current directory is searched for. If it isn't listed, the position stays as
// the first two steps left it.
void ResyncTreePosition(int& top, int& row) {
    const int h = static_cast<int>(gTree.highlightBarRow);
    const bool fixed = h > 0;
    const int last = LastTreeLine();
    const int lastRow = gTreeWindow.layout.lastHighlightRow;
    if (row > lastRow) {
        top += row - lastRow;
        row = lastRow;
    }
    // The excess comes off top first and off the row only when top reaches 0. With last 10, top 3
    // and row 12, the excess is 5: top becomes 0 and row 10.
    if (top + row > last) {
        int excess = top + row - last;
        const int fromTop = std::min(excess, top);
        top -= fromTop;
        excess -= fromTop;
        row = std::max(0, row - excess);
    }
    const SubdirInfo* want = gTree.psiCurrent;
    const int line = top + row;
    if (!want || FindPathFromPos(line, kLookupPlain, __LINE__) == want) return;
    int found = -1;
    // Searches downwards from the present line, then upwards, so a directory that moved only a
    // little is found soon.
    for (int l = line + 1; l <= last && found < 0; ++l) {
        if (FindPathFromPos(l, kLookupPlain, __LINE__) == want) found = l;
    }
    for (int l = line - 1; l >= 0 && found < 0; --l) {
        if (FindPathFromPos(l, kLookupPlain, __LINE__) == want) found = l;
    }
    if (found < 0) return;
    // With a fixed bar the list moves instead of the row. The root is at line h, so top cannot go
    // below 0 for a listed directory.
    if (fixed) {
        row = h;
        top = found - h;
    } else if (found >= top && found <= top + lastRow) {
        row = found - top;
    } else if (found < top) {
        top = found;
        row = 0;
    } else {
        top = found - lastRow;
        row = lastRow;
    }
}

void ResyncTreePosition(TreePosition& pos) {
    ResyncTreePosition(pos.top, pos.row);
}
