// The RAR directory: the blocks of the 1.5-4.x format (7-byte marker, 16-bit header sizes)
// and of the 5.x format (8-byte marker, variable-length integers).

#include <cstring>
#include <vector>

#include "manager/archive/archive_reader.h"
#include "platform/fs.h"

namespace {

// The older marker differs from the seventh byte on, so all eight bytes are compared to tell the
// formats apart.
constexpr unsigned char kRar5Marker[8] = {'R', 'a', 'r', '!', 0x1A, 0x07, 0x01, 0x00};

// 1.5-4.x blocks.
constexpr unsigned char kBlockFile = 0x74;
constexpr unsigned char kBlockEnd = 0x7B;
// The block has a 32-bit data size at offset 7, right after the common head.
constexpr uint16_t kFlagLongBlock = 0x8000;
constexpr uint16_t kFlagEncrypted = 0x0004;
// The high halves of both sizes follow the fixed file header, which moves the name from offset 32
// to 40.
constexpr uint16_t kFlagLarge = 0x0100;
constexpr uint16_t kFlagUnicodeName = 0x0200;
// A directory has all three bits set; any other combination is a file.
constexpr uint16_t kDirectoryMask = 0x00E0;
constexpr size_t kBlockHeadSize = 7;
constexpr size_t kFileHeadSize = 32;

// 5.x blocks.
constexpr uint64_t kHeader5File = 2;
constexpr uint64_t kHeader5Encryption = 4;
constexpr uint64_t kHeader5End = 5;
constexpr uint64_t kHeader5HasExtra = 0x01;
constexpr uint64_t kHeader5HasData = 0x02;
constexpr uint64_t kFile5Directory = 0x01;
constexpr uint64_t kFile5HasTime = 0x02;
constexpr uint64_t kFile5HasCrc = 0x04;
constexpr uint64_t kFile5UnknownSize = 0x08;
constexpr uint64_t kExtra5Encryption = 1;
constexpr uint64_t kExtra5Time = 3;
constexpr uint64_t kTime5Unix = 0x01;
constexpr uint64_t kTime5Modified = 0x02;
// Bounds the buffer ReadNext5 allocates from a size read out of the archive.
constexpr uint64_t kMaxHeader5Size = 2 * 1024 * 1024;
constexpr int64_t kFiletimeUnixEpoch = 11644473600LL;  // seconds from 1601 to 1970

// Little-endian groups of 7 bits, the high bit marking a following byte.
bool ReadVint(const unsigned char* p, size_t size, size_t& i, uint64_t& value) {
    value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        if (i >= size) return false;
        unsigned char b = p[i++];
        // The lowest group comes first: 0x85 0x01 gives 5 + (1 << 7) = 133.
        value |= static_cast<uint64_t>(b & 0x7F) << shift;
        if (!(b & 0x80)) return true;
    }
    return false;
}

bool Read32(const unsigned char* p, size_t size, size_t& i, uint32_t& value) {
    // `i > size` is tested first because the unsigned subtraction would wrap.
    if (i > size || size - i < 4) return false;
    value = LoadLe32(p + i);
    i += 4;
    return true;
}

void SetUnixTime(int64_t seconds, ArchiveMember& member) {
    PackedDateTime stamp = PackLocalTime(seconds);
    member.date = stamp.date;
    member.time = stamp.time;
}

// The optional records at the end of a 5.x file header: encryption and exact times.
void ReadFileExtra5(const unsigned char* p, size_t size, ArchiveMember& member) {
    size_t i = 0;
    while (i < size) {
        uint64_t recordSize, type;
        // A malformed record ends the scan quietly; what earlier records set in the member stays.
        if (!ReadVint(p, size, i, recordSize) || recordSize > size - i) return;
        size_t end = i + recordSize;
        if (!ReadVint(p, end, i, type)) return;
        if (type == kExtra5Encryption) member.attributes |= kMemberEncrypted;
        uint64_t flags;
        // The flags are read only for a time record, and the modification time is the first value
        // after them.
        if (type == kExtra5Time && ReadVint(p, end, i, flags) && (flags & kTime5Modified)) {
            if (flags & kTime5Unix) {
                uint32_t seconds;
                if (Read32(p, end, i, seconds)) SetUnixTime(seconds, member);
            } else if (end - i >= 8) {
                // Ticks are 100 ns units since 1601: 116444736000000000 / 10000000 - 11644473600
                // gives 0, the start of 1970.
                uint64_t ticks = LoadLe64(p + i);
                SetUnixTime(static_cast<int64_t>(ticks / 10000000) - kFiletimeUnixEpoch, member);
            }
        }
        // Going to the recorded end skips unknown types and unread fields, so the next record
        // starts in the right place.
        i = end;
    }
}

}  // namespace

