// A directory's records with its counters.

#include "core/directory_records.h"

// What counters() refers to while an object has no allocation.
const DirectoryCounters DirectoryRecords::kNoCounters{};

// Without a block, or with one made just for the counters, the capacity is 0 and the first growth
// gives 4 places; after that it doubles, or goes straight to a larger need.
void DirectoryRecords::Grow(size_t more) {
    const size_t need = size() + more;
    if (block_ && need <= block_->capacity) return;
    size_t next = capacity() ? capacity() * 2 : 4;
    if (next < need) next = need;
    Reallocate(next);
}

void DirectoryRecords::Reallocate(size_t count) {
    if (count > UINT32_MAX) throw std::bad_alloc();
    // A new block's header comes uninitialised from realloc; an existing one keeps its size and
    // counters through the move. A count of 0 still allocates the header, which WritableCounters
    // relies on.
    const bool fresh = !block_;
    void* moved = std::realloc(block_, sizeof(Block) + count * sizeof(FileEntry));
    if (!moved) throw std::bad_alloc();
    block_ = static_cast<Block*>(moved);
    if (fresh) {
        block_->size = 0;
        block_->counters = DirectoryCounters();
    }
    block_->capacity = static_cast<uint32_t>(count);
}
