// Copy, move, rename, delete and directory creation.

#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/linux/fs_internal.h"
#include "platform/linux/host_calls.h"

namespace {

// Closes its descriptor on each way out of a function. It can't be copied, since two owners would
// close the same number twice; release gives the number up to a caller that wants to see the
// result of closing.
class Fd {
  public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

  private:
    int fd_;
};

// Copies the bytes; 0 or errno.
int CopyData(int in, int out) {
    // Starts with copy_file_range, up to 1 GiB a call, and changes for good to read and write when
    // the kernel or the file systems refuse it. Neither way is given an offset, so the plain loop
    // goes on from the descriptors' positions.
    bool plain = false;
    for (;;) {
        ssize_t n;
        if (!plain) {
            n = sys::CopyFileRange(in, out, 1 << 30);
            if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL ||
                          errno == EOPNOTSUPP || errno == EBADF)) {
                plain = true;
                continue;
            }
        } else {
            // Static storage keeps these 128 KiB off the stack, and one buffer per thread lets
            // copies run side by side.
            static thread_local char buffer[1 << 17];
            n = sys::Read(in, buffer, sizeof buffer);
            if (n > 0) {
                ssize_t off = 0;
                while (off < n) {
                    ssize_t w = sys::Write(out, buffer + off, static_cast<size_t>(n - off));
                    if (w < 0) {
                        if (errno == EINTR) continue;
                        return errno;
                    }
                    off += w;
                }
            }
        }
        // Zero means the end of the input in both ways of copying.
        if (n == 0) return 0;
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
    }
}

// Done as far as possible: a missing attribute, one longer than 16 bytes or a target file system
// without attributes does not fail the copy.
void CopyStoredAttributes(int in, int out) {
    char value[16];
    ssize_t n = fgetxattr(in, "user.vpk.attrib", value, sizeof value);
    if (n > 0) fsetxattr(out, "user.vpk.attrib", value, static_cast<size_t>(n), 0);
}

// A fresh file beside `target` to write the copy into before it takes the target's name.
int MakeTempBeside(const std::string& targetParent, std::string& tempPath) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The temporary lies in the target's own directory, so the final rename stays within one
        // file system. A parent of "/" already ends in the separator.
        tempPath = targetParent + (targetParent == "/" ? "" : "/") + ".vpk-copy-" +
                   std::to_string(getpid()) + "-" + std::to_string(std::rand());
        int fd =
            sys::Open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

}  // namespace

