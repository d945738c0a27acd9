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
    // A name of 10 columns gives 11 and is raised to 14; one of 20 columns gives 21.
    size_t width = static_cast<size_t>(TextWidth(name)) + 1;
    return static_cast<uint16_t>(std::clamp<size_t>(width, 14, 0xFFFF));
}

std::vector<SubdirInfo*> ChildrenOf(const SubdirInfo* node) {
    std::vector<SubdirInfo*> children;
    for (SubdirInfo* c = node->firstChild; c; c = c->nextSibling) children.push_back(c);
    return children;
}

// Rewrites the sibling links alone. The next links depend on sibling order, so the parent must be
// threaded again afterwards.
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
    // node->next is taken as given and never changed here, so it must be right before the call.
    std::vector<Item> stack{{node, node->next}};
    while (!stack.empty()) {
        Item item = stack.back();
        stack.pop_back();
        // Sorting comes before the loop because the next links are derived from the sibling order.
        if (sort) SortChildren(item.node);
        for (SubdirInfo* c = item.node->firstChild; c; c = c->nextSibling) {
            // next names the node after a whole subtree: the next sibling, or for the last child
            // whatever follows the parent. With children B and C under A and D following A, B's
            // next is C and C's next is D. A node's own children are reached through firstChild.
            c->next = c->nextSibling ? c->nextSibling : item.follow;
            if (c->firstChild) stack.push_back({c, c->next});
        }
    }
}

}  // namespace

// The root's name is the three characters of the drive path, such as C:\, held in the disk record
// rather than in a parent's names. FreeDiskTree deletes the node.
SubdirInfo* MakeRootNode(DiskInfo* disk) {
    auto root = std::make_unique<SubdirInfo>();
    disk->rootPath[0] = disk->driveLetter;
    disk->rootPath[1] = ':';
    disk->rootPath[2] = '\\';
    disk->rootPath[3] = '\0';
    root->nameLength = 3;
    root->nameWidth = 14;
    root->disk = disk;
    disk->root = root.get();
    return root.release();
}

// The text goes into the parent's names and the node keeps a reference, so parent must be set
// first.
void NameChildNode(SubdirInfo* node, std::string_view name) {
    node->nameRef = node->parent->names.Add(name);
    node->nameLength = static_cast<uint16_t>(std::min<size_t>(name.size(), 0xFFFF));
    node->nameWidth = NameWidthOf(name);
}

// The node is not yet linked under its parent; the callers do that.
SubdirInfo* MakeChildNode(SubdirInfo* parent, std::string_view name) {
    auto node = std::make_unique<SubdirInfo>();
    node->level = parent->level + 1;
    node->disk = parent->disk;
    node->parent = parent;
    NameChildNode(node.get(), name);
    return node.release();
}

// Walks to the last sibling, so the cost grows with the number of children. The next links are not
// set: the tree must be threaded before it is walked.
SubdirInfo* AppendChildNode(SubdirInfo* parent, std::string_view name) {
    SubdirInfo* node = MakeChildNode(parent, name);
    SubdirInfo* last = parent->firstChild;
    while (last && last->nextSibling) last = last->nextSibling;
    (last ? last->nextSibling : parent->firstChild) = node;
    return node;
}

// Needs no walk, but repeated calls leave the children in reverse order until they are sorted.
SubdirInfo* PrependChildNode(SubdirInfo* parent, std::string_view name) {
    SubdirInfo* node = MakeChildNode(parent, name);
    node->nextSibling = parent->firstChild;
    parent->firstChild = node;
    return node;
}

// Takes a full path or a bare name: C:\A\B and B both give a node named B.
SubdirInfo* AddChildDirectory(SubdirInfo* parent, std::string_view path) {
    size_t cut = path.find_last_of('\\');
    std::string_view name = cut == std::string_view::npos ? path : path.substr(cut + 1);
    SubdirInfo* node = MakeChildNode(parent, name);
    if (parent->expanded) {
        // An expanded parent shows its children, so the new node appears at once and the line
        // count must rise with it.
        node->shown = node->expanded = node->filesRead = node->stale = true;
        ++parent->disk->treeLineCount;
    }
    node->nextSibling = parent->firstChild;
    parent->firstChild = node;
    SortChildren(parent);
    // The sibling in front of the new node needs a new next link, so the parent's subtree is
    // threaded again.
    Thread(parent, false);
    return node;
}

// Adds up the length first, then fills the string from its end while climbing to the root. The
// root's name already ends in a backslash, so a separator is added just for nodes whose parent is
// not the root: C:\A\B is 3 + 1 + 2 = 6 characters.
std::string SubdirInfo::FullPath() const {
    size_t length = 0;
    for (const SubdirInfo* n = this; n; n = n->parent)
        length += n->nameLength + (n->parent && n->parent->parent ? 1 : 0);
    std::string path(length, '\0');
    size_t end = length;
    for (const SubdirInfo* n = this; n; n = n->parent) {
        std::string_view name = n->name();
        end -= name.size();
        path.replace(end, name.size(), name);
        if (n->parent && n->parent->parent) path[--end] = '\\';
    }
    return path;
}

