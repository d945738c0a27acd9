// Directories moved to another parent (graft) and directories deleted from the disk taken out
// of the tree.

#include <string>
#include <vector>

#include "core/tree.h"
#include "core/tree_internal.h"

namespace {

// Every node of a subtree (the node itself first), by the structure links: the threading may be
// out of step while nodes move.
std::vector<SubdirInfo*> SubtreeNodes(SubdirInfo* top) {
    std::vector<SubdirInfo*> out;
    std::vector<SubdirInfo*> stack{top};
    while (!stack.empty()) {
        SubdirInfo* n = stack.back();
        stack.pop_back();
        out.push_back(n);
        for (SubdirInfo* c = n->firstChild; c; c = c->nextSibling) stack.push_back(c);
    }
    return out;
}

void UnlinkFromParent(SubdirInfo* dir) {
    SubdirInfo** link = &dir->parent->firstChild;
    while (*link && *link != dir) link = &(*link)->nextSibling;
    if (*link) *link = dir->nextSibling;
    dir->nextSibling = nullptr;
}

}  // namespace

void GraftSubtree(SubdirInfo* dir, SubdirInfo* newParent) {
    if (!dir->parent || !newParent) return;
    for (const SubdirInfo* p = newParent; p; p = p->parent)
        if (p == dir) return;  // into itself
    const std::string name(dir->name());
    UnlinkFromParent(dir);
    dir->parent = newParent;
    NameChildNode(dir, name);
    const int64_t delta =
        static_cast<int64_t>(newParent->level) + 1 - static_cast<int64_t>(dir->level);
    for (SubdirInfo* n : SubtreeNodes(dir))
        n->level = static_cast<uint32_t>(static_cast<int64_t>(n->level) + delta);
    dir->nextSibling = newParent->firstChild;
    newParent->firstChild = dir;
    newParent->expanded = true;
    // A directory is listed when its parent is listed and expanded (the top level always is).
    for (SubdirInfo* n : SubtreeNodes(newParent)) {
        if (n == newParent) continue;
        const SubdirInfo* p = n->parent;
        n->shown = p->IsRoot() || (p->shown && p->expanded);
    }
    SortAndThreadTree(dir->disk->root);
}

void DeleteDirectoryNode(SubdirInfo* dir) {
    SubdirInfo* parent = dir->parent;
    if (!parent) return;
    DeleteSubtreeNodes(dir, true);
    if (dir->filesRead) SubtractDirectoryCounters(dir);
    UnlinkFromParent(dir);
    DiskInfo* disk = dir->disk;
    if (dir->shown && disk->treeLineCount > 0) --disk->treeLineCount;
    ThreadSubtree(parent);
    if (gTree.psiCurrent == dir) gTree.psiCurrent = parent;
    delete dir;
}
