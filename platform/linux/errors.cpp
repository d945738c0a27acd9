/*
 * Maps an errno value to one of the program's own error codes in a switch that holds no state. The
 * caller's context and its knowledge of the parent directory settle the values that errno alone
 * leaves open.
 */
#include "platform/errors.h"

#include <cerrno>

ErrorCode ErrorFromErrno(int err, ErrnoContext context, bool parentExists) {
    switch (err) {
        case 0:
            return kNoError;
        case ENOENT:
            // ENOENT does not say whether the last name or a directory before it is missing, so
            // the caller has to find out and pass the answer in.
            return parentExists ? kErrFileNotFound : kErrPathNotFound;
        case ENOTDIR:
        case ELOOP:
            return kErrPathNotFound;
        case EACCES:
        case EPERM:
        case EISDIR:
        case ENOTEMPTY:
            return kErrAccessDenied;
        case EEXIST:
            return context == ErrnoContext::kMakeDir ? kErrAccessDenied : kErrFileExists;
        case EBUSY:
            return context == ErrnoContext::kOpenDevice ? kErrDeviceInUse : kErrCurrentDirectory;
        case EXDEV:
            return kErrNotSameDevice;
        case EROFS:
            return kErrWriteProtect;
        case ENXIO:
        case ENODEV:
            return kErrBadUnit;
        case ENOMEDIUM:
            return kErrNotReady;
        case EIO:
            return kErrCrc;
        case ETXTBSY:
            return kErrSharingViolation;
        case ESTALE:
        case ENOTCONN:
        case ETIMEDOUT:
        case EHOSTUNREACH:
        case EHOSTDOWN:
        case ENETDOWN:
        case ENETUNREACH:
        case ENETRESET:
        case ECONNABORTED:
        case ECONNRESET:
        case ECONNREFUSED:
        case EREMOTEIO:
            return kErrNetwork;
        case EINVAL:
            return kErrInvalidParameter;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return kErrDiskFull;
        case EILSEQ:
            return kErrInvalidName;
        case ENAMETOOLONG:
            return kErrFilenameTooLong;
        case ENOMEM:
            return kErrNotEnoughMemory;
        default:
            // An unlisted value keeps its number above the base, so EPIPE (32 on Linux) becomes
            // kErrnoBase + 32 and can still be told apart.
            return kErrnoBase + static_cast<ErrorCode>(err);
    }
}
