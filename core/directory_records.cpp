// A directory's records with its counters.

#include "core/directory_records.h"

const DirectoryCounters DirectoryRecords::kNoCounters{};

void DirectoryRecords::shrink_to_fit() {
    if (!block_) return;
    if (block_->size == 0) {
        const DirectoryCounters& c = block_->counters;
        bool zero = c.fileCount == 0 && c.fileBytes == 0;
        for (int p = 0; p < kPaneCount; ++p) {
            zero = zero && c.match[p].count == 0 && c.match[p].bytes == 0 && c.tag[p].count == 0 &&
                   c.tag[p].bytes == 0;
        }
        if (zero) {
            Release();
            return;
        }
    }
    if (block_->capacity > block_->size) Reallocate(block_->size);
}

void DirectoryRecords::resize(size_t count) {
    if (count == 0) return clear();
    reserve(count);
    if (!block_) Reallocate(0);
    for (size_t i = block_->size; i < count; ++i) new (Records() + i) FileEntry();
    block_->size = static_cast<uint32_t>(count);
}

FileEntry* DirectoryRecords::insert(const FileEntry* pos, const FileEntry& value) {
    const size_t at = block_ ? static_cast<size_t>(pos - Records()) : 0;
    const FileEntry copy = value;  // value may lie in this array
    Grow(1);
    FileEntry* records = Records();
    std::memmove(static_cast<void*>(records + at + 1), records + at,
                 (block_->size - at) * sizeof(FileEntry));
    records[at] = copy;
    ++block_->size;
    return records + at;
}

FileEntry* DirectoryRecords::erase(const FileEntry* first, const FileEntry* last) {
    if (first == last) return const_cast<FileEntry*>(first);  // also an empty array's end
    FileEntry* records = Records();
    const size_t at = static_cast<size_t>(first - records);
    const size_t count = static_cast<size_t>(last - first);
    std::memmove(static_cast<void*>(records + at), records + at + count,
                 (block_->size - at - count) * sizeof(FileEntry));
    block_->size -= static_cast<uint32_t>(count);
    return records + at;
}

void DirectoryRecords::Grow(size_t more) {
    const size_t need = size() + more;
    if (block_ && need <= block_->capacity) return;
    size_t next = capacity() ? capacity() * 2 : 4;
    if (next < need) next = need;
    Reallocate(next);
}

void DirectoryRecords::Reallocate(size_t count) {
    if (count > UINT32_MAX) throw std::bad_alloc();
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
