// The node arrays, a directory's records with its counters, and the directory table behind
// the records' owner references.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/compact_array.h"
#include "core/directory_records.h"
#include "core/model.h"

namespace {

// The defaults are not zero, so a place made by the default constructor can be told from one that
// was only zero-filled or left unset.
struct Item {
    int value = -1;
    int spare = 7;
};

std::vector<int> Values(const CompactArray<Item>& a) {
    std::vector<int> out;
    for (const Item& i : a) out.push_back(i.value);
    return out;
}

TEST(CompactArrayTest, KeepsOrderThroughGrowthInsertAndErase) {
    CompactArray<Item> a;
    for (int i = 0; i < 100; ++i) a.push_back(Item{i, 0});
    EXPECT_EQ(a.size(), 100u);
    // Places 10 to 94 go, 85 of the 100, which leaves 15 items. The last one, value 99, is then at
    // index 14, and the insert below copies it from there.
    a.erase(a.begin() + 10, a.begin() + 95);
    EXPECT_EQ(Values(a), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 95, 96, 97, 98, 99}));
    a.insert(a.begin() + 1, a[14]);  // an element of the array itself, while it grows
    EXPECT_EQ(a[1].value, 99);
    a.erase(a.begin());
    EXPECT_EQ(a.front().value, 99);
    // One insert and one erase have left 15 items again, so growing to 20 makes five new places at
    // the end.
    a.resize(20);
    EXPECT_EQ(a.back().value, -1);  // new places are default-made
    EXPECT_EQ(a.back().spare, 7);
    a.shrink_to_fit();
    EXPECT_EQ(a.capacity(), 20u);
    CompactArray<Item> copy = a;
    a.clear();
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(copy.size(), 20u);
    // The unnamed array takes over the 20 items and frees them at the end of this statement, while
    // the copy is left with the empty array's zero capacity.
    CompactArray<Item>().swap(copy);
    EXPECT_EQ(copy.capacity(), 0u);
}

TEST(CompactArrayTest, ReserveIsExact) {
    CompactArray<char> a;
    a.reserve(13);
    EXPECT_EQ(a.capacity(), 13u);
    const char text[] = "abc";
    // Four characters are taken, the closing zero included, so that data() can be read as a C
    // string. They fit in the 13 places reserved, so the capacity must not move.
    a.insert(a.end(), text, text + 4);
    EXPECT_STREQ(a.data(), "abc");
    EXPECT_EQ(a.capacity(), 13u);
}

TEST(DirectoryRecordsTest, CountersLiveWithTheRecordsAndReadZeroWithout) {
    DirectoryRecords r;
    EXPECT_EQ(r.counters().fileCount, 0u);
    EXPECT_EQ(r.capacity(), 0u);
    // The byte total is above 4294967295, so it would come back changed if it were held or moved
    // in 32 bits while the records grow.
    r.WritableCounters().match[1] = {2, 5000000000ULL};
    for (uint32_t i = 0; i < 50; ++i) r.emplace_back().readIndex = i;  // grows several times
    EXPECT_EQ(r.counters().match[1].bytes, 5000000000ULL);
    r.erase(r.begin(), r.begin() + 49);
    EXPECT_EQ(r.front().readIndex, 49u);
    r.clear();
    r.shrink_to_fit();  // counters not zero: they stay
    EXPECT_EQ(r.counters().match[1].count, 2u);
    r.ClearCounters();
    r.shrink_to_fit();  // nothing left: the allocation goes
    EXPECT_EQ(r.capacity(), 0u);
    EXPECT_EQ(r.data(), nullptr);
    // The array must be usable again after its allocation has gone, so this resize starts from a
    // null data pointer.
    r.resize(3);
    EXPECT_EQ(r.size(), 3u);
    r.Release();
    EXPECT_EQ(r.counters().match[1].count, 0u);
}

TEST(DirectoryTableTest, RecordsFindTheirDirectoryWhileNodesComeAndGo) {
    FileEntry orphan;
    EXPECT_EQ(orphan.Owner(), nullptr);
    std::vector<std::unique_ptr<SubdirInfo>> nodes;
    for (int i = 0; i < 40000; ++i) nodes.push_back(std::make_unique<SubdirInfo>());
    FileEntry last;
    last.SetOwner(nodes.back().get());
    // Freed numbers are taken again; a live node's number never changes.
    SubdirInfo* keep = nodes[20000].get();
    FileEntry kept;
    kept.SetOwner(keep);
    // Nodes 0 to 19999 go, so the kept node at 20000 is the first survivor, right beside the freed
    // range.
    for (int i = 0; i < 20000; ++i) nodes[i].reset();
    for (int i = 0; i < 100; ++i) nodes[i] = std::make_unique<SubdirInfo>();
    EXPECT_EQ(kept.Owner(), keep);
    EXPECT_EQ(last.Owner(), nodes.back().get());
    for (int i = 0; i < 100; ++i) EXPECT_NE(nodes[i]->index, keep->index);
}

}  // namespace
