// The ZIP directory: the central directory found through the end record (and its ZIP64
// form), or the chain of local headers when there is no end record.

#include <cstring>
#include <vector>

#include "manager/archive/archive_reader.h"

namespace {

constexpr unsigned char kEndSig[4] = {0x50, 0x4B, 0x05, 0x06};
constexpr unsigned char kEnd64Sig[4] = {0x50, 0x4B, 0x06, 0x06};
constexpr unsigned char kLocator64Sig[4] = {0x50, 0x4B, 0x06, 0x07};
constexpr unsigned char kCentralSig[4] = {0x50, 0x4B, 0x01, 0x02};
constexpr unsigned char kLocalSig[4] = {0x50, 0x4B, 0x03, 0x04};
constexpr unsigned char kSignatureSig[4] = {0x50, 0x4B, 0x05, 0x05};

constexpr size_t kEndRecordSize = 22;
constexpr size_t kMaxCommentSize = 0xFFFF;
constexpr size_t kCentralHeaderSize = 46;
constexpr size_t kLocalHeaderSize = 30;
constexpr uint16_t kZip64ExtraId = 0x0001;
constexpr uint32_t kZip64Mark32 = 0xFFFFFFFF;
constexpr uint16_t kFlagEncrypted = 0x0001;

bool HasSig(const unsigned char* p, const unsigned char (&sig)[4]) {
    return std::memcmp(p, sig, 4) == 0;
}

// Replaces the 32-bit sizes marked 0xFFFFFFFF with the 64-bit values of the ZIP64 extra field.
void ApplyZip64Extra(const std::vector<unsigned char>& extra, uint32_t size32, uint32_t packed32,
                     ArchiveMember& member) {
    size_t i = 0;
    while (i + 4 <= extra.size()) {
        uint16_t id = LoadLe16(&extra[i]);
        uint16_t length = LoadLe16(&extra[i + 2]);
        i += 4;
        if (length > extra.size() - i) return;
        if (id == kZip64ExtraId) {
            size_t j = i, end = i + length;
            if (size32 == kZip64Mark32 && j + 8 <= end) {
                member.size = LoadLe64(&extra[j]);
                j += 8;
            }
            if (packed32 == kZip64Mark32 && j + 8 <= end)
                member.compressedSize = LoadLe64(&extra[j]);
            return;
        }
        i += length;
    }
}

}  // namespace

bool ZipReader::Start() {
    centralMode_ = false;
    position_ = 0;
    if (!FindEndRecord()) position_ = 0;  // walk the local headers instead
    return position_ != UINT64_MAX;
}

// Searches the end record backwards from the end of the file, as far as the longest comment
// reaches. Returns false when there is none; Start then walks the local headers. A record with
// a member count of 0 sets position_ to UINT64_MAX: such an archive does not open.
bool ZipReader::FindEndRecord() {
    uint64_t size = FileSize();
    if (size < kEndRecordSize) return false;
    uint64_t tailLength = std::min<uint64_t>(size, kEndRecordSize + kMaxCommentSize);
    uint64_t tailStart = size - tailLength;
    std::vector<unsigned char> tail(tailLength);
    if (ReadExact(tailStart, tail.data(), tail.size()) != kMemberRead) return false;
    for (size_t p = tail.size() - kEndRecordSize + 1; p-- > 0;) {
        if (!HasSig(&tail[p], kEndSig)) continue;
        uint64_t recordAt = tailStart + p;
        uint64_t count = LoadLe16(&tail[p + 8]);
        uint64_t offset = LoadLe32(&tail[p + 16]);
        if ((count == 0xFFFF || offset == kZip64Mark32) && recordAt >= 20) {
            unsigned char locator[20], end64[56];
            if (ReadExact(recordAt - 20, locator, sizeof locator) == kMemberRead &&
                HasSig(locator, kLocator64Sig) &&
                ReadExact(LoadLe64(locator + 8), end64, sizeof end64) == kMemberRead &&
                HasSig(end64, kEnd64Sig)) {
                count = LoadLe64(end64 + 24);
                offset = LoadLe64(end64 + 48);
            }
        }
        centralMode_ = true;
        position_ = count == 0 ? UINT64_MAX : offset;
        return true;
    }
    return false;
}

