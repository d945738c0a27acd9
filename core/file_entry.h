#pragma once
// A file record of the in-memory tree and the counters over records.

#include <array>
#include <cstdint>
#include <string_view>

constexpr int kPaneCount = 2;

// Flag bits of FileEntry::flags[pane].
constexpr uint8_t kFirstTagBit = 0x01;
constexpr uint8_t kMatchBit = 0x02;
constexpr uint8_t kSecondTagBit = 0x04;
constexpr uint8_t kTagMask = kFirstTagBit | kSecondTagBit;

// First byte of the display name of a deleted record.
constexpr char kDeletedMark = 0x7F;
// The display name: "%-8s.%s" for an 8.3 name, else the name's first 12 bytes (cut at a
// character boundary) padded with blanks; zero-terminated.
using DisplayNameText = std::array<char, 13>;

struct SubdirInfo;

// A 64-bit number kept as two 32-bit halves, so that the records and nodes holding one pack on
// 4-byte boundaries (a logged drive holds millions of them). Reads and writes as a uint64_t.
class SplitUint64 {
  public:
    SplitUint64() = default;
    SplitUint64(uint64_t value)
        : low_(static_cast<uint32_t>(value)), high_(static_cast<uint32_t>(value >> 32)) {}
    operator uint64_t() const { return static_cast<uint64_t>(high_) << 32 | low_; }
    SplitUint64& operator+=(uint64_t value) { return *this = uint64_t(*this) + value; }

  private:
    uint32_t low_ = 0;
    uint32_t high_ = 0;
};

// Per-pane counters: a number of records and the sum of their sizes.
struct Counter {
    uint32_t count = 0;
    SplitUint64 bytes;
};

struct FileEntry {
    SplitUint64 size;
    // The directory holding the record, by its number in the directory table.
    uint32_t ownerIndex = 0;
    uint32_t readIndex = 0;  // position in which the file was read (the unsorted order)
    // The whole name: a handle into the owner's name store (offset + 1), with kLongNameBit
    // when the name does not fit the 8.3 form; 0 for a deleted record, whose name is gone.
    uint32_t nameRef = 0;
    uint16_t attributes = 0;
    uint16_t date = 0;  // packed, with the two-digit year of the file records
    uint16_t time = 0;
    uint8_t flags[kPaneCount] = {};

    static constexpr uint32_t kLongNameBit = 0x80000000u;

    SubdirInfo* Owner() const;
    void SetOwner(const SubdirInfo* dir);

    // The whole name ("" for a deleted record). Valid until the owner's next new name.
    std::string_view Name() const;
    const char* NameText() const;  // the same, zero-terminated; null for a deleted record
    // The whole name's text when it does not fit the 8.3 form, else null.
    const char* LongName() const;
    bool HasLongName() const { return nameRef & kLongNameBit; }
    // Made from the name when asked: records keep no second copy of it.
    DisplayNameText DisplayName() const;
    bool IsDeleted() const { return nameRef == 0; }
    bool IsTagged(int pane) const { return flags[pane] & kTagMask; }
    bool Matches(int pane) const { return flags[pane] & kMatchBit; }
};
