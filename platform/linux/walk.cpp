// Directory walks relative to open directory handles: getdents64 batches and fstatat of each
// entry, so no entry costs a path lookup from the root. Stored attribute bits are read only in
// directories marked as holding them.

#include "platform/walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <malloc.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/linux/fs_internal.h"

namespace {

constexpr size_t kBatchBytes = 32 * 1024;

// Attributes of an entry; whole paths are built only for directories whose stored values
// need them (FAT ioctls, kernels without getxattrat).
uint16_t AttributesAt(int dirFd, const char* name, size_t length, const struct stat& st,
                      AttributeStore store, const std::string& hostDir, std::string& scratch) {
    // Without stored attributes the path would not be used, so it is not built. scratch is reused
    // from entry to entry to avoid a new allocation each time.
    if (store == AttributeStore::kNone) {
        scratch.clear();
    } else {
        scratch.assign(hostDir);
        scratch.append(name, length);
    }
    return ReadAttributes(dirFd, scratch, std::string_view(name, length), st, store);
}

}  // namespace

WalkDirectory::~WalkDirectory() {
    Close();
}

WalkDirectory::WalkDirectory(WalkDirectory&& other) noexcept {
    *this = std::move(other);
}

WalkDirectory& WalkDirectory::operator=(WalkDirectory&& other) noexcept {
    if (this != &other) {
        // Releases the descriptor held so far, which would leak when fd_ is overwritten.
        Close();
        fd_ = other.fd_;
        device_ = other.device_;
        store_ = other.store_;
        onFat_ = other.onFat_;
        // Names move together with the object, so entries read through the old one keep valid
        // offsets here.
        hostPath_ = std::move(other.hostPath_);
        names_ = std::move(other.names_);
        read_ = other.read_;
        // Leaves the source closed; otherwise both destructors would close the same descriptor.
        other.fd_ = -1;
    }
    return *this;
}

// Only the descriptor goes. names_ stays until the next ReadEntries, DropNames or move.
void WalkDirectory::Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

ErrorCode WalkDirectory::Open(std::string_view drivePath) {
    Close();
    ResolvedPath resolved;
    if (ErrorCode rc = ResolveHost(drivePath, resolved)) return rc;
    int fd = open(resolved.host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        ErrorCode rc = HostError(errno, resolved.host);
        // A missing directory is a missing path to the caller, not a missing file.
        return rc == kErrFileNotFound ? kErrPathNotFound : rc;
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
        int err = errno;
        close(fd);
        return ErrorFromErrno(err);
    }
    fd_ = fd;
    device_ = st.st_dev;
    read_ = false;
    onFat_ = IsFatDirectory(fd);
    store_ = static_cast<int>(AttributeStoreOf(fd, onFat_));
    hostPath_ = resolved.host;
    // The stored path always ends in one slash, because AttributesAt and Adopt append names
    // directly. A root of "/" stays as it is.
    if (hostPath_.back() != '/') hostPath_ += '/';
    return kNoError;
}

