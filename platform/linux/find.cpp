// Directory enumeration: one open directory per search, entries read in large batches with
// getdents64 and examined with fstatat relative to the open directory.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/linux/fs_internal.h"

namespace {
constexpr size_t kDirBufferSize = 64 * 1024;
}

struct FindHandle::Impl {
    int fd = -1;
    std::string hostDir;  // with a trailing "/", to build the paths of entries
    std::string pattern;
    uint16_t mask = 0;
    AttributeStore store = AttributeStore::kExtendedAttribute;
    std::vector<char> buffer = std::vector<char>(kDirBufferSize);
    size_t used = 0;
    size_t offset = 0;
    bool ended = false;
    std::string entryPath;
    std::string shownName;  // the last entry's name, when it differs from the host's

    ~Impl() {
        if (fd >= 0) close(fd);
    }
};

FindHandle::FindHandle() = default;
FindHandle::~FindHandle() = default;

namespace {

bool NeedsStatusOnlyForDirectories(uint16_t mask) {
    return (mask >> 8) & kAttrDirectory;
}

// Advances to the next entry that passes the pattern and the mask.
ErrorCode NextEntry(FindHandle::Impl& h, FindEntry& entry) {
    const uint16_t allowed = h.mask & 0xFF;
    const uint16_t required = h.mask >> 8;
    for (;;) {
        if (h.offset >= h.used) {
            if (h.ended) return kErrNoMoreFiles;
            ssize_t n = getdents64(h.fd, h.buffer.data(), h.buffer.size());
            if (n < 0) return ErrorFromErrno(errno);
            if (n == 0) {
                h.ended = true;
                return kErrNoMoreFiles;
            }
            h.used = static_cast<size_t>(n);
            h.offset = 0;
        }
        auto* d = reinterpret_cast<dirent64*>(h.buffer.data() + h.offset);
        h.offset += d->d_reclen;
        const char* name = d->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
        const std::string_view hostName(name);
        std::string_view nameView = hostName;
        // A name holding a backslash is shown with U+29F5 in its place.
        if (hostName.find('\\') != std::string_view::npos) {
            h.shownName = ShownName(hostName);
            nameView = h.shownName;
        }
        if (!WildcardMatch(h.pattern, nameView)) continue;
        // Directory-only searches skip other entries by their type, without a stat.
        if (NeedsStatusOnlyForDirectories(h.mask) && d->d_type != DT_DIR && d->d_type != DT_UNKNOWN)
            continue;
        struct stat st;
        if (fstatat(h.fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;  // gone meanwhile
        h.entryPath.resize(h.hostDir.size());
        h.entryPath += hostName;
        uint16_t attributes = ReadAttributes(h.fd, h.entryPath, hostName, st, h.store);
        const uint16_t special = attributes & (kAttrHidden | kAttrSystem | kAttrDirectory);
        if (special & ~allowed) continue;
        if ((attributes & required) != required) continue;
        entry.name = nameView;
        FillStatus(st, attributes, entry.status);
        return kNoError;
    }
}

}  // namespace

ErrorCode FindFirst(std::string_view pattern, uint16_t attributeMask, FindHandle& handle,
                    FindEntry& entry) {
    FindClose(handle);
    // The directory part keeps its separator or drive colon; the rest is the pattern.
    size_t separator = pattern.find_last_of("\\/");
    size_t dirLength = separator != std::string_view::npos        ? separator + 1
                       : pattern.size() >= 2 && pattern[1] == ':' ? 2
                                                                  : 0;
    std::string_view dirPart = pattern.substr(0, dirLength);
    std::string_view namePart = pattern.substr(dirPart.size());
    ResolvedPath resolved;
    if (ErrorCode rc = ResolveHost(dirPart.empty() ? std::string_view(".") : dirPart, resolved))
        return rc;
    int fd = open(resolved.host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        ErrorCode rc = HostError(errno, resolved.host);
        return rc == kErrFileNotFound ? kErrPathNotFound : rc;
    }
    auto impl = std::make_unique<FindHandle::Impl>();
    impl->fd = fd;
    impl->hostDir = resolved.host;
    if (impl->hostDir.back() != '/') impl->hostDir += '/';
    impl->pattern = namePart.empty() ? std::string("*") : std::string(namePart);
    impl->mask = attributeMask;
    impl->store = AttributeStoreOf(fd);
    impl->entryPath.reserve(impl->hostDir.size() + 256);
    impl->entryPath = impl->hostDir;
    handle.impl = std::move(impl);
    return NextEntry(*handle.impl, entry);
}

ErrorCode FindNext(FindHandle& handle, FindEntry& entry) {
    if (!handle.impl) return kErrNoMoreFiles;
    return NextEntry(*handle.impl, entry);
}

void FindClose(FindHandle& handle) {
    handle.impl.reset();
}
