// Directory nodes: creation, ordering, threading, renaming and removal.

#include <algorithm>
#include <vector>

#include "core/tree.h"
#include "core/tree_internal.h"
#include "platform/fs.h"
#include "platform/text_cells.h"

namespace {

// The tree bar's width over a name: its columns and one more, at least 14.
uint16_t NameWidthOf(std::string_view name) {
    size_t width = static_cast<size_t>(TextWidth(name)) + 1;
    return static_cast<uint16_t>(std::clamp<size_t>(width, 14, 0xFFFF));
}

std::vector<SubdirInfo*> ChildrenOf(const SubdirInfo* node) {
    std::vector<SubdirInfo*> children;
    for (SubdirInfo* c = node->firstChild; c; c = c->nextSibling) children.push_back(c);
    return children;
}

void RelinkChildren(SubdirInfo* node, const std::vector<SubdirInfo*>& children) {
    node->firstChild = children.empty() ? nullptr : children.front();
    for (size_t i = 0; i < children.size(); ++i)
        children[i]->nextSibling = i + 1 < children.size() ? children[i + 1] : nullptr;
}

bool NameLess(const SubdirInfo* a, const SubdirInfo* b) {
    return CompareNamesNoCase(a->name(), b->name()) < 0;
}

// Sorts one directory's children (stable: equal names keep their order).
void SortChildren(SubdirInfo* node) {
    std::vector<SubdirInfo*> children = ChildrenOf(node);
    if (children.size() < 2) return;
    if (std::is_sorted(children.begin(), children.end(), NameLess)) return;
    std::stable_sort(children.begin(), children.end(), NameLess);
    RelinkChildren(node, children);
}

// Threads node's subtree, with `follow` as the node after it; iterative, so deep trees
// cannot exhaust the stack.
void Thread(SubdirInfo* node, bool sort) {
    struct Item {
        SubdirInfo* node;
        SubdirInfo* follow;
    };
    std::vector<Item> stack{{node, node->next}};
    while (!stack.empty()) {
        Item item = stack.back();
        stack.pop_back();
        if (sort) SortChildren(item.node);
        for (SubdirInfo* c = item.node->firstChild; c; c = c->nextSibling) {
            c->next = c->nextSibling ? c->nextSibling : item.follow;
            if (c->firstChild) stack.push_back({c, c->next});
        }
    }
}

}  // namespace

SubdirInfo* MakeRootNode(DiskInfo* disk) {
    auto root = std::make_unique<SubdirInfo>();
    root->fullPath = std::string(1, disk->driveLetter) + ":\\";
    root->nameOffset = 0;
    root->nameWidth = 14;
    root->disk = disk;
    disk->root = root.get();
    return root.release();
}

SubdirInfo* MakeChildNode(SubdirInfo* parent, std::string_view name) {
    auto node = std::make_unique<SubdirInfo>();
    node->level = parent->level + 1;
    const bool root = parent->IsRoot();
    node->fullPath.reserve(parent->fullPath.size() + (root ? 0 : 1) + name.size());
    node->fullPath = parent->fullPath;
    if (!root) node->fullPath += '\\';
    node->nameOffset = static_cast<uint32_t>(node->fullPath.size());
    node->fullPath += name;
    node->nameWidth = NameWidthOf(name);
    node->disk = parent->disk;
    node->parent = parent;
    return node.release();
}

SubdirInfo* AppendChildNode(SubdirInfo* parent, std::string_view name) {
    SubdirInfo* node = MakeChildNode(parent, name);
    SubdirInfo* last = parent->firstChild;
    while (last && last->nextSibling) last = last->nextSibling;
    (last ? last->nextSibling : parent->firstChild) = node;
    return node;
}

