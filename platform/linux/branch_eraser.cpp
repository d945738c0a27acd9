// Deleting inside a branch relative to its open top directory: openat2 refuses links and mount
// points on the way, files go with unlinkat on their open directory.

#include "platform/branch_eraser.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include "platform/linux/fs_internal.h"
#include "platform/linux/host_calls.h"

namespace {

// O_NOFOLLOW refuses a link only in the last component, and O_DIRECTORY refuses anything there but
// a directory. Links in the components before it are left to the resolve flags in OpenBelow.
constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// EXDEV keeps its own code so that a caller can tell a mount point from a missing path. A link or
// a plain file standing where a directory was wanted counts as not found.
ErrorCode ReachError(int err) {
    if (err == EXDEV) return kErrNotSameDevice;
    if (err == ELOOP || err == ENOTDIR || err == ENOENT) return kErrPathNotFound;
    return ErrorFromErrno(err);
}

// A call on a name that the system may show with U+29F5 for a host "\": exactly first, then
// with the host's name.
template <typename Call>
int OnShownName(std::string_view name, Call call) {
    std::string host(name);
    int rc = call(host.c_str());
    // Only ENOENT earns the second try; any other failure concerns an entry that was found, and
    // its errno must reach the caller unchanged.
    if (rc < 0 && errno == ENOENT && HoldsShownBackslash(name)) {
        host = HostNameOf(name);
        rc = call(host.c_str());
    }
    return rc;
}

}  // namespace

// entered_ may be the same descriptor as top_, so it is closed separately only when it differs. A
// second close of one number could hit a descriptor opened elsewhere in the meantime.
BranchEraser::~BranchEraser() {
    if (entered_ >= 0 && entered_ != top_) close(entered_);
    if (top_ >= 0) close(top_);
}

// Must succeed before the other methods can work, since they refuse while the descriptors are
// negative. Members change only after both open and fstat have succeeded, so a failure leaves the
// object as it was.
ErrorCode BranchEraser::Open(std::string_view topPath) {
    ResolvedPath resolved;
    if (ErrorCode rc = ResolveHost(topPath, resolved)) return rc;
    int fd = open(resolved.host.c_str(), kDirectoryFlags);
    if (fd < 0) return ReachError(errno);
    struct stat st;
    if (fstat(fd, &st) != 0) {
        int err = errno;
        close(fd);
        return ErrorFromErrno(err);
    }
    top_ = entered_ = fd;
    device_ = st.st_dev;
    topPath_.assign(topPath);
    return kNoError;
}

// Turns a drive path at or below the top into one relative to top_. With the top C:\Work,
// "c:\work\a\b" gives "a/b" and "C:\Work" gives "". "C:\Workshop" fails because the rest, "shop",
// does not start with a backslash. A top such as "C:\" already ends in the separator, so nothing
// is stripped.
bool BranchEraser::RelativeHost(std::string_view drivePath, std::string& out) const {
    out.clear();
    if (drivePath.size() < topPath_.size() ||
        !NamesEqualNoCase(drivePath.substr(0, topPath_.size()), topPath_))
        return false;
    std::string_view rest = drivePath.substr(topPath_.size());
    if (!rest.empty() && topPath_.back() != '\\') {
        if (rest[0] != '\\') return false;
        rest.remove_prefix(1);
    }
    for (char c : rest) out += c == '\\' ? '/' : c;
    return true;
}

