#pragma once
// Which archive members may be extracted: extraction never writes outside the destination the
// user chose, whatever the archiver would do with a member's stored name. A member is refused
// when its name is absolute, carries a drive letter, climbs with "..", or passes through
// another member that is not a directory (a symbolic link, or a file standing where the
// member's path needs a directory). Symbolic link members themselves are not extracted.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "manager/archive/archive_reader.h"

enum class MemberRefusal : uint8_t {
    kNone = 0,
    kAbsolute,     // "/x", "\x"
    kDriveLetter,  // "C:x", "C:\x"
    kClimbs,       // a ".." component
    kThroughLink,  // a leading part of its path is a member that is not a directory
    kLink,         // a symbolic link: never written, so that nothing is written through it
};

// The lexical checks of one stored name ("\" and "/" both separate).
MemberRefusal CheckMemberName(std::string_view stored);
// Every member of an archive, index for index, the lexical checks and the link rule.
std::vector<MemberRefusal> CheckMemberNames(const std::vector<ArchiveMember>& members);
// Whether a member is a directory record: its name ends in "/" or "\", or it carries the
// directory attribute.
bool IsDirectoryMember(const ArchiveMember& member);
// The words after the member's name in the refusal message ("absolute path", ...).
std::string_view RefusalText(MemberRefusal why);
