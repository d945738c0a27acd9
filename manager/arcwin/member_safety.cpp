#include "manager/arcwin/member_safety.h"

#include <cctype>
#include <unordered_set>

#include "platform/fs.h"

namespace {

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

// A stored name as the link rule compares it: "/" separating its non-empty components
// (without "." ones), letters folded so that names differing only in case (one file on a
// case-blind file system) count as one.
std::string FoldedPath(std::string_view stored) {
    std::string out;
    out.reserve(stored.size());
    size_t i = 0;
    while (i < stored.size()) {
        while (i < stored.size() && IsSeparator(stored[i])) ++i;
        size_t end = i;
        while (end < stored.size() && !IsSeparator(stored[end])) ++end;
        const std::string_view part = stored.substr(i, end - i);
        if (!part.empty() && part != ".") {
            if (!out.empty()) out += '/';
            for (char c : part)
                out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        i = end;
    }
    return out;
}

}  // namespace

MemberRefusal CheckMemberName(std::string_view stored) {
    if (stored.empty()) return MemberRefusal::kNone;
    if (IsSeparator(stored[0])) return MemberRefusal::kAbsolute;
    if (stored.size() >= 2 && stored[1] == ':' &&
        std::isalpha(static_cast<unsigned char>(stored[0])))
        return MemberRefusal::kDriveLetter;
    size_t start = 0;
    while (start <= stored.size()) {
        size_t end = start;
        while (end < stored.size() && !IsSeparator(stored[end])) ++end;
        if (stored.substr(start, end - start) == "..") return MemberRefusal::kClimbs;
        start = end + 1;
    }
    return MemberRefusal::kNone;
}

bool IsDirectoryMember(const ArchiveMember& member) {
    return (!member.name.empty() && IsSeparator(member.name.back())) ||
           (member.attributes & kAttrDirectory);
}

std::vector<MemberRefusal> CheckMemberNames(const std::vector<ArchiveMember>& members) {
    std::vector<MemberRefusal> out(members.size(), MemberRefusal::kNone);
    std::vector<std::string> paths(members.size());
    // Every member that is not a directory is a place no other member's path may pass.
    std::unordered_set<std::string_view> blockers;
    blockers.reserve(members.size());
    for (size_t i = 0; i < members.size(); ++i) {
        out[i] = CheckMemberName(members[i].name);
        if (out[i] == MemberRefusal::kNone && members[i].link) out[i] = MemberRefusal::kLink;
        paths[i] = FoldedPath(members[i].name);
    }
    for (size_t i = 0; i < members.size(); ++i)
        if (!IsDirectoryMember(members[i]) && !paths[i].empty()) blockers.insert(paths[i]);
    for (size_t i = 0; i < members.size(); ++i) {
        if (out[i] != MemberRefusal::kNone) continue;
        const std::string_view path = paths[i];
        for (size_t cut = path.find('/'); cut != std::string_view::npos;
             cut = path.find('/', cut + 1)) {
            if (blockers.count(path.substr(0, cut))) {
                out[i] = MemberRefusal::kThroughLink;
                break;
            }
        }
    }
    return out;
}

std::string_view RefusalText(MemberRefusal why) {
    switch (why) {
        case MemberRefusal::kAbsolute:
            return "absolute path";
        case MemberRefusal::kDriveLetter:
            return "drive letter";
        case MemberRefusal::kClimbs:
            return "climbs with ..";
        case MemberRefusal::kThroughLink:
            return "through a link";
        case MemberRefusal::kLink:
            return "a link";
        default:
            return "";
    }
}
