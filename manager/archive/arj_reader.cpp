// The ARJ directory: the main header (also inside a self-extractor), then one basic header
// per member, each followed by its extended headers and the packed data.

#include <cstring>
#include <vector>

#include "manager/archive/archive_reader.h"
#include "platform/fs.h"

namespace {

constexpr size_t kSearchLength = 4096;
constexpr unsigned char kHeaderId0 = 0x60;
constexpr unsigned char kHeaderId1 = 0xEA;
constexpr uint16_t kMaxBasicHeader = 2600;
constexpr size_t kMinFirstHeader = 30;  // the fixed part of a member header
constexpr int kMaxExtendedHeaders = 64;

constexpr unsigned char kFlagGarbled = 0x01;
constexpr unsigned char kFileTypeDirectory = 3;
constexpr uint16_t kUnixOwnerWrite = 0200;

// Hosts whose access mode is a set of DOS attribute bits: MS-DOS, OS/2, Windows 95, Windows NT.
bool HostKeepsDosAttributes(unsigned char host) {
    return host == 0 || host == 5 || host == 10 || host == 11;
}

// Hosts whose date-time field is a Unix time stamp rather than a DOS one: Unix and NeXT.
bool HostStoresUnixTime(unsigned char host) {
    return host == 2 || host == 8;
}

}  // namespace

bool ArjReader::Start() {
    std::vector<unsigned char> head(std::min<uint64_t>(FileSize(), kSearchLength));
    if (head.size() < 8 || ReadExact(0, head.data(), head.size()) != kMemberRead) return false;
    bool selfExtractor = head.size() >= 32 && std::memcmp(&head[28], "RJSX", 4) == 0;
    size_t main = SIZE_MAX;
    for (size_t i = 0; i + 8 <= head.size(); ++i) {
        if (head[i] != kHeaderId0 || head[i + 1] != kHeaderId1 || head[i + 3] >= 11 ||
            head[i + 5] >= 0x40 || head[i + 6] >= 0x40 || head[i + 7] >= 0x20) {
            continue;
        }
        if (i == 0 || (i > 32 && selfExtractor)) {
            main = i;
            break;
        }
    }
    if (main == SIZE_MAX) return false;
    uint16_t basicSize = LoadLe16(&head[main + 2]);
    if (basicSize == 0 || basicSize > kMaxBasicHeader) return false;
    // Past the main header and its CRC, then the chain of extended headers.
    uint64_t pos = main + 4 + basicSize + 4;
    for (int n = 0;; ++n) {
        unsigned char sizeBytes[2];
        if (n == kMaxExtendedHeaders || ReadExact(pos, sizeBytes, 2) != kMemberRead) return false;
        pos += 2;
        uint16_t extSize = LoadLe16(sizeBytes);
        if (extSize == 0) break;
        pos += extSize + 4;
    }
    position_ = pos;
    return true;
}

int ArjReader::ReadNext(ArchiveMember& member) {
    uint64_t at = position_;
    if (at > FileSize()) return kMemberBeyondEnd;
    unsigned char id[4];
    size_t done = 0;
    if (source_->ReadAt(at, id, sizeof id, done) != kNoError) return kMemberReadError;
    if (done == 0) return kMemberEnd;
    if (done < sizeof id) return kMemberReadError;
    if (id[0] != kHeaderId0 || id[1] != kHeaderId1) return kMemberDamaged;
    uint16_t basicSize = LoadLe16(id + 2);
    if (basicSize == 0) return kMemberEnd;  // the end-of-archive header
    if (basicSize > kMaxBasicHeader) return kMemberDamaged;
    std::vector<unsigned char> h(basicSize);
    if (ReadExact(at + 4, h.data(), h.size()) != kMemberRead) return kMemberReadError;
    size_t firstSize = h[0];
    if (firstSize < kMinFirstHeader || firstSize > h.size()) return kMemberDamaged;
    unsigned char host = h[3];
    unsigned char flags = h[4];
    unsigned char fileType = h[6];
    uint32_t stamp = LoadLe32(&h[8]);
    if (HostStoresUnixTime(host)) {
        PackedDateTime local = PackLocalTime(stamp);
        member.time = local.time;
        member.date = local.date;
    } else {
        member.time = static_cast<uint16_t>(stamp & 0xFFFF);
        member.date = static_cast<uint16_t>(stamp >> 16);
    }
    member.compressedSize = LoadLe32(&h[12]);
    member.size = LoadLe32(&h[16]);
    uint16_t mode = LoadLe16(&h[26]);
    // The name follows the first header (whose size covers the optional extended position and
    // the extra dates of newer versions), zero-terminated inside the basic header.
    const unsigned char* name = &h[firstSize];
    const void* zero = std::memchr(name, 0, h.size() - firstSize);
    if (!zero) return kMemberDamaged;
    member.name.assign(reinterpret_cast<const char*>(name),
                       static_cast<const unsigned char*>(zero) - name);
    if (HostKeepsDosAttributes(host)) {
        member.attributes = mode & 0x3F;
    } else {
        member.attributes = (mode & kUnixOwnerWrite) ? 0 : 0x01;
        member.attributes |= fileType == kFileTypeDirectory ? 0x10 : 0x20;
    }
    if (fileType == kFileTypeDirectory) member.attributes |= 0x10;
    if (flags & kFlagGarbled) member.attributes |= kMemberEncrypted;

    uint64_t pos = at + 4 + basicSize + 4;
    for (int n = 0;; ++n) {
        if (n == kMaxExtendedHeaders) return kMemberDamaged;
        unsigned char sizeBytes[2];
        int rc = ReadExact(pos, sizeBytes, 2);
        if (rc != kMemberRead) return kMemberReadError;
        pos += 2;
        uint16_t extSize = LoadLe16(sizeBytes);
        if (extSize == 0) break;
        pos += extSize + 4;
    }
    uint64_t next = pos + member.compressedSize;
    if (next <= at) return kMemberStuck;
    position_ = next;
    return kMemberRead;
}
