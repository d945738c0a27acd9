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

TreeWindowState gTreeWindow;

void ResetTreeWindow() {
    gTreeWindow = TreeWindowState();
}

namespace {

constexpr int kPieceWidth = 3;
constexpr uint64_t kKilobyte = 1024;

// A cell of a tree line set, the marks it had replaced by its own.
void SetLineCell(TreeLine& line, int column, const Cell& cell) {
    line.text[column] = cell.ch;
    std::u32string& marks = line.marks;
    for (size_t i = 0; i + 1 < marks.size();) {
        if (marks[i] == static_cast<char32_t>(column)) {
            marks.erase(i, 2);
        } else {
            i += 2;
        }
    }
    for (char32_t mark : cell.marks) {
        if (mark == 0) continue;
        marks += static_cast<char32_t>(column);
        marks += mark;
    }
}

bool IsWideLeadAt(const TreeLine& line, int column) {
    return line.text[column] != kWideTail && CharWidth(line.text[column]) == 2;
}

// Writes one tree line into a buffer of `width` cells, cutting it with the truncation mark
// (in the last cell; a wide character's half left before it becomes a blank).
class LineWriter {
  public:
    LineWriter(TreeLine& line, int width) : line_(line), width_(width) {}
    void Put(char32_t c) { PutCells(Cell{c, 0x07}, 1, nullptr); }
    void PutCp437(uint8_t c) { Put(Cp437ToUnicode(c)); }
    void PutPiece(uint8_t first, uint8_t rest) {
        PutCp437(first);
        PutCp437(rest);
        PutCp437(rest);
    }
    void PutUtf8(std::string_view text) {
        for (size_t pos = 0; pos < text.size();) {
            const TextChar tc = NextTextChar(text, pos);
            size_t p = pos;
            const char32_t cp = DecodeUtf8(text, p);
            char32_t marks[kCellMarks];
            int markCount = 0;
            while (p < pos + tc.length) {
                const char32_t mark = DecodeUtf8(text, p);
                if (markCount < kCellMarks) marks[markCount++] = mark;
            }
            Cell cells[2];
            const int count = CharCells(cp, marks, markCount, 0x07, cells);
            PutCells(cells[0], count, count > 1 ? &cells[1] : nullptr);
            pos += tc.length;
        }
    }

  private:
    void PutCells(const Cell& first, int count, const Cell* second) {
        if (length_ + count <= width_) {
            SetLineCell(line_, length_, first);
            if (second) SetLineCell(line_, length_ + 1, *second);
        } else if (!cut_) {
            cut_ = true;
            SetLineCell(line_, width_ - 1, Cell{Cp437ToUnicode(kMarkTruncated), 0x07});
            if (width_ >= 2 && IsWideLeadAt(line_, width_ - 2))
                SetLineCell(line_, width_ - 2, Cell{});
        }
        length_ += count;
    }

