#pragma once
// Private directories for work files (archive listings, list files, members extracted to be
// viewed or placed): each made with mkdtemp (mode 0700) inside a directory of the caller's
// choice, the temporary area or another work directory, and removed with all it holds.

#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"

class WorkDir {
  public:
    WorkDir() = default;
    ~WorkDir() { Remove(); }
    WorkDir(WorkDir&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }
    WorkDir& operator=(WorkDir&& other) noexcept;
    WorkDir(const WorkDir&) = delete;
    WorkDir& operator=(const WorkDir&) = delete;

    // Makes a new directory "vpk-XXXXXX" in `parent` (a host directory, or drive form), after
    // removing the one this object held.
    ErrorCode Create(std::string_view parent);
    bool Made() const { return !path_.empty(); }
    const std::string& Path() const { return path_; }  // host path, no trailing "/"
    std::string Child(std::string_view name) const { return path_ + "/" + std::string(name); }
    // Removes the directory and everything below it, whatever its modes; links inside are
    // removed, never followed. Nothing happens when none was made.
    void Remove();

  private:
    std::string path_;
};

// One entry found below a directory by ListTreeBelow.
struct WorkEntry {
    std::string relative;  // "/"-separated path below the directory
    bool directory = false;
    bool link = false;     // a symbolic link (never followed)
    bool regular = false;  // a regular file
};
// Every entry below a host directory, parents before their children, without following links.
std::vector<WorkEntry> ListTreeBelow(const std::string& hostDir);
