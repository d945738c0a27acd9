#pragma once
// The system's error codes. The layer never hands errno to the logic: every failure of the
// host is translated once, here, into one of these numbers.

#include <cstdint>

using ErrorCode = uint32_t;

constexpr ErrorCode kNoError = 0;
constexpr ErrorCode kErrFileNotFound = 2;
constexpr ErrorCode kErrPathNotFound = 3;
constexpr ErrorCode kErrAccessDenied = 5;
constexpr ErrorCode kErrNotEnoughMemory = 8;
constexpr ErrorCode kErrInvalidDrive = 15;      // a letter the drive table does not hold
constexpr ErrorCode kErrCurrentDirectory = 16;  // busy
constexpr ErrorCode kErrNotSameDevice = 17;
constexpr ErrorCode kErrNoMoreFiles = 18;
constexpr ErrorCode kErrWriteProtect = 19;
constexpr ErrorCode kErrBadUnit = 20;
constexpr ErrorCode kErrNotReady = 21;
constexpr ErrorCode kErrCrc = 23;
constexpr ErrorCode kErrSharingViolation = 32;
constexpr ErrorCode kErrNetwork = 59;
constexpr ErrorCode kErrFileExists = 80;
constexpr ErrorCode kErrInvalidParameter = 87;
constexpr ErrorCode kErrDeviceInUse = 99;
constexpr ErrorCode kErrDiskFull = 112;
constexpr ErrorCode kErrInvalidName = 123;
constexpr ErrorCode kErrNoVolumeLabel = 125;
constexpr ErrorCode kErrFilenameTooLong = 206;
constexpr ErrorCode kErrnoBase = 1000;  // 1000 + errno for anything without a code of its own

// What the failing call was doing; a few errno values mean different things depending on it.
enum class ErrnoContext {
    kGeneral,
    kCreate,      // creating a file or renaming onto a name: EEXIST is "file exists" (80)
    kMakeDir,     // creating a directory: EEXIST is "access denied" (5)
    kOpenDevice,  // EBUSY is "device in use" (99)
};

// ENOENT needs to know whether the parent directory exists (2) or not (3).
ErrorCode ErrorFromErrno(int err, ErrnoContext context = ErrnoContext::kGeneral,
                         bool parentExists = true);
