#pragma once
// Builds small trees in memory and checks the tree rules over them.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/tree.h"
#include "platform/fs.h"

// A drive record outside the ring, for trees built by hand.
struct HandDisk {
    DiskInfo disk;
    HandDisk(char letter = 'C') {
        disk.driveLetter = letter;
        MakeRootNode(&disk);
        disk.root->expanded = disk.root->shown = true;
    }
    ~HandDisk() { FreeDiskTree(&disk); }
    SubdirInfo* root() { return disk.root; }
};

// Every node's path, level, children order and next link as the tree rules want them.
inline void ExpectTreeRules(DiskInfo* disk) {
    std::vector<SubdirInfo*> order;
    std::set<SubdirInfo*> seen;
    for (SubdirInfo* n = disk->root; n; n = NextInTreeOrder(n)) {
        ASSERT_TRUE(seen.insert(n).second) << "visited twice: " << n->FullPath();
        order.push_back(n);
    }
    for (SubdirInfo* n : order) {
        EXPECT_EQ(n->disk, disk);
        if (n->IsRoot()) continue;
        SubdirInfo* p = n->parent;
        EXPECT_EQ(n->level, p->level + 1) << n->FullPath();
        std::string expected = p->FullPath() + (p->IsRoot() ? "" : "\\") + std::string(n->name());
        EXPECT_EQ(n->FullPath(), expected);
        if (n->nextSibling) {
            EXPECT_LE(CompareNamesNoCase(n->name(), n->nextSibling->name()), 0) << n->FullPath();
        }
    }
    // next is the node after the whole subtree: the first later node in tree order whose
    // level is not greater.
    for (size_t i = 0; i < order.size(); ++i) {
        SubdirInfo* expected = nullptr;
        for (size_t j = i + 1; j < order.size(); ++j) {
            if (order[j]->level <= order[i]->level) {
                expected = order[j];
                break;
            }
        }
        EXPECT_EQ(order[i]->next, expected) << order[i]->FullPath();
    }
}

inline std::vector<std::string> TreeOrder(DiskInfo* disk) {
    std::vector<std::string> out;
    for (SubdirInfo* n = disk->root; n; n = NextInTreeOrder(n)) out.push_back(n->FullPath());
    return out;
}

inline FileEntry& AddRecord(SubdirInfo* dir, const std::string& name, uint64_t size,
                            uint8_t flags0 = kMatchBit, uint8_t flags1 = kMatchBit) {
    dir->filesRead = true;
    FileEntry entry;
    entry.SetOwner(dir);
    entry.size = size;
    entry.flags[0] = flags0;
    entry.flags[1] = flags1;
    entry.readIndex = static_cast<uint32_t>(dir->files.size());
    SetEntryName(dir, entry, name);
    dir->files.push_back(entry);
    CountRecordIn(dir->files.back());
    return dir->files.back();
}
