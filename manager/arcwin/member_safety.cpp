#include "manager/arcwin/member_safety.h"

#include <cctype>
#include <unordered_set>

#include "platform/fs.h"

namespace {

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

// The components of a stored name, without empty and "." ones, letters folded so that names
// differing only in case (one file on a case-blind file system) count as one.
std::vector<std::string> FoldedComponents(std::string_view stored) {
    std::vector<std::string> parts;
    std::string part;
    auto flush = [&]() {
        if (!part.empty() && part != ".") parts.push_back(part);
        part.clear();
    };
    for (char c : stored) {
        if (IsSeparator(c)) {
            flush();
        } else {
            part += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    flush();
    return parts;
}

std::string Joined(const std::vector<std::string>& parts, size_t count) {
    std::string out;
    for (size_t i = 0; i < count; ++i) {
        if (i) out += '/';
        out += parts[i];
    }
    return out;
}

}  // namespace

MemberRefusal CheckMemberName(std::string_view stored) {
    if (stored.empty()) return MemberRefusal::kNone;
    if (IsSeparator(stored[0])) return MemberRefusal::kAbsolute;
    if (stored.size() >= 2 && stored[1] == ':' && std::isalpha(static_cast<unsigned char>(stored[0])))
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
    // Every member that is not a directory is a place no other member's path may pass.
    std::unordered_set<std::string> blockers;
    std::vector<std::vector<std::string>> parts(members.size());
    for (size_t i = 0; i < members.size(); ++i) {
        out[i] = CheckMemberName(members[i].name);
        if (out[i] == MemberRefusal::kNone && members[i].link) out[i] = MemberRefusal::kLink;
        parts[i] = FoldedComponents(members[i].name);
        if (!IsDirectoryMember(members[i]) && !parts[i].empty())
            blockers.insert(Joined(parts[i], parts[i].size()));
    }
    if (blockers.empty()) return out;
    for (size_t i = 0; i < members.size(); ++i) {
        if (out[i] != MemberRefusal::kNone) continue;
        for (size_t n = 1; n < parts[i].size(); ++n) {
            if (blockers.count(Joined(parts[i], n))) {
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
