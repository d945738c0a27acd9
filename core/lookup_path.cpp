// Finding directories by path, logging the levels that are missing on the way.

#include <cctype>
#include <string>

#include "core/logging.h"
#include "core/read_dir_files.h"
#include "core/tree.h"

namespace {

// The path as the tree writes it: upper-case drive, no trailing "\" except on a root.
std::string TreeForm(std::string_view path) {
    // "c:\docs\" becomes "C:\docs" and "c:" becomes "C:\". The length test of 3 protects a root's
    // backslash; the rest keeps its case, as names are compared without it.
    std::string out(path);
    if (!out.empty()) out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
    while (out.size() > 3 && out.back() == '\\') out.pop_back();
    if (out.size() == 2 && out[1] == ':') out += '\\';
    return out;
}

// Hidden nodes are searched but take no line, so the index is the number of shown nodes before the
// match, the root included. `index` is left alone when nothing matches.
SubdirInfo* FindExact(DiskInfo* disk, std::string_view path, uint32_t* index) {
    uint32_t line = 0;
    for (SubdirInfo* n = disk->root; n; n = NextInTreeOrder(n)) {
        if (NodePathIs(n, path, true)) {
            if (index) *index = line;
            return n;
        }
        if (n->shown || n->IsRoot()) ++line;
    }
    return nullptr;
}

SubdirInfo* ChildNamedNoCase(SubdirInfo* dir, std::string_view name) {
    for (SubdirInfo* c = dir->firstChild; c; c = c->nextSibling)
        if (NamesEqualNoCase(c->name(), name)) return c;
    return nullptr;
}

// The line of a node among the tree window's lines (the shown directories in tree order).
uint32_t TreeLineOf(const SubdirInfo* target, uint32_t* lineCount) {
    // The walk continues past the target to get the full line count. A target that is not shown
    // gives 0, the root's line.
    uint32_t line = 0, found = 0;
    for (SubdirInfo* n = target->disk->root; n; n = NextInTreeOrder(n)) {
        if (!n->shown && !n->IsRoot()) continue;
        if (n == target) found = line;
        ++line;
    }
    *lineCount = line;
    return found;
}

void PositionOn(const SubdirInfo* node, uint32_t& top, uint32_t& row) {
    const uint32_t rows = gLogSettings.treeWindowRows;
    if (rows == 0) return;
    uint32_t lineCount = 0;
    uint32_t target = TreeLineOf(node, &lineCount);
    // top + row is the highlighted line. Going up keeps the row where it can: from top 20 and row
    // 5, target 12 gives top 7 and row 5, but target 3 gives top 0 and row 3.
    if (target < top + row) {
        top = target >= row ? target - row : 0;
        row = target - top;
        return;
    }
    // Going down uses up the window's rows before it scrolls: with 10 rows, top 0 and row 5,
    // target 12 ends at row 9 and top 3. With the fixed bar only top moves, here to 7.
    while (top + row < target) {
        if (!gLogSettings.fixedHighlightBar && row + 1 < rows) {
            ++row;
        } else {
            ++top;
        }
    }
}

}  // namespace

SubdirInfo* FindPathNode(std::string_view path, uint32_t* index, bool exact) {
    if (path.size() < 2 || path[1] != ':') return nullptr;
    DiskInfo* disk = FindDisk(static_cast<char>(std::toupper(static_cast<unsigned char>(path[0]))));
    if (!disk || !disk->root) return nullptr;
    std::string wanted = TreeForm(path);
    for (;;) {
        if (SubdirInfo* node = FindExact(disk, wanted, index)) return node;
        if (exact || wanted.size() <= 3) return nullptr;
        size_t cut = wanted.find_last_of('\\');
        // Each round drops the last component: "C:\A\B", "C:\A", then "C:\". A backslash at index
        // 2 belongs to the root, so three characters are kept there.
        wanted.resize(cut <= 2 ? 3 : cut);
    }
}

SubdirInfo* LookupPath(std::string_view path, uint32_t* top, uint32_t* row) {
    if (path.empty()) return nullptr;
    // Only a drive: its root, when its files are read.
    if (path.size() <= 3 && std::isalpha(static_cast<unsigned char>(path[0])) &&
        (path.size() == 1 || path.substr(1) == ":" || path.substr(1) == ":\\")) {
        DiskInfo* disk =
            FindDisk(static_cast<char>(std::toupper(static_cast<unsigned char>(path[0]))));
        return disk && disk->root && disk->root->filesRead ? disk->root : nullptr;
    }
    std::string full(path);
    if (full[0] == '\\') {
        if (!gTree.pdiCurrent) return nullptr;
        // A path without a drive is taken on the current one: "\DOCS" becomes "C:\DOCS" while C is
        // current.
        full = std::string(1, gTree.pdiCurrent->driveLetter) + ":" + full;
    }
    full = TreeForm(full);
    if (full.size() < 3 || full[1] != ':') return nullptr;
    DiskInfo* disk = FindDisk(full[0]);
    if (!disk || !disk->root) return nullptr;
    SubdirInfo* root = disk->root;
    if (gLogSettings.logMethod != kLogFullDisk && root->filesRead) ReleaseFiles(root, false);

    SubdirInfo* node = root;
    std::string_view rest = std::string_view(full).substr(3);
    while (!rest.empty()) {
        size_t cut = rest.find('\\');
        std::string_view component = rest.substr(0, cut);
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
        // Doubled backslashes give empty components, which are passed over.
        if (component.empty()) continue;
        SubdirInfo* child = ChildNamedNoCase(node, component);
        if (!child) break;
        // A child's own children must be in the tree before the next component can be looked up,
        // so an unexpanded level is logged first. Stopping here or at a missing child leaves
        // `node` on the deepest directory reached, which is returned.
        if (!child->expanded && LogBelow(kLogOneLevel, child) == 0) break;
        node = child;
        if (rest.empty()) {
            if (!node->filesRead) ReadDirFiles(disk, node);
            // Reached only with the last component, so a lookup that stops early does not select a
            // directory here.
            gTree.psiCurrent = node;
        }
    }
    if (gLogUi.rebuildTreeLines) gLogUi.rebuildTreeLines();
    // The position is saved in this drive, so a psiCurrent on another drive cannot be used and
    // `node` stands in. On the same drive psiCurrent wins, even after an incomplete lookup.
    const SubdirInfo* current =
        gTree.psiCurrent && gTree.psiCurrent->disk == disk ? gTree.psiCurrent : node;
    uint32_t t = top ? *top : 0, r = row ? *row : 0;
    PositionOn(current, t, r);
    const int pane = gPanes.current;
    disk->treeTop[pane] = t;
    disk->treeRow[pane] = r;
    if (top) *top = 0;
    if (row) *row = gTree.highlightBarRow;
    return node;
}
