// What a directory node holds: its names, its records with its counters, and its number in
// the directory table behind the records' owner references.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/directory_records.h"
#include "core/model.h"

namespace {

TEST(NameStoreTest, HandlesStayValidAsTheTextGrows) {
    NameStore store;
    std::vector<uint32_t> handles;
    std::vector<std::string> names;
    for (int i = 0; i < 500; ++i) {
        names.push_back("name " + std::to_string(i) + std::string(i % 7, 'x'));
        handles.push_back(store.Add(names.back()));
    }
    for (size_t i = 0; i < names.size(); ++i) EXPECT_STREQ(store.At(handles[i]), names[i].c_str());
    EXPECT_EQ(store.At(store.Add(""))[0], '\0');
    NameStore other;
    other.Reserve(10);
    EXPECT_EQ(other.BytesHeld(), 10u);
    const uint32_t kept = other.Add("kept");
    EXPECT_EQ(other.BytesHeld(), 10u);  // it fits the room reserved
    store.Swap(other);
    EXPECT_STREQ(store.At(kept), "kept");
    other.Clear();
    EXPECT_EQ(other.BytesHeld(), 0u);
}

TEST(DirectoryRecordsTest, CountersLiveWithTheRecordsAndReadZeroWithout) {
    DirectoryRecords r;
    EXPECT_EQ(r.counters().fileCount, 0u);
    EXPECT_EQ(r.capacity(), 0u);
    EXPECT_EQ(r.begin(), r.end());  // nothing allocated, nothing to walk
    r.WritableCounters().match[1] = {2, 5000000000ULL};
    for (uint32_t i = 0; i < 50; ++i) r.emplace_back().readIndex = i;  // grows several times
    EXPECT_EQ(r.counters().match[1].bytes, 5000000000ULL);
    for (uint32_t i = 0; i < 50; ++i) EXPECT_EQ(r[i].readIndex, i);
    r.clear();  // the records go, the counters stay
    EXPECT_EQ(r.size(), 0u);
    EXPECT_EQ(r.counters().match[1].count, 2u);
    r.Release();
    EXPECT_EQ(r.capacity(), 0u);
    EXPECT_EQ(r.data(), nullptr);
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
    for (int i = 0; i < 20000; ++i) nodes[i].reset();
    for (int i = 0; i < 100; ++i) nodes[i] = std::make_unique<SubdirInfo>();
    EXPECT_EQ(kept.Owner(), keep);
    EXPECT_EQ(last.Owner(), nodes.back().get());
    for (int i = 0; i < 100; ++i) EXPECT_NE(nodes[i]->index, keep->index);
}

}  // namespace