SubdirInfo* AddChildDirectory(SubdirInfo* parent, std::string_view path) {
    size_t cut = path.find_last_of('\\');
    std::string_view name = cut == std::string_view::npos ? path : path.substr(cut + 1);
    auto node = std::make_unique<SubdirInfo>();
    node->level = parent->level + 1;
    node->fullPath = std::string(path);
    node->nameOffset = static_cast<uint32_t>(node->fullPath.size() - name.size());
    node->nameWidth = NameWidthOf(name);
    node->disk = parent->disk;
    node->parent = parent;
    if (parent->expanded) {
        node->shown = node->expanded = node->filesRead = node->stale = true;
        ++parent->disk->treeLineCount;
    }
    SubdirInfo* raw = node.release();
    raw->nextSibling = parent->firstChild;
    parent->firstChild = raw;
    SortChildren(parent);
    Thread(parent, false);
    return raw;
}

void SortAndThreadTree(SubdirInfo* node) {
    Thread(node, true);
}

void ThreadSubtree(SubdirInfo* node) {
    Thread(node, false);
}

void ReplaceNextLinks(SubdirInfo* subtree, SubdirInfo* old, SubdirInfo* replacement) {
    if (subtree->next == old) subtree->next = replacement;
    for (SubdirInfo* n = subtree->firstChild; n && n->level > subtree->level;
         n = NextInTreeOrder(n)) {
        if (n->next == old) n->next = replacement;
    }
}

void RenameSubtreePaths(SubdirInfo* node, std::string_view oldPrefix, std::string_view newPrefix) {
    auto rename = [&](SubdirInfo* n) {
        if (n->fullPath.compare(0, oldPrefix.size(), oldPrefix) != 0) return;
        n->fullPath.replace(0, oldPrefix.size(), newPrefix);
        if (n->IsRoot()) {
            n->nameOffset = 0;
        } else {
            size_t cut = n->fullPath.find_last_of('\\');
            n->nameOffset = static_cast<uint32_t>(cut + 1);
        }
        n->nameWidth = NameWidthOf(n->name());
    };
    rename(node);
    for (SubdirInfo* n = node->firstChild; n && n->level > node->level; n = NextInTreeOrder(n))
        rename(n);
}

void RemoveDirectoryNode(SubdirInfo* dir) {
    SubdirInfo* parent = dir->parent;
    if (!parent) return;
    ReleaseDirectory(dir);
    DeleteSubtreeNodes(dir, true);
    SubdirInfo** link = &parent->firstChild;
    while (*link && *link != dir) link = &(*link)->nextSibling;
    if (*link) *link = dir->nextSibling;
    if (dir->shown && dir->disk->treeLineCount > 0) --dir->disk->treeLineCount;
    ThreadSubtree(parent);
    if (gTree.psiCurrent == dir) gTree.psiCurrent = parent;
    delete dir;
}

void FreeDiskTree(DiskInfo* disk) {
    ZeroDiskCounters(disk);
    SubdirInfo* root = disk->root;
    disk->root = nullptr;
    if (!root) return;
    if (gTree.psiCurrent && gTree.psiCurrent->disk == disk) gTree.psiCurrent = nullptr;
    DeleteSubtreeNodes(root, false);
    delete root;
}

void DeleteSubtreeNodes(SubdirInfo* node, bool countOut) {
    std::vector<SubdirInfo*> stack;
    for (SubdirInfo* c = node->firstChild; c; c = c->nextSibling) stack.push_back(c);
    node->firstChild = nullptr;
    DiskInfo* disk = node->disk;
    while (!stack.empty()) {
        SubdirInfo* n = stack.back();
        stack.pop_back();
        for (SubdirInfo* c = n->firstChild; c; c = c->nextSibling) stack.push_back(c);
        if (countOut) {
            if (n->shown && disk->treeLineCount > 0) --disk->treeLineCount;
            if (n->filesRead) SubtractDirectoryCounters(n);
        }
        if (gTree.psiCurrent == n) gTree.psiCurrent = node;
        delete n;
    }
}