// Fills a temporary first and gives it the target's name only when data, times and mode are in
// place, so a failed copy leaves an existing target as it was.
ErrorCode CopyFile(std::string_view source, std::string_view target, bool replace) {
    ResolvedPath src;
    if (ErrorCode rc = ResolveHost(source, src)) return rc;
    std::string targetParent, targetName, targetHost;
    if (ErrorCode rc = ResolveHostParent(target, targetParent, targetName, targetHost)) return rc;
    if (targetName.empty()) return kErrAccessDenied;

    Fd in(sys::Open(src.host.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (in.get() < 0) {
        int err = errno;
        // A link is copied as the file it is, not followed: its target is what it holds.
        if (err == ELOOP) return kErrAccessDenied;
        return HostError(err, src.host);
    }
    struct stat sst;
    if (sys::Fstat(in.get(), &sst) != 0) return ErrorFromErrno(errno);
    if (!S_ISREG(sst.st_mode)) return kErrAccessDenied;

    struct stat tst;
    if (sys::Lstat(targetHost.c_str(), &tst) == 0) {
        // The same device and inode mean that both paths lead to one file. This comes before the
        // test of replace, so copying a file onto itself is refused either way.
        if (tst.st_dev == sst.st_dev && tst.st_ino == sst.st_ino) return kErrSharingViolation;
        if (!replace) return kErrFileExists;
        if (S_ISDIR(tst.st_mode)) return kErrAccessDenied;
        // A rename asks for write permission on the directory, not on the file it replaces, so the
        // read-only bit has to be honoured here.
        if (!(tst.st_mode & S_IWUSR)) return kErrAccessDenied;  // read-only target stays
    } else if (errno != ENOENT) {
        return HostError(errno, targetHost);
    } else {
        struct stat pst;
        // Checked before the temporary is made, so that a missing directory is reported as such.
        if (stat(targetParent.c_str(), &pst) != 0 || !S_ISDIR(pst.st_mode)) return kErrPathNotFound;
    }

    std::string tempPath;
    Fd out(MakeTempBeside(targetParent, tempPath));
    if (out.get() < 0) return HostError(errno, targetParent);
    int err = CopyData(in.get(), out.get());
    if (err == 0) {
        // The order matters: writing data would change the times again, and setting a user
        // attribute needs write permission on the file, which a source mode such as 0444 takes
        // away.
        CopyStoredAttributes(in.get(), out.get());
        struct timespec times[2] = {sst.st_atim, sst.st_mtim};
        if (sys::Futimens(out.get(), times) != 0) err = errno;
    }
    if (err == 0 && sys::Fchmod(out.get(), sst.st_mode & 07777) != 0) err = errno;
    // Closed by hand because a delayed write error may show only now; release keeps the destructor
    // from closing the number again.
    if (err == 0 && sys::Close(out.release()) != 0) err = errno;
    if (err == 0) {
        ReachFaultPoint(FaultPoint::kCopyBeforeRename);
        // Without replace the name is taken only if it is still free: another program may
        // have created it while the copy ran.
        int rc = replace ? sys::Rename(tempPath.c_str(), targetHost.c_str())
                         : sys::RenameNoReplace(tempPath.c_str(), targetHost.c_str());
        if (rc != 0) err = errno;
    }
    if (err != 0) {
        unlink(tempPath.c_str());
        return ErrorFromErrno(err, ErrnoContext::kCreate);
    }
    NoteStoredAttributesAt(targetHost);
    return kNoError;
}

// Handles three cases: a change of case in the same entry, a plain rename, and a copy followed by
// a delete when the target is on another file system. A different entry at the target is reported,
// not replaced.
ErrorCode MovePath(std::string_view source, std::string_view target) {
    ResolvedPath src;
    if (ErrorCode rc = ResolveHost(source, src)) return rc;
    std::string targetParent, targetName, targetHost;
    if (ErrorCode rc = ResolveHostParent(target, targetParent, targetName, targetHost)) return rc;
    if (targetName.empty()) return kErrAccessDenied;
    struct stat sst;
    if (sys::Lstat(src.host.c_str(), &sst) != 0) return HostError(errno, src.host);
    struct stat tst;
    if (lstat(targetHost.c_str(), &tst) == 0) {
        if (tst.st_dev != sst.st_dev || tst.st_ino != sst.st_ino) return kErrFileExists;
        // The same entry found without case: a change of case only, to the name as written.
        std::string written(target);
        // For a target of "docs\README" the cut is at 4 and the new name is made from "README";
        // without a separator the whole string is the name.
        size_t cut = written.find_last_of("\\/");
        targetHost = targetParent + (targetParent == "/" ? "" : "/") +
                     HostNameOf(written.substr(cut == std::string::npos ? 0 : cut + 1));
        if (targetHost == src.host) return kNoError;
        if (sys::RenameNoReplace(src.host.c_str(), targetHost.c_str()) == 0) return kNoError;
        int err = errno;
        // A file system that ignores case holds the new name already, as the file itself;
        // any other entry there is never replaced.
        if (err != EEXIST && err != EINVAL) return HostError(err, src.host);
        // EINVAL can also mean that the file system does not know the no-replace flag. The plain
        // rename is therefore allowed only once the new name is shown to be the same device and
        // inode as the source.
        struct stat now;
        if (lstat(targetHost.c_str(), &now) != 0) return HostError(err, src.host);
        if (now.st_dev != sst.st_dev || now.st_ino != sst.st_ino) return kErrFileExists;
        if (sys::Rename(src.host.c_str(), targetHost.c_str()) != 0)
            return HostError(errno, src.host);
        return kNoError;
    }
    // The target was free a moment ago, but another program may have taken it since, so the rename
    // itself must refuse to replace.
    if (sys::RenameNoReplace(src.host.c_str(), targetHost.c_str()) == 0) {
        NoteStoredAttributesAt(targetHost);
        return kNoError;
    }
    int err = errno;
    // A rename can't cross file systems. Only regular files are copied instead; directories and
    // links get the error.
    if (err == EXDEV && S_ISREG(sst.st_mode)) {
        if (ErrorCode rc = CopyFile(source, target, false)) return rc;
        if (sys::Unlink(src.host.c_str()) != 0) {
            err = errno;
            unlink(targetHost.c_str());  // keep one copy, the original
            return HostError(err, src.host);
        }
        return kNoError;
    }
    if (err == EEXIST) return kErrFileExists;
    if (err == ENOENT) {
        struct stat pst;
        // ENOENT fits a vanished source as well as a missing target directory, so the directory is
        // looked up to tell them apart.
        if (stat(targetParent.c_str(), &pst) != 0) return kErrPathNotFound;
    }
    return HostError(err, src.host, ErrnoContext::kCreate);
}

ErrorCode CreateDir(std::string_view path) {
    std::string parent, name, host;
    if (ErrorCode rc = ResolveHostParent(path, parent, name, host)) return rc;
    if (name.empty()) return kErrAccessDenied;
    if (sys::Mkdir(host.c_str(), 0777) != 0) return HostError(errno, host, ErrnoContext::kMakeDir);
    return kNoError;
}

ErrorCode DeleteDir(std::string_view path) {
    ResolvedPath resolved;
    if (ErrorCode rc = ResolveHost(path, resolved)) return rc;
    if (sys::Rmdir(resolved.host.c_str()) != 0) {
        int err = errno;
        if (err == ENOTDIR) return kErrPathNotFound;
        // A directory with entries may be reported as EEXIST or ENOTEMPTY; both become the same
        // error.
        return HostError(err == EEXIST ? ENOTEMPTY : err, resolved.host);
    }
    return kNoError;
}

ErrorCode DeleteFile(std::string_view path) {
    if (path.empty()) return kErrFileNotFound;
    ResolvedPath resolved;
    if (ErrorCode rc = ResolveHost(path, resolved)) return rc;
    struct stat st;
    if (sys::Lstat(resolved.host.c_str(), &st) != 0) return HostError(errno, resolved.host);
    // Lstat does not follow a link, so a link to a directory passes this test and the link itself
    // is removed.
    if (S_ISDIR(st.st_mode)) return kErrAccessDenied;
    if (sys::Unlink(resolved.host.c_str()) != 0) return HostError(errno, resolved.host);
    return kNoError;
}

// Walks the template while i marks the place in the name. With "report.txt" and "*.bak" the star
// copies "report" and stops at 6, the dot moves i to 7, and "bak" passes over "txt", giving
// "report.bak".
ErrorCode EditName(std::string_view name, std::string_view templ, std::string& out) {
    out.clear();
    size_t i = 0;
    for (size_t t = 0; t < templ.size(); ++t) {
        char c = templ[t];
        if (c == '?') {
            if (i < name.size() && name[i] != '.') out += name[i++];
        } else if (c == '*') {
            if (t + 1 >= templ.size()) {
                out += name.substr(i);
                i = name.size();
            } else {
                char stop = templ[t + 1];
                // Before a dot the star runs to the name's last dot, so "a.b.txt" with "*.bak"
                // gives "a.b.bak". Before another character it stops at the next match, and
                // without one it takes the rest.
                size_t at = stop == '.' ? name.rfind('.') : name.find(stop, i);
                if (at == std::string_view::npos || at < i) at = name.size();
                out += name.substr(i, at - i);
                i = at;
            }
        } else if (c == '.') {
            // The template's dot stands for the name's next dot: the rest of this part goes.
            size_t dot = name.find('.', i);
            i = dot == std::string_view::npos ? name.size() : dot + 1;
            out += '.';
        } else {
            out += c;
            // A literal stands in for one character of the name but does not pass a dot: "x*"
            // turns "report.txt" into "xeport.txt".
            if (i < name.size() && name[i] != '.') ++i;
        }
    }
    while (!out.empty() && out.back() == '.') out.pop_back();
    // Trailing dots are gone by now, so "*." on "readme" gives "readme", and a result of nothing
    // but dots ends up empty.
    if (out.empty()) return kErrInvalidName;
    return kNoError;
}