bool RarReader::Start() {
    unsigned char marker[8];
    // A file too short for eight bytes is not an error here; it falls through to the older format,
    // whose own read then fails.
    rar5_ = ReadExact(0, marker, sizeof marker) == kMemberRead &&
            std::memcmp(marker, kRar5Marker, sizeof marker) == 0;
    if (rar5_) {
        position_ = sizeof kRar5Marker;
        return true;
    }
    // The marker block is taken to be at 0; the archive header follows it.
    unsigned char header[13];
    if (ReadExact(7, header, sizeof header) != kMemberRead) return false;
    // The header size is at offset 5 of the archive block, so a size of 13 puts the first
    // following block at 20.
    position_ = 7 + LoadLe16(header + 5);
    return true;
}

int RarReader::ReadNext(ArchiveMember& member) {
    return rar5_ ? ReadNext5(member) : ReadNext4(member);
}

// Walks the blocks from position_ until a file block fills the member; other blocks are stepped
// over within the same call.
int RarReader::ReadNext4(ArchiveMember& member) {
    for (;;) {
        uint64_t at = position_;
        if (at > FileSize()) return kMemberBeyondEnd;
        // The last 8 bytes are filled only for large files.
        unsigned char h[kFileHeadSize + 8];
        size_t done = 0;
        // Asks for a full file header although other blocks may be as short as 7 bytes, so a short
        // read near the end of the file is normal and `done` is checked per block type.
        if (source_->ReadAt(at, h, kFileHeadSize, done) != kNoError) return kMemberReadError;
        if (done == 0) return kMemberEnd;
        if (done < kBlockHeadSize) return kMemberReadError;
        unsigned char type = h[2];
        uint16_t flags = LoadLe16(h + 3);
        uint16_t headSize = LoadLe16(h + 5);
        uint64_t next = at + headSize;
        if (flags & kFlagLongBlock) {
            if (done < 11) return kMemberReadError;
            // In a file block this same field is the low half of the compressed size.
            next += LoadLe32(h + 7);
        }
        bool file = type == kBlockFile;
        bool large = file && (flags & kFlagLarge);
        if (file && done < kFileHeadSize) return kMemberReadError;
        if (large) {
            if (ReadExact(at + kFileHeadSize, h + kFileHeadSize, 8) != kMemberRead) {
                return kMemberReadError;
            }
            next += static_cast<uint64_t>(LoadLe32(h + kFileHeadSize)) << 32;
        }
        // A zero header size without data, or a sum that wraps, would otherwise make the loop read
        // the same or earlier blocks again.
        if (next <= at) return kMemberStuck;
        if (type == kBlockEnd) return kMemberEnd;
        // Moved before the name is checked, so after a damaged name position_ is already past this
        // block.
        position_ = next;
        if (!file) continue;

        size_t nameAt = large ? kFileHeadSize + 8 : kFileHeadSize;
        uint16_t nameLength = LoadLe16(h + 26);
        // The name must lie inside the header: a large file with a 10-byte name needs a header
        // size of at least 50.
        if (headSize < nameAt + nameLength) return kMemberDamaged;
        member.compressedSize = LoadLe32(h + 7);
        member.size = LoadLe32(h + 11);
        if (large) {
            member.compressedSize |= static_cast<uint64_t>(LoadLe32(h + 32)) << 32;
            member.size |= static_cast<uint64_t>(LoadLe32(h + 36)) << 32;
        }
        unsigned char host = h[15];
        uint32_t stamp = LoadLe32(h + 20);
        member.time = static_cast<uint16_t>(stamp & 0xFFFF);
        member.date = static_cast<uint16_t>(stamp >> 16);
        uint32_t attributes = LoadLe32(h + 28);
        member.name.resize(nameLength);
        if (ReadExact(at + nameAt, member.name.data(), nameLength) != kMemberRead) {
            return kMemberReadError;
        }
        // A Unicode name is stored after the 8-bit one and a zero; the 8-bit one is the name.
        if (flags & kFlagUnicodeName) {
            size_t zero = member.name.find('\0');
            if (zero != std::string::npos) member.name.resize(zero);
        }
        // Hosts below 3 store DOS attribute bits. For the others the directory mark comes from the
        // block flags: 0x80E0 gives 0x10, 0x80C0 gives 0x20.
        if (host < 3) {
            member.attributes = attributes & 0x3F;
        } else {
            member.attributes = (flags & kDirectoryMask) == kDirectoryMask ? 0x10 : 0x20;
            member.link = host == 3 && (attributes & kUnixTypeMask) == kUnixLinkType;
        }
        // Added last, because the branches above assign the whole attribute word.
        if (flags & kFlagEncrypted) member.attributes |= kMemberEncrypted;
        return kMemberRead;
    }
}

