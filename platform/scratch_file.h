#pragma once
// The scratch file of the wash: one file in a drive's root that is filled with a pattern
// until the drive is full and then deleted, so that the free blocks really are overwritten.
//
// The name is opened without following a symbolic link (a link planted there is neither
// followed nor removed), and only a regular file of this user with no other name is taken
// over from an earlier run: what else lies at the name is left alone. The file is the user's
// alone (0600). While it exists, SIGTERM, SIGHUP, SIGINT and SIGQUIT first flush and delete
// it and then do what they did before (give the terminal back and end the process).

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/errors.h"

class ScratchFile {
  public:
    ScratchFile() = default;
    ~ScratchFile();  // Remove
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    // Creates the file `name` in the root of drive `letter`, or empties the one an earlier
    // run left there. 5 (access denied) when the name is something else: a link, a
    // directory, another user's file or a file with another name too.
    ErrorCode Create(char letter, std::string_view name);
    // Writes as much as the drive takes; `done` is what was written, also when the write
    // then fails (112 when the drive is full).
    ErrorCode Write(const void* data, size_t length, size_t& done);
    // Data flushed to the disk, file deleted and closed. Idempotent; the error of the
    // deletion when the file could not be deleted.
    ErrorCode Remove();
    bool IsOpen() const { return fd_ >= 0; }
    const std::string& HostPath() const { return host_; }

  private:
    int fd_ = -1;
    std::string host_;
};
