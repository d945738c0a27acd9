// The directory table: node numbers for the records' owner references.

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

SubdirInfo::SubdirInfo() : index(directory_table::Take(this)) {}

SubdirInfo::~SubdirInfo() {
    directory_table::GiveBack(index);
}
