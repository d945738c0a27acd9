// Directory nodes: their storage, and the numbers the records' owner references use.

#include <cstring>
#include <mutex>
#include <vector>

#include "core/model.h"

namespace directory_table {

namespace {

// Number 0 names no directory: its slot stays empty, so a record without an owner finds none.
SubdirInfo* gFirstChunk[kChunkSize] = {};

struct Numbers {
    std::mutex lock;
    uint32_t used = 1;               // numbers below it have been handed out at least once
    std::vector<uint32_t> returned;  // given back, taken again first
};

Numbers& TheNumbers() {
    static Numbers numbers;
    return numbers;
}

}  // namespace

SubdirInfo** gChunks[kChunkCount] = {gFirstChunk};

uint32_t Take(SubdirInfo* dir) {
    Numbers& n = TheNumbers();
    std::lock_guard<std::mutex> hold(n.lock);
    uint32_t index;
    if (!n.returned.empty()) {
        index = n.returned.back();
        n.returned.pop_back();
    } else {
        index = n.used++;
        SubdirInfo**& chunk = gChunks[index >> kChunkBits];
        if (!chunk) chunk = new SubdirInfo*[kChunkSize]();
    }
    gChunks[index >> kChunkBits][index & (kChunkSize - 1)] = dir;
    return index;
}

void GiveBack(uint32_t index) {
    if (index == 0) return;
    Numbers& n = TheNumbers();
    std::lock_guard<std::mutex> hold(n.lock);
    gChunks[index >> kChunkBits][index & (kChunkSize - 1)] = nullptr;
    n.returned.push_back(index);
    if (n.returned.size() + 1 < n.used) return;
    // Every node is gone (the drives were freed): the table gives its memory back too.
    for (uint32_t c = 1; c <= (n.used - 1) >> kChunkBits; ++c) {
        delete[] gChunks[c];
        gChunks[c] = nullptr;
    }
    n.used = 1;
    std::vector<uint32_t>().swap(n.returned);
}

}  // namespace directory_table

namespace {

// Slabs of node places; freed places are taken again first. When the last node goes the slabs
// go too (the model is empty between drives' lives in tests, and after a reset).
struct NodeSlabs {
    static constexpr size_t kNodesPerSlab = 65536 / sizeof(SubdirInfo);
    std::mutex lock;
    std::vector<void*> slabs;
    void* freed = nullptr;  // a list through the freed places' first bytes
    size_t nextInSlab = kNodesPerSlab;
    size_t live = 0;
};

NodeSlabs& TheSlabs() {
    static NodeSlabs slabs;
    return slabs;
}

}  // namespace

#ifdef __SANITIZE_ADDRESS__
// The address checker sees each node as an allocation of its own, and a freed node's use.
void* SubdirInfo::operator new(size_t size) {
    return ::operator new(size);
}
void SubdirInfo::operator delete(void* node) {
    ::operator delete(node);
}
#else
void* SubdirInfo::operator new(size_t) {
    NodeSlabs& s = TheSlabs();
    std::lock_guard<std::mutex> hold(s.lock);
    void* place;
    if (s.freed) {
        place = s.freed;
        std::memcpy(&s.freed, place, sizeof(void*));
    } else {
        if (s.nextInSlab == NodeSlabs::kNodesPerSlab) {
            s.slabs.push_back(::operator new(NodeSlabs::kNodesPerSlab * sizeof(SubdirInfo)));
            s.nextInSlab = 0;
        }
        place = static_cast<char*>(s.slabs.back()) + s.nextInSlab++ * sizeof(SubdirInfo);
    }
    ++s.live;
    return place;
}

void SubdirInfo::operator delete(void* node) {
    if (!node) return;
    NodeSlabs& s = TheSlabs();
    std::lock_guard<std::mutex> hold(s.lock);
    std::memcpy(node, &s.freed, sizeof(void*));
    s.freed = node;
    if (--s.live > 0) return;
    for (void* slab : s.slabs) ::operator delete(slab);
    std::vector<void*>().swap(s.slabs);
    s.freed = nullptr;
    s.nextInSlab = NodeSlabs::kNodesPerSlab;
}
#endif

SubdirInfo::SubdirInfo() : index(directory_table::Take(this)) {}

SubdirInfo::~SubdirInfo() {
    directory_table::GiveBack(index);
}