// The caller owns the returned descriptor. The empty path therefore yields a duplicate, so that
// closing the result leaves top_ open.
int BranchEraser::OpenBelow(const std::string& relative, ErrorCode& rc) const {
    rc = kNoError;
    if (relative.empty()) return dup(top_);
    auto openBelow = [this](const char* path) {
        struct open_how how = {};
        how.flags = kDirectoryFlags;
        // These flags cover every component, not just the last: a link fails with ELOOP, while
        // crossing a mount point or climbing out of the top fails with EXDEV. ReachError relies on
        // that difference.
        how.resolve =
            RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_XDEV | RESOLVE_NO_MAGICLINKS;
        int fd = static_cast<int>(syscall(SYS_openat2, top_, path, &how, sizeof how));
        if (fd < 0 && errno == ENOSYS) {
            // Kernels before 5.6: the last component is never a link, and the device tells a
            // mount point.
            fd = openat(top_, path, kDirectoryFlags);
            struct stat st;
            if (fd >= 0 && fstat(fd, &st) == 0 && st.st_dev != device_) {
                close(fd);
                // Set after close, which may change errno. Being other than ENOENT, it also keeps
                // OnShownName from trying a second name.
                errno = EXDEV;
                return -1;
            }
        }
        return fd;
    };
    int fd = OnShownName(relative, openBelow);
    if (fd < 0) rc = ReachError(errno);
    return fd;
}

// Chooses the directory that DeleteFile and MakeWritable act on. The new one is opened before the
// old one is closed, so a failed call leaves the earlier directory entered.
ErrorCode BranchEraser::Enter(std::string_view drivePath) {
    std::string relative;
    if (top_ < 0 || !RelativeHost(drivePath, relative)) return kErrPathNotFound;
    ErrorCode rc;
    // The top is used directly here, without a duplicate, hence the comparisons with top_ before
    // each close. rc is unset on this route but is not read, as top_ is not negative.
    int fd = relative.empty() ? top_ : OpenBelow(relative, rc);
    if (fd < 0) return rc;
    if (entered_ >= 0 && entered_ != top_) close(entered_);
    entered_ = fd;
    return kNoError;
}

// Takes the same route as Enter but closes the descriptor at once and leaves entered_ alone.
ErrorCode BranchEraser::Reach(std::string_view drivePath) const {
    std::string relative;
    if (top_ < 0 || !RelativeHost(drivePath, relative)) return kErrPathNotFound;
    if (relative.empty()) return kNoError;
    ErrorCode rc;
    int fd = OpenBelow(relative, rc);
    if (fd >= 0) close(fd);
    return rc;
}

// With flags 0 unlinkat refuses a directory, and a link is removed itself while its target stays.
ErrorCode BranchEraser::DeleteFile(std::string_view name) {
    if (entered_ < 0 || name.empty()) return kErrFileNotFound;
    int rc = OnShownName(name, [this](const char* n) { return sys::Unlinkat(entered_, n, 0); });
    return rc == 0 ? kNoError : ErrorFromErrno(errno);
}

// Entries can be removed only from a directory that grants write permission. Only the owner's
// write bit is added, and the mask 07777 carries the other mode bits over: 0555 becomes 0755.
ErrorCode BranchEraser::MakeWritable() {
    struct stat st;
    if (entered_ < 0 || fstat(entered_, &st) != 0) return kErrPathNotFound;
    if (st.st_mode & S_IWUSR) return kNoError;
    if (sys::Fchmod(entered_, (st.st_mode & 07777) | S_IWUSR) != 0) return ErrorFromErrno(errno);
    return kNoError;
}

ErrorCode BranchEraser::RemoveDirectory(std::string_view drivePath) {
    std::string relative;
    // An empty relative path means the top itself, which is refused: it has no parent that can be
    // reached from top_.
    if (top_ < 0 || !RelativeHost(drivePath, relative) || relative.empty()) return kErrAccessDenied;
    // "a/b/c" splits into the parent "a/b" and the name "c". A plain "c" has an empty parent, for
    // which OpenBelow duplicates top_.
    const size_t cut = relative.rfind('/');
    const std::string parent = cut == std::string::npos ? std::string() : relative.substr(0, cut);
    const std::string name = relative.substr(cut == std::string::npos ? 0 : cut + 1);
    ErrorCode rc;
    int fd = OpenBelow(parent, rc);
    if (fd < 0) return rc;
    int done =
        OnShownName(name, [fd](const char* n) { return sys::Unlinkat(fd, n, AT_REMOVEDIR); });
    int err = errno;
    close(fd);
    if (done == 0) return kNoError;
    // POSIX lets a system report a directory that still has entries with either code, so both are
    // folded into one.
    return ErrorFromErrno(err == EEXIST ? ENOTEMPTY : err);
}
