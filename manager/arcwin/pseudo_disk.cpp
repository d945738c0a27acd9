#include "manager/arcwin/pseudo_disk.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/file_sort.h"
#include "core/tree.h"
#include "platform/fs.h"

namespace {

constexpr uint16_t kMinPseudoNameWidth = 14;
constexpr uint16_t kRootNameWidth = 4;
constexpr unsigned kYearWrap = 120;

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

// The directory part of a stored name as the tree keys it: its non-empty components joined
// by "\"; and the file name after it.
void SplitMemberName(std::string_view stored, std::string& dirKey, std::string_view& fileName) {
    size_t cut = stored.size();
    while (cut > 0 && !IsSeparator(stored[cut - 1])) --cut;
    fileName = stored.substr(cut);
    dirKey.clear();
    size_t i = 0;
    while (i < cut) {
        while (i < cut && IsSeparator(stored[i])) ++i;
        size_t end = i;
        while (end < cut && !IsSeparator(stored[end])) ++end;
        if (end > i) {
            if (!dirKey.empty()) dirKey += '\\';
            dirKey.append(stored.substr(i, end - i));
        }
        i = end;
    }
}

class DirectoryIndex {
  public:
    explicit DirectoryIndex(SubdirInfo* root) : root_(root) {}

    // The directory of a key, made with every missing level above it.
    SubdirInfo* Find(const std::string& key) {
        if (key.empty()) return root_;
        if (key == lastKey_) return last_;
        auto it = dirs_.find(key);
        SubdirInfo* dir = it != dirs_.end() ? it->second : Make(key);
        lastKey_ = key;
        last_ = dir;
        return dir;
    }

  private:
    SubdirInfo* Make(const std::string& key) {
        const size_t cut = key.find_last_of('\\');
        SubdirInfo* parent = cut == std::string::npos ? root_ : Find(key.substr(0, cut));
        const std::string_view name = cut == std::string::npos
                                          ? std::string_view(key)
                                          : std::string_view(key).substr(cut + 1);
        SubdirInfo* dir = PrependChildNode(parent, name);
        dir->level = parent->level + 1;
        dir->nameWidth = static_cast<uint16_t>(
            std::max<size_t>(std::min<size_t>(name.size() + 1, 0xFFFF), kMinPseudoNameWidth));
        dir->shown = dir->expanded = dir->filesRead = true;
        dir->attributes = kAttrDirectory;
        dirs_.emplace(key, dir);
        return dir;
    }

    SubdirInfo* root_;
    std::unordered_map<std::string, SubdirInfo*> dirs_;
    std::string lastKey_ = std::string(1, '\0');
    SubdirInfo* last_ = nullptr;
};

}  // namespace

uint16_t RecordDateOfMember(uint16_t memberDate) {
    unsigned year = memberDate >> 9;
    if (year > kYearWrap) year -= 100;
    return RecordDateFromFileDate(static_cast<uint16_t>((memberDate & 0x1FF) | year << 9));
}

std::string_view ListedLinkName(std::string_view listed) {
    const size_t arrow = listed.find(" -> ");
    return arrow == std::string_view::npos ? listed : listed.substr(0, arrow);
}

DiskInfo* BuildPseudoDisk(const std::vector<ArchiveMember>& members, int pane,
                          PseudoDiskFacts& facts) {
    facts = PseudoDiskFacts();
    auto* disk = new DiskInfo;
    disk->driveLetter = '$';
    SubdirInfo* root = MakeRootNode(disk);
    root->nameWidth = kRootNameWidth;
    root->expanded = root->shown = root->filesRead = true;

    // First every member's directory, so that arrays are made once at their size.
    DirectoryIndex index(root);
    std::vector<SubdirInfo*> owner(members.size(), nullptr);
    std::unordered_map<SubdirInfo*, std::pair<size_t, size_t>> sizes;  // records, name bytes
    std::string key;
    std::string_view fileName;
    for (size_t i = 0; i < members.size(); ++i) {
        const std::string& stored = members[i].name;
        SplitMemberName(stored, key, fileName);
        if (fileName.empty()) continue;  // a directory record
        if (!key.empty()) facts.hasPaths = true;
        owner[i] = index.Find(key);
        auto& s = sizes[owner[i]];
        ++s.first;
        s.second += fileName.size() + 1;
    }
    for (auto& [dir, s] : sizes) {
        dir->files.reserve(s.first);
        dir->names.Reserve(s.second);
    }
    for (size_t i = 0; i < members.size(); ++i) {
        SubdirInfo* dir = owner[i];
        if (!dir) continue;
        const ArchiveMember& m = members[i];
        SplitMemberName(m.name, key, fileName);
        FileEntry entry;
        entry.SetOwner(dir);
        entry.size = m.size;
        entry.attributes = static_cast<uint16_t>(m.attributes & 0xFFFF);
        entry.date = RecordDateOfMember(m.date);
        entry.time = m.time;
        entry.readIndex = static_cast<uint32_t>(i);
        entry.flags[pane] = kMatchBit;
        if (m.attributes & kMemberEncrypted) facts.needsPassword = true;
        SetEntryName(dir, entry, fileName);
        dir->files.push_back(entry);
        CountRecordIn(dir->files.back());
        ++facts.fileCount;
    }
    SortAndThreadTree(root);
    for (SubdirInfo* dir = root; dir; dir = NextInTreeOrder(dir)) {
        if (!dir->files.empty()) SortDirFiles(dir);
    }
    return disk;
}

void FreePseudoDisk(DiskInfo* disk) {
    if (!disk) return;
    FreeDiskTree(disk);
    delete disk;
}
