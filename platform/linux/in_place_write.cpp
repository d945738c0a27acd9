// Writing changed bytes over a file where they stand (the hex editor's save).

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file.h"
#include "platform/linux/fs_internal.h"
#include "platform/linux/host_calls.h"

namespace {

bool SameFile(const struct stat& st, const FileStatus& expected) {
    return S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) == expected.size &&
           st.st_mtim.tv_sec == expected.mtimeSeconds &&
           st.st_mtim.tv_nsec == expected.mtimeNanoseconds && st.st_dev == expected.device &&
           st.st_ino == expected.inode;
}

// The whole of `bytes` at `offset`, but nothing at or past `size`. 0 or the errno.
int WriteAllAt(int fd, uint64_t offset, std::string_view bytes, uint64_t size) {
    if (offset >= size) return 0;
    if (bytes.size() > size - offset) bytes = bytes.substr(0, static_cast<size_t>(size - offset));
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = sys::Pwrite(fd, bytes.data() + done, bytes.size() - done,
                                      static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return EIO;
        done += static_cast<size_t>(n);
    }
    return 0;
}

}  // namespace

InPlaceWrite WriteInPlace(std::string_view path, const FileStatus& expected,
                          const std::vector<ByteRun>& runs) {
    InPlaceWrite result;
    std::string host;
    if ((result.rc = HostPathFromDrivePath(path, host))) return result;
    const int fd = sys::Open(host.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        result.rc = HostError(errno, host);
        return result;
    }
    struct stat st;
    if (sys::Fstat(fd, &st) != 0) {
        result.rc = ErrorFromErrno(errno);
        sys::Close(fd);
        return result;
    }
    if (!SameFile(st, expected)) {
        result.changedOnDisk = true;
        sys::Close(fd);
        return result;
    }
    const uint64_t size = expected.size;
    int err = 0;
    size_t written = 0;  // runs begun; the one that failed may be partly on the disk
    for (const ByteRun& run : runs) {
        ++written;
        if ((err = WriteAllAt(fd, run.offset, run.bytes, size))) break;
    }
    if (err == 0 && sys::Fsync(fd) != 0) err = errno;
    if (err != 0) {
        // Whatever went out is put back, so the file is as it was before the save.
        bool back = true;
        for (size_t i = 0; i < written; ++i)
            back = WriteAllAt(fd, runs[i].offset, runs[i].original, size) == 0 && back;
        result.restored = back && sys::Fsync(fd) == 0;
        sys::Close(fd);
        result.rc = ErrorFromErrno(err);
        return result;
    }
    // The data is on the disk once the sync succeeded; a failing close cannot take it back.
    // Without the new status the next save finds the file changed and writes nothing.
    if (sys::Fstat(fd, &st) == 0) {
        FillStatus(st, expected.attributes, result.after);
    } else {
        result.after = expected;
        result.after.mtimeNanoseconds = -1;
    }
    sys::Close(fd);
    return result;
}