int RarReader::ReadNext5(ArchiveMember& member) {
    for (;;) {
        uint64_t at = position_;
        if (at > FileSize()) return kMemberBeyondEnd;
        // Four CRC bytes and the longest size integer, 10 bytes.
        unsigned char prefix[14];
        size_t done = 0;
        if (source_->ReadAt(at, prefix, sizeof prefix, done) != kNoError) return kMemberReadError;
        if (done == 0) return kMemberEnd;
        size_t i = 4;
        uint64_t headSize;
        if (done < 5 || !ReadVint(prefix, done, i, headSize)) {
            // With all 14 bytes present the integer itself never ended, which is damage; with
            // fewer the file was cut short.
            return done < sizeof prefix ? kMemberReadError : kMemberDamaged;
        }
        if (headSize == 0 || headSize > kMaxHeader5Size) return kMemberDamaged;
        // The header size counts from the byte after the size field: a block at 8 with a one-byte
        // size has its header at 13.
        uint64_t headAt = at + i;
        std::vector<unsigned char> h(headSize);
        if (ReadExact(headAt, h.data(), h.size()) != kMemberRead) return kMemberReadError;
        const unsigned char* p = h.data();
        size_t size = h.size();
        size_t j = 0;
        uint64_t type, flags, extraSize = 0, dataSize = 0;
        if (!ReadVint(p, size, j, type) || !ReadVint(p, size, j, flags)) return kMemberDamaged;
        if ((flags & kHeader5HasExtra) && !ReadVint(p, size, j, extraSize)) return kMemberDamaged;
        if ((flags & kHeader5HasData) && !ReadVint(p, size, j, dataSize)) return kMemberDamaged;
        // The extra area closes the header, so it cannot exceed what is left after the fields read
        // so far. This also keeps `size - extraSize` below from wrapping.
        if (extraSize > size - j) return kMemberDamaged;
        uint64_t headEnd = headAt + headSize;
        // Data longer than the file: the next call reports the position beyond the end.
        position_ = dataSize > FileSize() ? FileSize() + 1 : headEnd + dataSize;
        if (type == kHeader5End) return kMemberEnd;
        if (type == kHeader5Encryption) return kMemberDamaged;  // encrypted headers: unreadable
        // Other headers are skipped. The loop still advances, since a header has at least one byte
        // and position_ is already past it.
        if (type != kHeader5File) continue;

        // The file fields are read with this as their limit, so a damaged one cannot run into the
        // extra records.
        size_t extraAt = size - extraSize;
        uint64_t fileFlags, unpacked, attributes, compression, host, nameLength;
        uint32_t mtime = 0, crc;
        // The fields have no offsets of their own; each read moves `j` to the next, so the order
        // must stay as it is.
        if (!ReadVint(p, extraAt, j, fileFlags) || !ReadVint(p, extraAt, j, unpacked) ||
            !ReadVint(p, extraAt, j, attributes)) {
            return kMemberDamaged;
        }
        if ((fileFlags & kFile5HasTime) && !Read32(p, extraAt, j, mtime)) return kMemberDamaged;
        // The CRC is read only to move `j` past it, as is the compression value below.
        if ((fileFlags & kFile5HasCrc) && !Read32(p, extraAt, j, crc)) return kMemberDamaged;
        if (!ReadVint(p, extraAt, j, compression) || !ReadVint(p, extraAt, j, host) ||
            !ReadVint(p, extraAt, j, nameLength) || nameLength > extraAt - j) {
            return kMemberDamaged;
        }
        member.name.assign(reinterpret_cast<const char*>(p + j), nameLength);
        // An unknown unpacked size is reported as 0.
        member.size = (fileFlags & kFile5UnknownSize) ? 0 : unpacked;
        member.compressedSize = dataSize;
        if (fileFlags & kFile5HasTime) SetUnixTime(mtime, member);
        if (host == 0) {  // Windows
            member.attributes = static_cast<uint32_t>(attributes & 0x3F);
        } else {
            member.attributes = (fileFlags & kFile5Directory) ? 0x10 : 0x20;
        }
        // Must come after the time and attributes are set: an exact time replaces the header's
        // one, and the encryption bit is added to the attribute word assigned above.
        ReadFileExtra5(p + extraAt, extraSize, member);
        return kMemberRead;
    }
}
