#pragma once
// Whether a host file is a program this machine can run, for the archiver check.

#include <string>

#include "platform/errors.h"

enum class HostProgramKind {
    kRunnable,     // a regular file with execute permission: an ELF image or a "#!" script
    kNotRunnable,  // a regular file that is not one of those, or that we may not execute
};

// Fails with the system's error code when the file cannot be examined (missing, unreadable,
// not a regular file).
ErrorCode QueryHostProgram(const std::string& hostPath, HostProgramKind& kind);
