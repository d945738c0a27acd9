/*
 * Makes, lists and deletes a private temporary directory tree. Create drops whatever is held, then
 * makes a fresh directory under a host or drive-form parent; Remove empties it depth first and
 * deletes it. Both recursive walks go through directory descriptors and do not enter symbolic
 * links: a link is listed or unlinked as itself. path_ is the only state, and an empty path_ means
 * nothing is held.
 */
#include "platform/work_dir.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/fs.h"
#include "platform/linux/fs_internal.h"

namespace {

// The names in an open directory, "." and ".." left out.
std::vector<std::string> EntryNames(DIR* dir) {
    std::vector<std::string> names;
    while (dirent* d = readdir(dir)) {
        const std::string name = d->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    return names;
}

// Empties the directory open as `fd` (which is closed), entries of every kind; a directory
// whose modes forbid it is opened up first.
void EmptyDirectory(int fd) {
    // On success the stream owns fd and closedir closes it, so fd is closed by hand only when this
    // fails.
    DIR* dir = fdopendir(fd);
    if (!dir) {
        close(fd);
        return;
    }
    // All names are gathered before the first removal, because deleting entries during a readdir
    // pass can disturb what it still returns.
    const std::vector<std::string> names = EntryNames(dir);
    for (const std::string& name : names) {
        struct stat st;
        if (fstatat(dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            // Listing needs read permission, removing entries needs write and search. A directory
            // with mode 0500 fails this test and is given 0700 before it is opened.
            if ((st.st_mode & 0700) != 0700) fchmodat(dirfd(dir), name.c_str(), 0700, 0);
            int child = openat(dirfd(dir), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
            if (child >= 0) EmptyDirectory(child);
            unlinkat(dirfd(dir), name.c_str(), AT_REMOVEDIR);
        } else {
            unlinkat(dirfd(dir), name.c_str(), 0);
        }
    }
    closedir(dir);
}

// Takes over fd. A directory comes before its contents: `a` holding `b` gives "a", then "a/b". One
// that cannot be opened is still listed, without contents.
void ListInto(int fd, const std::string& prefix, std::vector<WorkEntry>& out) {
    DIR* dir = fdopendir(fd);
    if (!dir) {
        close(fd);
        return;
    }
    const std::vector<std::string> names = EntryNames(dir);
    for (const std::string& name : names) {
        struct stat st;
        if (fstatat(dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        WorkEntry entry;
        entry.relative = prefix + name;
        entry.directory = S_ISDIR(st.st_mode);
        entry.link = S_ISLNK(st.st_mode);
        entry.regular = S_ISREG(st.st_mode);
        out.push_back(entry);
        if (entry.directory) {
            int child = openat(dirfd(dir), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
            if (child >= 0) ListInto(child, entry.relative + "/", out);
        }
    }
    closedir(dir);
}

}  // namespace

WorkDir& WorkDir::operator=(WorkDir&& other) noexcept {
    if (this != &other) {
        Remove();
        path_ = std::move(other.path_);
        // A moved-from string has an unspecified value; left uncleared, it could make other's
        // Remove delete the directory now held here.
        other.path_.clear();
    }
    return *this;
}

ErrorCode WorkDir::Create(std::string_view parent) {
    Remove();
    std::string host;
    if (!parent.empty() && parent[0] == '/') {
        host = std::string(parent);
    } else if (ErrorCode rc = HostPathFromDrivePath(parent, host)) {
        return rc;
    }
    while (host.size() > 1 && host.back() == '/') host.pop_back();
    // mkdtemp overwrites the six X in place, so pattern then holds the real name. A root parent
    // becomes "", giving "/vpk-XXXXXX" without a double slash.
    std::string pattern = (host == "/" ? std::string() : host) + "/vpk-XXXXXX";
    if (!mkdtemp(pattern.data())) return HostError(errno, host);
    path_ = pattern;
    return kNoError;
}

void WorkDir::Remove() {
    if (path_.empty()) return;
    int fd = open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    if (fd >= 0) {
        fchmod(fd, 0700);
        EmptyDirectory(fd);
    }
    rmdir(path_.c_str());
    // Forgotten even when rmdir failed, so a later Remove does not try again.
    path_.clear();
}

std::vector<WorkEntry> ListTreeBelow(const std::string& hostDir) {
    std::vector<WorkEntry> out;
    int fd = open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    if (fd >= 0) ListInto(fd, "", out);
    return out;
}