namespace {

int OpenDirectoryAt(int parentFd, const char* name) {
    // O_NOFOLLOW keeps a walk inside its tree: a symbolic link in the place of a directory makes
    // the open fail.
    return openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// A name as ReadEntries shows it: exactly first, then with U+29F5 turned back into "\".
// `hostName` is the name that was opened.
int OpenShownDirectoryAt(int parentFd, std::string_view name, std::string& hostName) {
    hostName.assign(name);
    int fd = OpenDirectoryAt(parentFd, hostName.c_str());
    if (fd < 0 && errno == ENOENT && HoldsShownBackslash(name)) {
        // hostName is left at the spelling tried last, since Adopt needs the real host name for
        // the stored path.
        hostName = HostNameOf(name);
        fd = OpenDirectoryAt(parentFd, hostName.c_str());
    }
    return fd;
}

ErrorCode OpenChildError(int err) {
    // The entry vanished or is no longer a directory since it was listed.
    if (err == ELOOP || err == ENOTDIR || err == ENOENT) return kErrPathNotFound;
    return ErrorFromErrno(err);
}

}  // namespace

void WalkDirectory::Adopt(int fd, uint64_t device, const WalkDirectory& parent,
                          std::string_view name) {
    // Takes ownership of fd. The name must be in host spelling, because hostPath_ is used for real
    // lookups.
    fd_ = fd;
    device_ = device;
    read_ = false;
    // One file system question per file system the walk enters.
    onFat_ = device == parent.device_ ? parent.onFat_ : IsFatDirectory(fd);
    store_ = static_cast<int>(AttributeStoreOf(fd, onFat_));
    hostPath_.reserve(parent.hostPath_.size() + name.size() + 1);
    hostPath_ = parent.hostPath_;
    hostPath_ += name;
    hostPath_ += '/';
}

ErrorCode WalkDirectory::OpenChild(const WalkDirectory& parent, std::string_view name) {
    // The parent must be a different object: closing this one first would otherwise take away the
    // descriptor the child is opened from.
    Close();
    std::string hostName;
    int fd = OpenShownDirectoryAt(parent.fd_, name, hostName);
    if (fd < 0) return OpenChildError(errno);
    struct stat st;
    if (fstat(fd, &st) != 0) {
        int err = errno;
        close(fd);
        return ErrorFromErrno(err);
    }
    Adopt(fd, st.st_dev, parent, hostName);
    return kNoError;
}

ErrorCode WalkDirectory::OpenChild(const WalkDirectory& parent, const WalkEntry& entry) {
    Close();
    // Names are stored with a zero byte behind them.
    int fd = OpenDirectoryAt(parent.fd_, parent.names_.data() + entry.nameOffset);
    if (fd < 0 && errno == ENOENT && HoldsShownBackslash(parent.NameOf(entry))) {
        std::string hostName;
        fd = OpenShownDirectoryAt(parent.fd_, parent.NameOf(entry), hostName);
        if (fd < 0) return OpenChildError(errno);
        Adopt(fd, entry.status.device, parent, hostName);
        return kNoError;
    }
    if (fd < 0) return OpenChildError(errno);
    Adopt(fd, entry.status.device, parent, parent.NameOf(entry));
    return kNoError;
}

ErrorCode WalkDirectory::OpenChild(const WalkDirectory& parent, std::string_view name,
                                   uint64_t device) {
    Close();
    char buffer[256];
    std::string heap;
    const char* text = buffer;
    // openat needs a closing zero byte that a string_view may lack. Names up to 255 bytes fit the
    // stack buffer, so usual names cost no allocation.
    if (name.size() < sizeof buffer) {
        std::memcpy(buffer, name.data(), name.size());
        buffer[name.size()] = '\0';
    } else {
        heap.assign(name);
        text = heap.c_str();
    }
    int fd = OpenDirectoryAt(parent.fd_, text);
    if (fd < 0 && errno == ENOENT && HoldsShownBackslash(name)) {
        std::string hostName;
        fd = OpenShownDirectoryAt(parent.fd_, name, hostName);
        if (fd < 0) return OpenChildError(errno);
        Adopt(fd, device, parent, hostName);
        return kNoError;
    }
    if (fd < 0) return OpenChildError(errno);
    Adopt(fd, device, parent, name);
    return kNoError;
}

void WalkDirectory::DropNames() {
    // clear would keep the capacity; swapping with an empty vector gives the memory back. Offsets
    // of earlier entries are useless afterwards, so children must then be opened by name.
    std::vector<char>().swap(names_);
}

ErrorCode WalkDirectory::OpenBelow(const WalkDirectory& top, std::string_view relativeHostPath) {
    Close();
    std::string path(relativeHostPath);
    // path is captured by reference, so the second call below opens the converted name.
    auto openBelow = [&] {
        struct open_how how = {};
        how.flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        // The kernel refuses the whole path if any component is a link, leaves top or crosses into
        // another mount. Plain O_NOFOLLOW guards only the last component.
        how.resolve =
            RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_XDEV | RESOLVE_NO_MAGICLINKS;
        int fd = static_cast<int>(syscall(SYS_openat2, top.fd_, path.c_str(), &how, sizeof how));
        if (fd < 0 && errno == ENOSYS) {
            // Kernels before 5.6: the components were found as directories by the walk, so
            // only a change in the meantime could put a link on the way; the last one is never
            // taken.
            fd = openat(top.fd_, path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        }
        return fd;
    };
    int fd = openBelow();
    // Names the walk showed with U+29F5 for a backslash.
    if (fd < 0 && errno == ENOENT && HoldsShownBackslash(path)) {
        path = HostNameOf(path);
        fd = openBelow();
    }
    if (fd < 0) {
        int err = errno;
        // EXDEV is how openat2 reports a path that leaves top or enters another mount.
        if (err == ELOOP || err == ENOTDIR || err == ENOENT || err == EXDEV)
            return kErrPathNotFound;
        return ErrorFromErrno(err);
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
        int err = errno;
        close(fd);
        return ErrorFromErrno(err);
    }
    fd_ = fd;
    read_ = false;
    device_ = st.st_dev;
    // The device can differ from top's when the openat fallback was used, as it has no check for
    // mounts.
    onFat_ = device_ == top.device_ ? top.onFat_ : IsFatDirectory(fd);
    store_ = static_cast<int>(AttributeStoreOf(fd, onFat_));
    hostPath_ = top.hostPath_;
    hostPath_ += path;
    hostPath_ += '/';
    return kNoError;
}

ErrorCode WalkDirectory::ReadEntries(WalkDetail detail, std::vector<WalkEntry>& out) {
    out.clear();
    // Entries from an earlier call lose their names here, since their offsets refer to the old
    // contents.
    names_.clear();
    if (fd_ < 0) return kErrInvalidParameter;
    // The first read leaves the directory position at the end, so a repeated one must rewind or it
    // would find nothing.
    if (read_ && lseek(fd_, 0, SEEK_SET) != 0) return ErrorFromErrno(errno);
    read_ = true;
    const AttributeStore store = static_cast<AttributeStore>(store_);
    // The kernel writes dirent64 records straight into the buffer, and their 64-bit fields need
    // this alignment.
    alignas(8) char batch[kBatchBytes];
    std::string scratch;
    for (;;) {
        ssize_t n = getdents64(fd_, batch, sizeof batch);
        if (n < 0) return ErrorFromErrno(errno);
        if (n == 0) break;
        for (ssize_t offset = 0; offset < n;) {
            auto* d = reinterpret_cast<dirent64*>(batch + offset);
            // Advanced before the tests below, so that each continue moves on to the next record.
            offset += d->d_reclen;
            const char* name = d->d_name;
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
                continue;
            // Some file systems report DT_UNKNOWN, so those entries pass here and are decided by
            // the mode from fstatat.
            if (detail == WalkDetail::kDirectoriesOnly && d->d_type != DT_DIR &&
                d->d_type != DT_UNKNOWN)
                continue;
            size_t length = std::strlen(name);
            struct stat st;
            if (fstatat(fd_, name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;  // gone meanwhile
            if (detail == WalkDetail::kDirectoriesOnly && !S_ISDIR(st.st_mode)) continue;
            WalkEntry entry;
            FillStatus(st, AttributesAt(fd_, name, length, st, store, hostPath_, scratch),
                       entry.status);
            // Names lie back to back, each with its zero byte: "ab" and "c" get offsets 0 and 3.
            // Offsets are stored instead of pointers because names_ may move as it grows.
            entry.nameOffset = static_cast<uint32_t>(names_.size());
            if (std::memchr(name, '\\', length)) {
                // Shown with U+29F5 for each backslash; OpenChild finds the host name again.
                const std::string shown = ShownName(std::string_view(name, length));
                entry.nameLength = static_cast<uint32_t>(shown.size());
                names_.insert(names_.end(), shown.c_str(), shown.c_str() + shown.size() + 1);
            } else {
                entry.nameLength = static_cast<uint32_t>(length);
                names_.insert(names_.end(), name, name + length + 1);
            }
            out.push_back(entry);
        }
    }
    return kNoError;
}

void ReleaseFreeHeap() {
    // Hands free heap memory back to the system, which free alone often keeps for later use.
    malloc_trim(0);
}

int UsableProcessorCount() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // Counts the processors this thread may run on, which can be fewer than the machine has. If
    // the question fails, one is assumed.
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return std::max(1, CPU_COUNT(&set));
}