int ZipReader::ReadNext(ArchiveMember& member) {
    if (position_ > FileSize()) return kMemberBeyondEnd;
    return centralMode_ ? ReadCentral(member) : ReadLocal(member);
}

// The name after a header at `offset`, and the 64-bit sizes from the extra field when the
// header's 32-bit ones say they are there.
int ZipReader::ReadNameAndExtra(uint64_t offset, uint16_t nameLength, uint16_t extraLength,
                                uint32_t size32, uint32_t packed32, ArchiveMember& member) {
    member.name.resize(nameLength);
    if (ReadExact(offset, member.name.data(), nameLength) != kMemberRead) return kMemberReadError;
    if (size32 == kZip64Mark32 || packed32 == kZip64Mark32) {
        std::vector<unsigned char> extra(extraLength);
        if (ReadExact(offset + nameLength, extra.data(), extra.size()) != kMemberRead)
            return kMemberReadError;
        ApplyZip64Extra(extra, size32, packed32, member);
    }
    return kMemberRead;
}

int ZipReader::ReadCentral(ArchiveMember& member) {
    unsigned char h[kCentralHeaderSize];
    size_t done = 0;
    if (source_->ReadAt(position_, h, sizeof h, done) != kNoError) return kMemberReadError;
    if (done == 0) return kMemberEnd;
    if (done >= 4 && (HasSig(h, kEndSig) || HasSig(h, kEnd64Sig) || HasSig(h, kSignatureSig))) {
        return kMemberEnd;
    }
    if (done < sizeof h) return kMemberReadError;
    if (!HasSig(h, kCentralSig)) return kMemberDamaged;
    uint16_t flags = LoadLe16(h + 8);
    member.time = LoadLe16(h + 12);
    member.date = LoadLe16(h + 14);
    uint32_t packed32 = LoadLe32(h + 20);
    uint32_t size32 = LoadLe32(h + 24);
    member.compressedSize = packed32;
    member.size = size32;
    uint16_t nameLength = LoadLe16(h + 28);
    uint16_t extraLength = LoadLe16(h + 30);
    uint16_t commentLength = LoadLe16(h + 32);
    member.attributes = LoadLe32(h + 38) & 0x3F;
    // Archives made on Unix (host 3) keep the file's mode in the high half.
    member.link = h[5] == 3 && (LoadLe32(h + 38) >> 16 & kUnixTypeMask) == kUnixLinkType;
    if (flags & kFlagEncrypted) member.attributes |= kMemberEncrypted;
    if (int rc = ReadNameAndExtra(position_ + sizeof h, nameLength, extraLength, size32, packed32,
                                  member);
        rc != kMemberRead) {
        return rc;
    }
    position_ += sizeof h + nameLength + extraLength + commentLength;
    return kMemberRead;
}

int ZipReader::ReadLocal(ArchiveMember& member) {
    unsigned char h[kLocalHeaderSize];
    size_t done = 0;
    if (source_->ReadAt(position_, h, sizeof h, done) != kNoError) return kMemberReadError;
    if (done == 0) return kMemberEnd;
    if (done >= 4 && (HasSig(h, kEndSig) || HasSig(h, kCentralSig))) return kMemberEnd;
    if (done < sizeof h) return kMemberReadError;
    if (!HasSig(h, kLocalSig)) return kMemberDamaged;
    uint16_t flags = LoadLe16(h + 6);
    member.time = LoadLe16(h + 10);
    member.date = LoadLe16(h + 12);
    uint32_t packed32 = LoadLe32(h + 18);
    uint32_t size32 = LoadLe32(h + 22);
    member.compressedSize = packed32;
    member.size = size32;
    uint16_t nameLength = LoadLe16(h + 26);
    uint16_t extraLength = LoadLe16(h + 28);
    if (flags & kFlagEncrypted) member.attributes |= kMemberEncrypted;
    if (int rc = ReadNameAndExtra(position_ + sizeof h, nameLength, extraLength, size32, packed32,
                                  member);
        rc != kMemberRead) {
        return rc;
    }
    uint64_t next = position_ + sizeof h + nameLength + extraLength;
    if (member.compressedSize > FileSize() - std::min(next, FileSize())) {
        position_ = FileSize() + 1;  // the data runs past the end: the next call says so
    } else {
        position_ = next + member.compressedSize;
    }
    return kMemberRead;
}