    TreeLine& line_;
    int width_;
    int length_ = 0;
    bool cut_ = false;
};

constexpr size_t kSpareTreeLines = 50;

void ClearLine(TreeLine& line) {
    std::fill(std::begin(line.text), std::end(line.text), U' ');
    line.marks.clear();
    line.dir = nullptr;
}

void BuildChildLines(std::vector<TreeLine>& lines, size_t& at, SubdirInfo* root, int width,
                     int depth, int mode);

uint8_t MarkerOf(const SubdirInfo* dir) {
    const bool kavro = gProcess.kavroKeys;
    const uint8_t notRead = kavro ? kMarkCollapsed : kMarkNotRead;
    const uint8_t collapsed = kavro ? kMarkNotRead : kMarkCollapsed;
    if (dir->filesRead) return dir->expanded ? ' ' : collapsed;
    if (!dir->expanded && dir->firstChild && !dir->firstChild->shown) return kMarkChildrenHidden;
    return notRead;
}

bool HasFollowingSibling(const SubdirInfo* node) {
    return node->next && node->next->level == node->level;
}

// The size annotation of a line ("(12)", "[34]", "{56}"), empty when the line gets none.
std::string SizeAnnotation(const SubdirInfo* dir, int mode) {
    if (mode == 0) return {};
    bool anyRead = false;
    bool allRead = true;
    uint64_t branchBytes = 0;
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
    if (!anyRead || (dir->FileBytes() == 0 && !branchTotal)) return {};
    const uint64_t value = branchTotal ? branchBytes : uint64_t{dir->FileBytes()};
    std::string number = FormatNumber((value + kKilobyte / 2) / kKilobyte, kPicture9);
    number.erase(0, number.find_first_not_of(' '));
    if (mode == 1) return "(" + number + ")";
    return allRead ? "[" + number + "]" : "{" + number + "}";
}

void PlaceAnnotation(TreeLine& line, int width, const std::string& annotation) {
    const int length = std::min<int>(annotation.size(), width);
    if (length == 0) return;
    const int first = width - length;
    // A wide character cut by the annotation leaves a blank.
    if (line.text[first] == kWideTail && first > 0) SetLineCell(line, first - 1, Cell{});
    for (int i = 0; i < length; ++i)
        SetLineCell(line, first + i, Cell{static_cast<unsigned char>(annotation[i]), 0x07});
}

// Text position of a node's name in its line.
int NameStart(const SubdirInfo* dir, int depth) {
    if (dir->level == 0) return 1;
    return 1 + kPieceWidth * static_cast<int>(std::min<uint32_t>(dir->level, depth));
}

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

int LastTreeLine() {
    const DiskInfo* disk = gTree.pdiCurrent;
    return static_cast<int>(gTree.highlightBarRow) +
           (disk ? static_cast<int>(disk->treeLineCount) : 0);
}

void BuildTreeLines() {
    BuildPaneTreeLines(gPanes.current, gTree.pdiCurrent);
}

void BuildPaneTreeLines(int pane, DiskInfo* disk) {
    std::vector<TreeLine>& lines = gPanes.pane[pane].treeLines;
    if (!disk || !disk->root) {
        lines.clear();
        return;
    }
    size_t nodeCount = 0;
    for (const SubdirInfo* n = disk->root; n; n = NextInTreeOrder(n)) ++nodeCount;
    // Each line is cleared once, just before it is written or as part of the empty rest.
    lines.resize(nodeCount + kSpareTreeLines);
    for (size_t i = 0; i < gTree.highlightBarRow && i < lines.size(); ++i) ClearLine(lines[i]);

    const int depth = TreeDrawableDepth();
    const int width = TreeTextWidth();
    const int mode = gTreeWindow.treeSizeMode;
    if (!gPanes.split && !gTreeWindow.archiveWindowOpen) {
        WriteText(0, 1, std::string(1, disk->driveLetter), gColours.framesColour);
    }

    size_t at = gTree.highlightBarRow;
    SubdirInfo* root = disk->root;
    {
        TreeLine& line = lines[at++];
        ClearLine(line);
        LineWriter out(line, width);
        out.PutCp437(MarkerOf(root));
        if (disk->driveLetter == '$') {
            out.Put(U'\\');
        } else {
            out.Put(static_cast<unsigned char>(disk->driveLetter));
            out.Put(U':');
            out.Put(U'\\');
        }
        PlaceAnnotation(line, width, SizeAnnotation(root, mode));
        line.dir = root;
    }

    disk->treeLineCount = 0;
    if (root->expanded) BuildChildLines(lines, at, root, width, depth, mode);
    for (size_t i = at; i < lines.size(); ++i) ClearLine(lines[i]);
}

namespace {

void BuildChildLines(std::vector<TreeLine>& lines, size_t& at, SubdirInfo* root, int width,
                     int depth, int mode) {
    DiskInfo* disk = root->disk;
    // The most recent listed node at each depth up to the drawable one.
    std::vector<const SubdirInfo*> lastAt(depth + 1, nullptr);
    const char32_t dots = U'.';
    for (SubdirInfo* n = root->firstChild; n; n = NextInTreeOrder(n)) {
        if (n->level != 1 && !n->shown) continue;
        if (at >= lines.size()) lines.resize(at + kSpareTreeLines);
        TreeLine& line = lines[at++];
        ClearLine(line);
        LineWriter out(line, width);
        const int level = static_cast<int>(n->level);
        out.PutCp437(MarkerOf(n));
        const int pieces = std::min(level - 1, depth - 1);
        for (int i = 1; i <= pieces; ++i) {
            if (lastAt[i] && HasFollowingSibling(lastAt[i])) {
                out.PutPiece(kBoxVertical, ' ');
            } else {
                out.PutPiece(' ', ' ');
            }
        }
        if (level > depth) {
            out.Put(dots);
            out.Put(dots);
            out.Put(dots);
        } else {
            out.PutPiece(HasFollowingSibling(n) ? kBoxTeeRight : kBoxBottomLeft, kBoxHorizontal);
            lastAt[level] = n;
        }
        out.PutUtf8(n->name());
        PlaceAnnotation(line, width, SizeAnnotation(n, mode));
        line.dir = n;
        ++disk->treeLineCount;
    }
}

}  // namespace

std::string TreeLineText(const TreeLine& line) {
    std::string out;
    for (int c = 0; c < kTreeLineChars; ++c) {
        const Cell cell = line.CellAt(c);
        out += CellsText(&cell, 1);
    }
    return out;
}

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
        const size_t index = static_cast<size_t>(top + r);
        const TreeLine* line = (top + r >= 0 && index < lines.size()) ? &lines[index] : nullptr;
        const SubdirInfo* dir = line ? line->dir : nullptr;
        const int nameStart =
            dir ? NameStart(dir, depth) -
                      (dir->level > static_cast<uint32_t>(depth) ? kPieceWidth : 0)
                : width;
        const uint8_t nameColour = DirectoryColour(dir);
        for (int c = 0; c < width; ++c) {
            cells[c] = line ? line->CellAt(c) : Cell{};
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

int TreeNameCells(const SubdirInfo* node) {
    const bool deep = node->level > static_cast<uint32_t>(TreeDrawableDepth());
    return std::min<int>(node->nameWidth + (deep ? kPieceWidth : 0),
                         TreeTextWidth() - TreeNameStart(node));
}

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

void ResyncTreePosition(int& top, int& row) {
    const int h = static_cast<int>(gTree.highlightBarRow);
    const bool fixed = h > 0;
    const int last = LastTreeLine();
    const int lastRow = gTreeWindow.layout.lastHighlightRow;
    if (row > lastRow) {
        top += row - lastRow;
        row = lastRow;
    }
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
    for (int l = line + 1; l <= last && found < 0; ++l) {
        if (FindPathFromPos(l, kLookupPlain, __LINE__) == want) found = l;
    }
    for (int l = line - 1; l >= 0 && found < 0; --l) {
        if (FindPathFromPos(l, kLookupPlain, __LINE__) == want) found = l;
    }
    if (found < 0) return;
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
