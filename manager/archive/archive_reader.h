#pragma once
// Archive members and the native directory readers of ZIP, ARJ and RAR archives. The readers
// take untrusted input: every length and offset is checked against the file, a damaged
// archive ends the member list with a result code, and member names are kept as stored.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"
#include "platform/file.h"

// Attribute bit set on encrypted members, beside the file-system attribute bits.
constexpr uint32_t kMemberEncrypted = 0x80;

struct ArchiveMember {
    std::string name;         // path inside the archive as stored; "/" or "\" separate directories
    uint64_t size = 0;        // unpacked bytes
    uint16_t date = 0;        // day | month << 5 | year << 9 (see the reader for the year)
    uint16_t time = 0;        // seconds / 2 | minutes << 5 | hours << 11
    uint32_t attributes = 0;  // read-only 1, hidden 2, system 4, directory 16, archive 32
    uint64_t compressedSize = 0;  // native readers only
    bool link = false;  // a symbolic link (where the archive says so: Unix modes, a listing's "->")
};

// The file-type bits of a Unix mode, and those of a symbolic link.
constexpr uint32_t kUnixTypeMask = 0170000;
constexpr uint32_t kUnixLinkType = 0120000;

// Results of ArchiveReader::Next.
constexpr int kMemberRead = 0;
constexpr int kMemberEnd = 1;        // the normal end of the list
constexpr int kMemberStuck = 2;      // the next header position does not advance
constexpr int kMemberBeyondEnd = 3;  // the next header lies beyond the end of the file
constexpr int kMemberReadError = 4;  // a read failed or a header is cut off by the file end
constexpr int kMemberDamaged = 5;    // a header contradicts itself or the format

// What a reader reads from: a file, or bytes in memory (tests and fuzzing).
class ArchiveSource {
  public:
    virtual ~ArchiveSource() = default;
    virtual uint64_t Size() const = 0;
    // Reads up to `length` bytes at `offset`; `done` is short at the end of the data.
    virtual ErrorCode ReadAt(uint64_t offset, void* buffer, size_t length, size_t& done) = 0;
};

class FileArchiveSource : public ArchiveSource {
  public:
    ErrorCode Open(std::string_view path);
    uint64_t Size() const override { return size_; }
    ErrorCode ReadAt(uint64_t offset, void* buffer, size_t length, size_t& done) override;

  private:
    static constexpr size_t kReadWindow = 64 * 1024;
    File file_;
    uint64_t size_ = 0;
    std::vector<unsigned char> window_;  // the bytes from windowAt_ on
    uint64_t windowAt_ = 0;
};

class MemoryArchiveSource : public ArchiveSource {
  public:
    explicit MemoryArchiveSource(std::string data) : data_(std::move(data)) {}
    uint64_t Size() const override { return data_.size(); }
    ErrorCode ReadAt(uint64_t offset, void* buffer, size_t length, size_t& done) override;

  private:
    std::string data_;
};

// Open, then Next until it returns non-zero (it keeps returning that result), then Close.
class ArchiveReader {
  public:
    virtual ~ArchiveReader() = default;
    bool Open(std::string_view path);
    bool Open(std::unique_ptr<ArchiveSource> source);
    int Next(ArchiveMember& member);
    void Close();

  protected:
    virtual bool Start() = 0;  // reads the archive's start; false: not usable
    virtual int ReadNext(ArchiveMember& member) = 0;

    // Reads exactly `length` bytes: kMemberRead, kMemberEnd when nothing was there, or
    // kMemberReadError for a short read or a failure.
    int ReadExact(uint64_t offset, void* buffer, size_t length);
    uint64_t FileSize() const { return source_ ? source_->Size() : 0; }

    std::unique_ptr<ArchiveSource> source_;
    int finished_ = kMemberRead;
};

class ZipReader : public ArchiveReader {
  protected:
    bool Start() override;
    int ReadNext(ArchiveMember& member) override;

  private:
    int ReadCentral(ArchiveMember& member);
    int ReadLocal(ArchiveMember& member);
    int ReadNameAndExtra(uint64_t offset, uint16_t nameLength, uint16_t extraLength,
                         uint32_t size32, uint32_t packed32, ArchiveMember& member);
    bool FindEndRecord();
    bool centralMode_ = false;
    uint64_t position_ = 0;
};

class ArjReader : public ArchiveReader {
  protected:
    bool Start() override;
    int ReadNext(ArchiveMember& member) override;

  private:
    uint64_t position_ = 0;
};

class RarReader : public ArchiveReader {
  protected:
    bool Start() override;
    int ReadNext(ArchiveMember& member) override;

  private:
    int ReadNext4(ArchiveMember& member);
    int ReadNext5(ArchiveMember& member);
    bool rar5_ = false;
    uint64_t position_ = 0;
};

// Reads every member of an open reader into `members`; returns the final result of Next.
int ReadAllMembers(ArchiveReader& reader, std::vector<ArchiveMember>& members);

// Little-endian fields of archive headers.
inline uint16_t LoadLe16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
inline uint32_t LoadLe32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
inline uint64_t LoadLe64(const unsigned char* p) {
    return static_cast<uint64_t>(LoadLe32(p)) | static_cast<uint64_t>(LoadLe32(p + 4)) << 32;
}