bool NodePathIs(const SubdirInfo* node, std::string_view path, bool ignoreCase) {
    auto same = [ignoreCase](std::string_view a, std::string_view b) {
        return ignoreCase ? NamesEqualNoCase(a, b) : a == b;
    };
    for (const SubdirInfo* n = node; n; n = n->parent) {
        std::string_view name = n->name();
        if (!n->parent) return same(path, name);
        if (path.size() < name.size() || !same(path.substr(path.size() - name.size()), name))
            return false;
        path.remove_suffix(name.size());
        if (n->parent->parent) {
            if (path.empty() || path.back() != '\\') return false;
            path.remove_suffix(1);
        }
    }
    return false;
}

void SortAndThreadTree(SubdirInfo* node) {
    Thread(node, true);
}

void ThreadSubtree(SubdirInfo* node) {
    Thread(node, false);
}

void ReplaceNextLinks(SubdirInfo* subtree, SubdirInfo* old, SubdirInfo* replacement) {
    if (subtree->next == old) subtree->next = replacement;
    // The level test ends the walk when it leaves the subtree.
    for (SubdirInfo* n = subtree->firstChild; n && n->level > subtree->level;
         n = NextInTreeOrder(n)) {
        if (n->next == old) n->next = replacement;
    }
}

void RenameSubtreePaths(SubdirInfo* node, std::string_view oldPrefix, std::string_view newPrefix) {
    // Paths are made from the names, so a node below one that is renamed follows it; only the
    // nodes whose own name holds the end of the prefix change. Decided on the old paths.
    std::vector<std::pair<SubdirInfo*, std::string>> renamed;
    auto consider = [&](SubdirInfo* n) {
        if (n->IsRoot()) return;
        const std::string path = n->FullPath();
        if (path.compare(0, oldPrefix.size(), oldPrefix) != 0) return;
        // When the parent's path starts with the prefix too, the change lies in a name further up.
        // Renaming C:\A\B to C:\A\X gives B the name X, while C:\A\B\C is skipped.
        if (n->parent->FullPath().compare(0, oldPrefix.size(), oldPrefix) == 0) return;
        std::string now = std::string(newPrefix) + path.substr(oldPrefix.size());
        renamed.emplace_back(n, now.substr(now.find_last_of('\\') + 1));
    };
    consider(node);
    for (SubdirInfo* n = node->firstChild; n && n->level > node->level; n = NextInTreeOrder(n))
        consider(n);
    // Applied after the walk, since a new name higher up would change the paths that the checks
    // read for the nodes below.
    for (auto& [n, name] : renamed) NameChildNode(n, name);
}

void RemoveDirectoryNode(SubdirInfo* dir) {
    SubdirInfo* parent = dir->parent;
    // A root is not removed here; FreeDiskTree does that.
    if (!parent) return;
    ReleaseDirectory(dir);
    DeleteSubtreeNodes(dir, true);
    // Following the address of the link treats the first child and later siblings alike.
    SubdirInfo** link = &parent->firstChild;
    while (*link && *link != dir) link = &(*link)->nextSibling;
    if (*link) *link = dir->nextSibling;
    if (dir->shown && dir->disk->treeLineCount > 0) --dir->disk->treeLineCount;
    // Must come before the delete: the sibling in front may still have dir as its next node.
    ThreadSubtree(parent);
    // DeleteSubtreeNodes has already moved a current node below dir up to dir, so this step takes
    // it on to the parent.
    if (gTree.psiCurrent == dir) gTree.psiCurrent = parent;
    delete dir;
}

void FreeDiskTree(DiskInfo* disk) {
    ZeroDiskCounters(disk);
    SubdirInfo* root = disk->root;
    disk->root = nullptr;
    if (!root) return;
    // Cleared before the nodes go, since DeleteSubtreeNodes would otherwise move it to the root,
    // which is deleted right after.
    if (gTree.psiCurrent && gTree.psiCurrent->disk == disk) gTree.psiCurrent = nullptr;
    // The disk's counters were zeroed as a whole, so nothing is subtracted node by node.
    DeleteSubtreeNodes(root, false);
    delete root;
}

// Deletes everything below node but keeps node itself. With countOut the shown lines and read
// records are taken off the disk's totals. An explicit stack keeps deep trees from exhausting the
// call stack.
void DeleteSubtreeNodes(SubdirInfo* node, bool countOut) {
    std::vector<SubdirInfo*> stack;
    for (SubdirInfo* c = node->firstChild; c; c = c->nextSibling) stack.push_back(c);
    node->firstChild = nullptr;
    CompactNames(node, true, false);
    DiskInfo* disk = node->disk;
    while (!stack.empty()) {
        SubdirInfo* n = stack.back();
        stack.pop_back();
        // The children are pushed before n is deleted. When a deeper node is popped its parent is
        // already gone, so code added to this loop must not follow n->parent or ask for n->name().
        for (SubdirInfo* c = n->firstChild; c; c = c->nextSibling) stack.push_back(c);
        if (countOut) {
            if (n->shown && disk->treeLineCount > 0) --disk->treeLineCount;
            if (n->filesRead) SubtractDirectoryCounters(n);
        }
        if (gTree.psiCurrent == n) gTree.psiCurrent = node;
        delete n;
    }
}
