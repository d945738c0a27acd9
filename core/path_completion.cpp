/*
 * Turns the typed text into a full path, splits it at the last backslash, finds the directory
 * before the split in the tree and collects its children that begin with what follows. The round
 * picks one of them, so a caller steps through the fits by passing the same typed text with a
 * higher round.
 */
#include "core/path_completion.h"

#include <cctype>
#include <vector>

#include "core/logging.h"
#include "core/tree.h"
#include "platform/fs.h"

namespace {

bool StartsWithNoCase(std::string_view name, std::string_view prefix) {
    return name.size() >= prefix.size() && NamesEqualNoCase(name.substr(0, prefix.size()), prefix);
}

// The typed text as a full path of the tree ("X:\..."), or empty when it cannot be one.
std::string FullForm(std::string_view typed) {
    if (typed.size() >= 2 && typed[1] == ':') {
        if (!std::isalpha(static_cast<unsigned char>(typed[0]))) return {};
        std::string full(1, static_cast<char>(std::toupper(static_cast<unsigned char>(typed[0]))));
        full += ":\\";
        // Both "c:work" and "c:\work" become "C:\work": a drive without a backslash counts from
        // its root.
        std::string_view rest = typed.substr(2);
        if (!rest.empty() && rest[0] == '\\') rest.remove_prefix(1);
        return full += rest;
    }
    const SubdirInfo* current = gTree.psiCurrent;
    if (!current || !gTree.pdiCurrent) return {};
    if (!typed.empty() && typed[0] == '\\') {
        return std::string(1, gTree.pdiCurrent->driveLetter) + ":" + std::string(typed);
    }
    std::string full = current->FullPath();
    if (!current->IsRoot()) full += '\\';
    return full += typed;
}

}  // namespace

std::optional<std::string> CompleteTreePath(std::string_view typed, int round) {
    const std::string full = FullForm(typed);
    if (full.size() < 3) return std::nullopt;
    const size_t cut = full.find_last_of('\\');
    // The root keeps its backslash: "C:\WO" is cut at 2 and gives "C:\", while "C:\WORK\S" is cut
    // at 7 and gives "C:\WORK".
    const std::string parentPath = full.substr(0, cut <= 2 ? 3 : cut);
    const std::string_view prefix = std::string_view(full).substr(cut + 1);
    const SubdirInfo* parent = FindPathNode(parentPath, nullptr, true);
    if (!parent) return std::nullopt;
    std::vector<const SubdirInfo*> fits;
    for (const SubdirInfo* c = parent->firstChild; c; c = c->nextSibling) {
        if (StartsWithNoCase(c->name(), prefix)) fits.push_back(c);
    }
    if (fits.empty()) return std::nullopt;
    const size_t n = fits.size();
    // With three fits, round 4 gives index 1.
    return fits[(static_cast<size_t>(round) % n + n) % n]->FullPath();
}
