/*
 * Holds the viewed bytes in one of two forms, told apart by base_: null means buffer_, otherwise a
 * mapping. Opening closes the earlier content first, so the two never mix. Single bytes of a
 * mapping are read after their page is touched, with touchedPage_ sparing repeated touches; scans
 * copy through Span instead.
 */
#include "manager/viewer/view_content.h"

#include <algorithm>
#include <cstring>

#include "platform/linux/mapped_file.h"

ViewContent::~ViewContent() {
    Close();
}

ErrorCode ViewContent::Open(std::string_view path, uint64_t size) {
    Close();
    if (size <= kViewBufferLimit) {
        ErrorCode rc = ReadFileStart(path, size, buffer_);
        // The size comes from the bytes read, not from the caller's figure, so offsets below size_
        // stay inside the buffer.
        size_ = buffer_.size();
        return rc;
    }
    const uint8_t* base = nullptr;
    if (OpenMapped(path, &base, 1) != 0) return kErrMappingFailed;
    base_ = base;
    size_ = MappedFileSize(base);
    return kNoError;
}

void ViewContent::OpenBytes(std::string_view bytes) {
    Close();
    buffer_.assign(bytes.begin(), bytes.end());
    size_ = buffer_.size();
}

void ViewContent::Close() {
    CloseMapped(base_);
    base_ = nullptr;
    buffer_.clear();
    size_ = 0;
    // All ones matches no real page number, so the next mapped read touches its page.
    touchedPage_ = ~uint64_t{0};
}

uint8_t ViewContent::MappedAt(uint64_t offset) {
    const uint64_t page = offset / kMappedPageSize;
    if (page != touchedPage_) {
        TouchMapped(base_ + page * kMappedPageSize, kMappedPageSize);
        touchedPage_ = page;
    }
    return base_[offset];
}

const uint8_t* ViewContent::Span(uint64_t offset, size_t length, std::vector<uint8_t>& scratch) {
    if (!base_) return buffer_.data() + offset;
    if (scratch.size() < length) scratch.resize(length);
    ReadMappedThrough(base_ + offset, scratch.data(), length);
    return scratch.data();
}

void ViewContent::Refresh(uint64_t offset, const uint8_t* bytes, size_t length) {
    if (offset >= size_) return;
    // Clipped to the content: with size 100, offset 98 and length 5, two bytes are taken.
    length = static_cast<size_t>(std::min<uint64_t>(length, size_ - offset));
    if (!base_) {
        std::memcpy(buffer_.data() + offset, bytes, length);
        return;
    }
    for (uint64_t page = offset / kMappedPageSize; page * kMappedPageSize < offset + length; ++page)
        DropMappedPage(base_ + page * kMappedPageSize);
    touchedPage_ = ~uint64_t{0};
}

uint64_t ViewContent::PagesRead() const {
    return base_ ? MappedPagesRead(base_) : 0;
}
