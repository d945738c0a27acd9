// The parts all native readers share: sources, exact reads, the sticky end result.

#include "manager/archive/archive_reader.h"

#include <algorithm>
#include <cstring>

// Feeds the archive readers with bytes from a file or from memory and drives the member loop.
// Opening hands a source to the reader, which owns it until Close or a failed start; Next then
// leaves each header to the format's ReadNext and remembers the first result other than
// kMemberRead. Sources report a read at or past their end as success with zero bytes, and
// ReadExact turns that count into an end or an error.
ErrorCode FileArchiveSource::Open(std::string_view path) {
    if (ErrorCode rc = file_.Open(path, OpenMode::kRead); rc != kNoError) return rc;
    return file_.Size(size_);
}

ErrorCode FileArchiveSource::ReadAt(uint64_t offset, void* buffer, size_t length, size_t& done) {
    done = 0;
    if (offset >= size_) return kNoError;
    // Headers are small and read one after another: they come from a window of the file read
    // at once, so a directory of many members costs few reads.
    if (length > kReadWindow / 4) return file_.ReadAt(offset, buffer, length, done);
    const uint64_t wanted = std::min<uint64_t>(length, size_ - offset);
    // Reloads unless the whole request lies inside the window: with 65536 bytes held from 0, 30
    // bytes at 65530 would end at 65560, so a new window starts at 65530.
    if (offset < windowAt_ || offset + wanted > windowAt_ + window_.size()) {
        window_.resize(kReadWindow);
        size_t got = 0;
        if (ErrorCode rc = file_.ReadAt(offset, window_.data(), window_.size(), got)) {
            // The window was already resized, so leaving it filled would let later calls take
            // bytes that were never read.
            window_.clear();
            return rc;
        }
        window_.resize(got);
        windowAt_ = offset;
    }
    done = static_cast<size_t>(std::min<uint64_t>(wanted, windowAt_ + window_.size() - offset));
    std::memcpy(buffer, window_.data() + (offset - windowAt_), done);
    return kNoError;
}

ErrorCode MemoryArchiveSource::ReadAt(uint64_t offset, void* buffer, size_t length, size_t& done) {
    done = 0;
    if (offset >= data_.size()) return kNoError;
    done = std::min<uint64_t>(length, data_.size() - offset);
    std::memcpy(buffer, data_.data() + offset, done);
    return kNoError;
}

bool ArchiveReader::Open(std::string_view path) {
    auto file = std::make_unique<FileArchiveSource>();
    if (file->Open(path) != kNoError) return false;
    return Open(std::move(file));
}

bool ArchiveReader::Open(std::unique_ptr<ArchiveSource> source) {
    source_ = std::move(source);
    finished_ = kMemberRead;
    if (!source_ || !Start()) {
        source_.reset();
        return false;
    }
    return true;
}

int ArchiveReader::Next(ArchiveMember& member) {
    if (!source_) return kMemberReadError;
    if (finished_ != kMemberRead) return finished_;
    // Clears fields left from the previous member, and lets callers move the member away between
    // calls, as ReadAllMembers does.
    member = ArchiveMember();
    int result = ReadNext(member);
    if (result != kMemberRead) finished_ = result;
    return result;
}

void ArchiveReader::Close() {
    source_.reset();
}

int ArchiveReader::ReadExact(uint64_t offset, void* buffer, size_t length) {
    if (length == 0) return kMemberRead;
    size_t done = 0;
    if (source_->ReadAt(offset, buffer, length, done) != kNoError) return kMemberReadError;
    if (done == length) return kMemberRead;
    return done == 0 ? kMemberEnd : kMemberReadError;
}

int ReadAllMembers(ArchiveReader& reader, std::vector<ArchiveMember>& members) {
    ArchiveMember member;
    int result;
    while ((result = reader.Next(member)) == kMemberRead) members.push_back(std::move(member));
    return result;
}
