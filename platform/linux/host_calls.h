#pragma once
// The host calls through which the layer changes and reads files, each one counted by the
// fault injector (platform/fault_injection.h): when the injector says so the call fails with
// its errno, exactly as the host would have failed it. Not for use above platform/.

#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>

#include "platform/fault_injection.h"

namespace sys {

// True (with errno set) when the injector fails this call.
inline bool Injected() {
    if (int err = InjectedErrno()) {
        errno = err;
        return true;
    }
    return false;
}

inline int Open(const char* path, int flags, mode_t mode = 0) {
    return Injected() ? -1 : open(path, flags, mode);
}
inline int Openat(int dirFd, const char* name, int flags) {
    return Injected() ? -1 : openat(dirFd, name, flags);
}
inline ssize_t Read(int fd, void* buffer, size_t length) {
    return Injected() ? -1 : read(fd, buffer, length);
}
inline ssize_t Pread(int fd, void* buffer, size_t length, off_t offset) {
    return Injected() ? -1 : pread(fd, buffer, length, offset);
}
inline ssize_t Write(int fd, const void* buffer, size_t length) {
    return Injected() ? -1 : write(fd, buffer, length);
}
inline ssize_t Pwrite(int fd, const void* buffer, size_t length, off_t offset) {
    return Injected() ? -1 : pwrite(fd, buffer, length, offset);
}
inline int Fsync(int fd) {
    return Injected() ? -1 : fsync(fd);
}
inline int Fdatasync(int fd) {
    return Injected() ? -1 : fdatasync(fd);
}
inline int Ftruncate(int fd, off_t size) {
    return Injected() ? -1 : ftruncate(fd, size);
}
// The descriptor is closed even when the call is made to fail, as the host does.
inline int Close(int fd) {
    if (Injected()) {
        int err = errno;
        close(fd);
        errno = err;
        return -1;
    }
    return close(fd);
}
inline int Fstat(int fd, struct stat* st) {
    return Injected() ? -1 : fstat(fd, st);
}
inline int Lstat(const char* path, struct stat* st) {
    return Injected() ? -1 : lstat(path, st);
}
inline int Rename(const char* from, const char* to) {
    return Injected() ? -1 : rename(from, to);
}
inline int RenameNoReplace(const char* from, const char* to) {
    return Injected() ? -1 : renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}
inline int Symlink(const char* target, const char* path) {
    return Injected() ? -1 : symlink(target, path);
}
inline int Unlink(const char* path) {
    return Injected() ? -1 : unlink(path);
}
inline int Unlinkat(int dirFd, const char* name, int flags) {
    return Injected() ? -1 : unlinkat(dirFd, name, flags);
}
inline int Mkdir(const char* path, mode_t mode) {
    return Injected() ? -1 : mkdir(path, mode);
}
inline int Rmdir(const char* path) {
    return Injected() ? -1 : rmdir(path);
}
inline int Chmod(const char* path, mode_t mode) {
    return Injected() ? -1 : chmod(path, mode);
}
inline int Fchmod(int fd, mode_t mode) {
    return Injected() ? -1 : fchmod(fd, mode);
}
inline int Futimens(int fd, const struct timespec times[2]) {
    return Injected() ? -1 : futimens(fd, times);
}
inline int Utimensat(const char* path, const struct timespec times[2]) {
    return Injected() ? -1 : utimensat(AT_FDCWD, path, times, AT_SYMLINK_NOFOLLOW);
}
inline int Lsetxattr(const char* path, const char* name, const void* value, size_t size) {
    return Injected() ? -1 : lsetxattr(path, name, value, size, 0);
}
// Writes a file system's label (FS_IOC_SETFSLABEL on a descriptor of the file system).
inline int SetFsLabel(int fd, char* label) {
    return Injected() ? -1 : ioctl(fd, FS_IOC_SETFSLABEL, label);
}
inline ssize_t CopyFileRange(int in, int out, size_t length) {
    return Injected() ? -1 : copy_file_range(in, nullptr, out, nullptr, length, 0);
}

}  // namespace sys
