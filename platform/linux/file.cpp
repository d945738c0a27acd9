// Handle-based file access.

#include "platform/file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/linux/fs_internal.h"
#include "platform/linux/host_calls.h"
#include "platform/walk.h"

File::~File() {
    Close();
}

// The source is left with -1, so its destructor does not close the descriptor that now belongs
// here.
File::File(File&& other) noexcept : fd_(other.fd_), openedSize_(other.openedSize_) {
    other.fd_ = -1;
    other.openedSize_ = -1;
}

// Without the self check, Close would drop the very descriptor that is to be kept.
File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = other.fd_;
        openedSize_ = other.openedSize_;
        other.fd_ = -1;
        other.openedSize_ = -1;
    }
    return *this;
}

// Closes what the object held first, so a failed open leaves it closed. Modes that need an
// existing file resolve the full path; the creating modes resolve through the parent, because the
// last name may not exist yet.
ErrorCode File::Open(std::string_view path, OpenMode mode) {
    Close();
    if (path.empty()) return kErrFileNotFound;  // a file with no place (no configuration directory)
    std::string host;
    ErrnoContext context = ErrnoContext::kGeneral;
    int flags = O_CLOEXEC;
    switch (mode) {
        case OpenMode::kRead:
            flags |= O_RDONLY;
            break;
        case OpenMode::kReadRegular:
            // O_NONBLOCK keeps the open from hanging on a FIFO without a writer, and O_NOCTTY
            // keeps a terminal from becoming the controlling one.
            flags |= O_RDONLY | O_NONBLOCK | O_NOCTTY;
            break;
        case OpenMode::kReadWrite:
            flags |= O_RDWR;
            break;
        case OpenMode::kCreateTruncate:
            flags |= O_WRONLY | O_CREAT | O_TRUNC;
            break;
        case OpenMode::kCreateNew:
            flags |= O_WRONLY | O_CREAT | O_EXCL;
            context = ErrnoContext::kCreate;
            break;
        case OpenMode::kAppend:
            flags |= O_WRONLY | O_CREAT | O_APPEND;
            break;
    }
    if (mode == OpenMode::kRead || mode == OpenMode::kReadRegular || mode == OpenMode::kReadWrite) {
        if (ErrorCode rc = HostPathFromDrivePath(path, host)) return rc;
    } else {
        std::string parent, name;
        if (ErrorCode rc = ResolveHostParent(path, parent, name, host)) return rc;
    }
    int fd = sys::Open(host.c_str(), flags, 0666);
    if (fd < 0) return HostError(errno, host, context);
    struct stat st;
    // A read-only open succeeds on a directory, so the type has to be checked afterwards. If the
    // status can't be had, kReadRegular refuses the file, while the other modes go on with an
    // unknown size of -1.
    const bool statusKnown = sys::Fstat(fd, &st) == 0;
    if (statusKnown && S_ISDIR(st.st_mode)) {
        close(fd);
        return kErrAccessDenied;
    }
    if (mode == OpenMode::kReadRegular) {
        // Opened without waiting for a writer or a device; only a plain file is read.
        if (!statusKnown || !S_ISREG(st.st_mode)) {
            close(fd);
            return kErrAccessDenied;
        }
        // Non-blocking mode was needed only for the open itself.
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    fd_ = fd;
    openedSize_ = statusKnown ? static_cast<int64_t>(st.st_size) : -1;
    return kNoError;
}

// Repeats short reads until the length is reached or the file ends. The end is no error: asking
// for 16 bytes of a 10-byte file returns kNoError with done at 10, so callers must check done.
// After an error, done counts the bytes that arrived before it.
ErrorCode File::Read(void* buffer, size_t length, size_t& done) {
    done = 0;
    while (done < length) {
        ssize_t n = sys::Read(fd_, static_cast<char*>(buffer) + done, length - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return ErrorFromErrno(errno);
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return kNoError;
}

// Passes its own offset with each call, moved on by done, instead of using the position that Read
// and Seek share.
ErrorCode File::ReadAt(uint64_t offset, void* buffer, size_t length, size_t& done) {
    done = 0;
    while (done < length) {
        ssize_t n = sys::Pread(fd_, static_cast<char*>(buffer) + done, length - done,
                               static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return ErrorFromErrno(errno);
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return kNoError;
}

// A short write continues at the first byte not yet taken. On an error, done tells how much was
// already written.
ErrorCode File::Write(const void* buffer, size_t length, size_t& done) {
    done = 0;
    while (done < length) {
        ssize_t n = sys::Write(fd_, static_cast<const char*>(buffer) + done, length - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return ErrorFromErrno(errno);
        }
        done += static_cast<size_t>(n);
    }
    return kNoError;
}

// A whence of 1 counts from the current position, 2 from the end, and other values from the start.
// On failure position is left as it was.
ErrorCode File::Seek(int64_t offset, int whence, uint64_t& position) {
    int how = whence == 1 ? SEEK_CUR : whence == 2 ? SEEK_END : SEEK_SET;
    off_t pos = lseek(fd_, static_cast<off_t>(offset), how);
    if (pos < 0) return ErrorFromErrno(errno);
    position = static_cast<uint64_t>(pos);
    return kNoError;
}

// The name is looked up relative to the open directory's descriptor and must be a single
// component, hence the refusal of a slash.
ErrorCode File::OpenIn(const WalkDirectory& dir, std::string_view name) {
    Close();
    if (!dir.IsOpen() || name.empty() || name.find('/') != std::string_view::npos)
        return kErrFileNotFound;
    const int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    std::string host(name);
    int fd = sys::Openat(dir.fd_, host.c_str(), flags);
    // The name as given comes first, so an entry that really bears it wins over the translated
    // form.
    if (fd < 0 && errno == ENOENT && HoldsShownBackslash(name)) {
        host = HostNameOf(name);
        fd = sys::Openat(dir.fd_, host.c_str(), flags);
    }
    if (fd < 0) return ErrorFromErrno(errno);
    // Only a plain file is read, without waiting for a writer or a device.
    struct stat st;
    if (sys::Fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return kErrAccessDenied;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    fd_ = fd;
    openedSize_ = static_cast<int64_t>(st.st_size);
    return kNoError;
}

// Reports the size taken at open, which later writes do not update. The descriptor is tested too,
// because Close leaves openedSize_ standing.
bool File::OpenedSize(uint64_t& size) const {
    if (fd_ < 0 || openedSize_ < 0) return false;
    size = static_cast<uint64_t>(openedSize_);
    return true;
}

// Asks the system anew, so it sees growth that OpenedSize does not.
ErrorCode File::Size(uint64_t& size) {
    struct stat st;
    if (sys::Fstat(fd_, &st) != 0) return ErrorFromErrno(errno);
    size = static_cast<uint64_t>(st.st_size);
    return kNoError;
}

ErrorCode File::Truncate(uint64_t size) {
    if (sys::Ftruncate(fd_, static_cast<off_t>(size)) != 0) return ErrorFromErrno(errno);
    return kNoError;
}

ErrorCode File::Sync() {
    if (sys::Fsync(fd_) != 0) return ErrorFromErrno(errno);
    return kNoError;
}

// Forgetting the number makes a second call harmless; the system may already have given the same
// number to another file.
void File::Close() {
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
}

ErrorCode ReadWholeFile(std::string_view path, std::string& out) {
    out.clear();
    File file;
    if (ErrorCode rc = file.Open(path, OpenMode::kRead)) return rc;
    uint64_t size = 0;
    if (ErrorCode rc = file.Size(size)) return rc;
    // The reported size is only a first guess. The text is cut to what really arrived, and the
    // loop below appends what lies beyond: 5000 further bytes come as 4096 and then 904.
    out.resize(static_cast<size_t>(size));
    size_t done = 0;
    if (ErrorCode rc = file.Read(out.data(), out.size(), done)) return rc;
    out.resize(done);
    // A file that grew meanwhile: take the rest as well.
    char chunk[4096];
    while (file.Read(chunk, sizeof chunk, done) == kNoError && done > 0) out.append(chunk, done);
    return kNoError;
}

namespace {

constexpr int kTemporaryAttempts = 100;

// Creates the temporary beside `host`: "<target>.new-<pid>", and when something already has
// that name (left by a crash, or planted), further names with a random tail. O_EXCL with
// O_NOFOLLOW never opens what is there: a link at the name is neither followed nor reused.
int CreateTemporaryBeside(const std::string& host, std::string& temp) {
    const std::string base = host + ".new-" + std::to_string(getpid());
    temp = base;
    for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
        if (attempt > 0) {
            uint32_t tail = 0;
            // Should the random source fail, the odd multiplier still gives each attempt its own
            // 32-bit tail: attempt 1 yields 2654435761, attempt 2 wraps to 1013904226.
            if (getrandom(&tail, sizeof tail, 0) != static_cast<ssize_t>(sizeof tail))
                tail = static_cast<uint32_t>(attempt) * 2654435761u;
            temp = base + "-" + std::to_string(tail);
        }
        int fd =
            sys::Open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    // The caller builds its error from errno, so it is set again after the last attempt.
    errno = EEXIST;
    return -1;
}

// Returns 0 or the errno value, so the caller can keep the first error of several steps.
int WriteAllTo(int fd, std::string_view data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = sys::Write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += static_cast<size_t>(n);
    }
    return 0;
}

}  // namespace

// Writes a temporary in the same directory and renames it over the target, so a reader sees either
// the old content or the new, and a failure before the rename leaves the target alone.
ErrorCode WriteFileReplacing(std::string_view path, std::string_view data) {
    if (path.empty()) return kErrPathNotFound;  // no place was found for the file
    std::string parent, name, host;
    if (ErrorCode rc = ResolveHostParent(path, parent, name, host)) return rc;
    if (name.empty()) return kErrAccessDenied;
    // A file replaced keeps its permission bits; a new one is the user's alone.
    mode_t mode = 0600;
    struct stat old;
    // Lstat looks at the entry itself: a symbolic link lends no permission bits and is itself
    // replaced by the rename.
    if (sys::Lstat(host.c_str(), &old) == 0) {
        if (S_ISDIR(old.st_mode)) return kErrAccessDenied;
        if (S_ISREG(old.st_mode)) mode = old.st_mode & 0777;
    } else if (errno != ENOENT) {
        return HostError(errno, host);
    }
    std::string temp;
    int fd = CreateTemporaryBeside(host, temp);
    if (fd < 0) return HostError(errno, temp, ErrnoContext::kCreate);
    int err = WriteAllTo(fd, data);
    // The temporary was created with 0600, so an old mode such as 0644 has to be set explicitly;
    // unlike the mode given to open, this one is not cut by the umask.
    if (err == 0 && mode != 0600 && sys::Fchmod(fd, mode) != 0) err = errno;
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // an incomplete file.
    if (err == 0 && sys::Fsync(fd) != 0) err = errno;
    // Closes even after an earlier error, but its own error counts only if there was none before.
    if (sys::Close(fd) != 0 && err == 0) err = errno;
    if (err == 0 && sys::Rename(temp.c_str(), host.c_str()) != 0) err = errno;
    if (err != 0) {
        unlink(temp.c_str());
        return HostError(err, host, ErrnoContext::kCreate);
    }
    return kNoError;
}
