#pragma once
// Emptying a branch of directories without ever leaving it: the branch's top directory is held
// open, every directory below it is reached from there without following a link or entering
// another file system, and files are deleted by name relative to their open directory (a link
// is deleted itself, never what it points to; no path is looked up from the root per file).
// Deletions are host calls the fault injector counts.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/errors.h"

class BranchEraser {
  public:
    BranchEraser() = default;
    ~BranchEraser();
    BranchEraser(const BranchEraser&) = delete;
    BranchEraser& operator=(const BranchEraser&) = delete;

    // The branch's top directory by its drive-form path; a link there gives 3.
    ErrorCode Open(std::string_view topPath);
    uint64_t Device() const { return device_; }

    // The directory whose entries the calls below delete: the top or a directory below it, by
    // its drive-form path. 3 when it is gone or a link lies on the way, 17 when it is on another
    // file system (a mount point or below one).
    ErrorCode Enter(std::string_view drivePath);
    // Whether a directory of the branch can be reached that way (the same codes), leaving the
    // entered directory as it is.
    ErrorCode Reach(std::string_view drivePath) const;

    // A file or link of the entered directory by the name the system shows for it: 0, 2 when
    // it is gone already, 5 for a directory or a refusal, or another code.
    ErrorCode DeleteFile(std::string_view name);
    // The entered directory given back its owner's write permission, so that its entries can
    // be deleted.
    ErrorCode MakeWritable();
    // An empty directory below the top by its drive-form path (reached as Enter reaches it):
    // 0, 5 when it is not empty or refused, 16 for a mount point, or another code.
    ErrorCode RemoveDirectory(std::string_view drivePath);

  private:
    // The host form of a path below the top, relative to it ("" for the top); false when the
    // path is not the top or below it.
    bool RelativeHost(std::string_view drivePath, std::string& out) const;
    int OpenBelow(const std::string& relative, ErrorCode& rc) const;

    int top_ = -1;
    int entered_ = -1;  // top_ itself or a directory of its own
    uint64_t device_ = 0;
    std::string topPath_;  // drive form, as given to Open
};
