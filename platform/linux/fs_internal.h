#pragma once
// Shared state and helpers of the Linux file-system layer (not for use above platform/).

#include <sys/stat.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs.h"

struct FsState {
    std::vector<DriveMapping> drives;  // sorted by letter
    char defaultDrive = 0;
    std::array<std::string, 26> currentDir;  // per drive, "" = root, "WORK\SRC" otherwise
};
extern FsState gFs;

// A drive-form path taken apart: the drive's mapping and the components below its root.
struct ResolvedPath {
    const DriveMapping* drive = nullptr;
    std::string host;         // host path, case-resolved where entries exist
    bool isHostForm = false;  // the caller gave a host path
};

// Translates a drive-form or host-form path to a host path. Components are resolved without
// regard to case where no exact entry exists.
ErrorCode ResolveHost(std::string_view path, ResolvedPath& out);
// Like ResolveHost, but the last component is kept as written when no entry matches it even
// without case (a name about to be created).
ErrorCode ResolveHostParent(std::string_view path, std::string& hostParent, std::string& lastName,
                            std::string& host);

// Error of a failed call on host path `host`, telling 2 from 3 for ENOENT.
ErrorCode HostError(int err, const std::string& host,
                    ErrnoContext context = ErrnoContext::kGeneral);

// Attributes of an entry from its status, name and stored value.
enum class AttributeStore { kExtendedAttribute, kFat, kNone };
// kNone: the directory holds no stored values, entries report their defaults.
AttributeStore AttributeStoreOf(int dirFd);
// The same when the caller knows the file system (a walk asks once per file system).
AttributeStore AttributeStoreOf(int dirFd, bool onFat);
bool IsFatDirectory(int dirFd);
// Marks a directory as holding entries with stored values.
bool MarkDirectoryHoldsAttributes(const std::string& dirHost);
// After a copy or move: when the entry at host has a stored value, its directory is marked.
void NoteStoredAttributesAt(const std::string& host);
// dirFd (or -1) is the open directory holding the entry, so its stored value can be read
// without walking hostPath again.
uint16_t ReadAttributes(int dirFd, const std::string& hostPath, std::string_view name,
                        const struct stat& st, AttributeStore store);
void FillStatus(const struct stat& st, uint16_t attributes, FileStatus& out);

std::string HostParentOf(const std::string& host);

// A host name holding "\" (the separator of drive form) is shown with U+29F5 (reverse solidus
// operator) in its place, and translated back when it goes to the host; an entry whose name
// really holds U+29F5 is taken first.
constexpr std::string_view kShownBackslash = "\xE2\xA7\xB5";
std::string ShownName(std::string_view hostName);
std::string HostNameOf(std::string_view shownName);
inline bool HoldsShownBackslash(std::string_view name) {
    return name.find(kShownBackslash) != std::string_view::npos;
}
