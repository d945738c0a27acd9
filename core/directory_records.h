#pragma once
// A directory's records with its counters, in one allocation behind one pointer: a node of a
// tree-only log holds no records and keeps just the pointer, a read directory pays a single
// allocation for both. Without an allocation the counters read as zero. The records' part
// works as an array of trivially copyable elements (iterators are pointers; growing moves the
// records, so holders keep indexes across a growth).

#include <cstdint>
#include <cstdlib>
#include <new>

#include "core/file_entry.h"

// The counters of one directory's records.
struct DirectoryCounters {
    uint32_t fileCount = 0;  // live records
    SplitUint64 fileBytes;
    Counter match[kPaneCount];
    Counter tag[kPaneCount];
};

class DirectoryRecords {
  public:
    using value_type = FileEntry;
    using iterator = FileEntry*;
    using const_iterator = const FileEntry*;

    DirectoryRecords() = default;
    DirectoryRecords(const DirectoryRecords&) = delete;
    DirectoryRecords& operator=(const DirectoryRecords&) = delete;
    ~DirectoryRecords() { std::free(block_); }

    size_t size() const { return block_ ? block_->size : 0; }
    size_t capacity() const { return block_ ? block_->capacity : 0; }
    bool empty() const { return size() == 0; }
    FileEntry* data() { return block_ ? Records() : nullptr; }
    const FileEntry* data() const { return block_ ? Records() : nullptr; }
    FileEntry* begin() { return data(); }
    FileEntry* end() { return data() + size(); }
    const FileEntry* begin() const { return data(); }
    const FileEntry* end() const { return data() + size(); }
    FileEntry& operator[](size_t i) { return Records()[i]; }
    const FileEntry& operator[](size_t i) const { return Records()[i]; }
    FileEntry& back() { return Records()[block_->size - 1]; }
    const FileEntry& back() const { return Records()[block_->size - 1]; }

    // Exactly `count` places when there are fewer.
    void reserve(size_t count) {
        if (count > capacity()) Reallocate(count);
    }
    void clear() {
        if (block_) block_->size = 0;
    }
    template <typename... Args>
    FileEntry& emplace_back(Args&&... args) {
        Grow(1);
        FileEntry* place = new (Records() + block_->size) FileEntry(static_cast<Args&&>(args)...);
        ++block_->size;
        return *place;
    }
    void push_back(const FileEntry& value) { emplace_back(FileEntry(value)); }

    // The counters, read (zeros without an allocation) and written (made when first written).
    const DirectoryCounters& counters() const { return block_ ? block_->counters : kNoCounters; }
    DirectoryCounters& WritableCounters() {
        if (!block_) Reallocate(0);
        return block_->counters;
    }
    // Records and counters gone, the allocation freed.
    void Release() {
        std::free(block_);
        block_ = nullptr;
    }

  private:
    struct Block {
        uint32_t size;
        uint32_t capacity;
        DirectoryCounters counters;
    };
    static_assert(alignof(Block) >= alignof(FileEntry) && sizeof(Block) % alignof(FileEntry) == 0);
    static const DirectoryCounters kNoCounters;

    FileEntry* Records() const {
        return reinterpret_cast<FileEntry*>(reinterpret_cast<char*>(block_) + sizeof(Block));
    }
    void Grow(size_t more);
    void Reallocate(size_t count);

    Block* block_ = nullptr;
};
