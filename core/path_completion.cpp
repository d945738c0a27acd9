#include "core/path_completion.h"

#include <cctype>
#include <string_view>
#include <vector>

#include "core/tree.h"
#include "platform/fs.h"

namespace {

SubdirInfo* ChildNamed(SubdirInfo* dir, std::string_view name) {
    for (SubdirInfo* c = dir->firstChild; c; c = c->nextSibling)
        if (NamesEqualNoCase(c->name(), name)) return c;
    return nullptr;
}

// The directory the text before the last "\" names, or none.
SubdirInfo* DirectoryOf(std::string_view dirPart, const SubdirInfo* base) {
    SubdirInfo* node = const_cast<SubdirInfo*>(base);
    if (dirPart.size() >= 2 && dirPart[1] == ':') {
        DiskInfo* disk =
            FindDisk(static_cast<char>(std::toupper(static_cast<unsigned char>(dirPart[0]))));
        if (!disk || !disk->root) return nullptr;
        node = disk->root;
        dirPart.remove_prefix(2);
    } else if (!dirPart.empty() && dirPart[0] == '\\') {
        if (!base) return nullptr;
        node = base->disk->root;
    }
    while (node && !dirPart.empty()) {
        const size_t cut = dirPart.find('\\');
        const std::string_view part = dirPart.substr(0, cut);
        dirPart = cut == std::string_view::npos ? std::string_view() : dirPart.substr(cut + 1);
        if (part.empty() || part == ".") continue;
        node = part == ".." ? (node->parent ? node->parent : node) : ChildNamed(node, part);
    }
    return node;
}

bool StartsWithNoCase(std::string_view name, std::string_view start) {
    return name.size() >= start.size() && NamesEqualNoCase(name.substr(0, start.size()), start);
}

}  // namespace

bool CompletePathFromTree(std::string& text, const SubdirInfo* base) {
    const size_t cut = text.find_last_of('\\');
    const size_t partAt =
        cut == std::string::npos ? (text.size() == 2 && text[1] == ':' ? 2 : 0) : cut + 1;
    SubdirInfo* dir = DirectoryOf(std::string_view(text).substr(0, partAt), base);
    if (!dir) return false;
    if (partAt == 2 && cut == std::string::npos) {  // a drive alone: its root
        text += '\\';
        return true;
    }
    const std::string_view partial = std::string_view(text).substr(partAt);
    std::vector<std::string_view> matches;
    for (SubdirInfo* c = dir->firstChild; c; c = c->nextSibling)
        if (StartsWithNoCase(c->name(), partial)) matches.push_back(c->name());
    if (matches.empty()) return false;
    std::string_view common = matches.front();
    for (std::string_view m : matches) {
        size_t n = 0;
        while (n < common.size() && n < m.size() &&
               std::tolower(static_cast<unsigned char>(common[n])) ==
                   std::tolower(static_cast<unsigned char>(m[n])))
            ++n;
        // Never inside a character's bytes.
        while (n > 0 && n < common.size() && (static_cast<unsigned char>(common[n]) & 0xC0) == 0x80)
            --n;
        common = common.substr(0, n);
    }
    std::string completed = text.substr(0, partAt);
    completed += matches.size() == 1 ? std::string(matches.front()) + "\\" : std::string(common);
    // Several names that share no more than the typed start: nothing to add.
    if (matches.size() > 1 && common.size() <= partial.size()) return false;
    text = completed;
    return true;
}
