#pragma once
// The bytes of the viewed file: read whole into a buffer when the file is small, otherwise
// mapped page by page (platform/linux/mapped_file.h), so only the pages looked at are read.
// Past the end every byte reads as 0 (the small file's terminating byte, the mapping's tail).

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/errors.h"

constexpr uint64_t kViewBufferLimit = 16384;  // larger files are mapped
constexpr ErrorCode kErrMappingFailed = 99;   // shown when a mapping cannot be made

class ViewContent {
  public:
    ViewContent() = default;
    ~ViewContent();
    ViewContent(const ViewContent&) = delete;
    ViewContent& operator=(const ViewContent&) = delete;

    // `size` is the size the file's information gave. 0, the code of opening or reading a
    // small file, or 99 when a large one cannot be mapped.
    ErrorCode Open(std::string_view path, uint64_t size);
    // Content from memory (tests, texts that are not files).
    void OpenBytes(std::string_view bytes);
    void Close();

    uint64_t Size() const { return size_; }
    bool Mapped() const { return base_ != nullptr; }
    // The byte at `offset`; 0 at and past the end.
    uint8_t At(uint64_t offset) {
        if (offset >= size_) return 0;
        if (!base_) return buffer_[offset];
        return MappedAt(offset);
    }
    // `length` bytes from `offset` (within the size) for a scan: a pointer into the buffer, or
    // into `scratch` for a mapped file, whose pages are read through without being kept.
    const uint8_t* Span(uint64_t offset, size_t length, std::vector<uint8_t>& scratch);
    // The file's bytes at [offset, offset + length) were written with `bytes`: the copy held
    // here follows (the buffer takes them; a mapping drops its pages so they are read again).
    void Refresh(uint64_t offset, const uint8_t* bytes, size_t length);
    // Pages read from the file so far (0 for a buffer).
    uint64_t PagesRead() const;

  private:
    uint8_t MappedAt(uint64_t offset);

    std::vector<uint8_t> buffer_;
    const uint8_t* base_ = nullptr;
    uint64_t size_ = 0;
    uint64_t touchedPage_ = ~uint64_t{0};  // the page last made present
};
