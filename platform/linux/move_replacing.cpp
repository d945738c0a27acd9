// Moving a file over an existing one without a moment in which neither exists.

#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/linux/fs_internal.h"
#include "platform/linux/host_calls.h"

ErrorCode MoveFileReplacing(std::string_view source, std::string_view target) {
    ResolvedPath src;
    if (ErrorCode rc = ResolveHost(source, src)) return rc;
    std::string targetParent, targetName, targetHost;
    if (ErrorCode rc = ResolveHostParent(target, targetParent, targetName, targetHost)) return rc;
    if (targetName.empty()) return kErrAccessDenied;
    struct stat sst;
    if (sys::Lstat(src.host.c_str(), &sst) != 0) return HostError(errno, src.host);
    if (!S_ISREG(sst.st_mode) && !S_ISLNK(sst.st_mode)) return kErrAccessDenied;
    struct stat tst;
    if (sys::Lstat(targetHost.c_str(), &tst) == 0) {
        if (S_ISDIR(tst.st_mode)) return kErrAccessDenied;
        if (tst.st_dev == sst.st_dev && tst.st_ino == sst.st_ino) return kErrSharingViolation;
    } else if (errno != ENOENT) {
        return HostError(errno, targetHost);
    }
    if (sys::Rename(src.host.c_str(), targetHost.c_str()) == 0) {
        NoteStoredAttributesAt(targetHost);
        return kNoError;
    }
    const int err = errno;
    if (err != EXDEV || !S_ISREG(sst.st_mode))
        return HostError(err, src.host, ErrnoContext::kCreate);
    // Another file system: the copy takes the target's name only once it is complete; the
    // source goes after that. A source that cannot be deleted leaves both, and says so.
    if (ErrorCode rc = CopyFile(source, target, true)) return rc;
    if (sys::Unlink(src.host.c_str()) != 0) return HostError(errno, src.host);
    return kNoError;
}
