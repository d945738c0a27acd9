// The file list compare and the branch compare: the files of a directory (or of every
// directory of a branch) matched by name with those of a directory elsewhere, and tagged by
// the chosen conditions.

#include <string>
#include <unordered_map>

#include "core/file_list.h"
#include "core/file_sort.h"
#include "core/read_dir_files.h"
#include "core/tree.h"
#include "manager/fileops/compare_bytes.h"
#include "manager/fileops/dest_path.h"
#include "manager/fileops/fileops_state.h"
#include "manager/fileops/path_fit.h"
#include "manager/filewin/tagging.h"
#include "manager/tools/compare_commands.h"
#include "platform/fs.h"
#include "platform/walk.h"
#include "screen/bar_texts.h"
#include "screen/error_report.h"
#include "screen/history.h"
#include "screen/keyboard.h"
#include "screen/prompt.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"

CompareState gCompare;

void ResetCompare() {
    gCompare = CompareState();
}

namespace {

// Positions of the options in the history file's settings record.
constexpr int kRememberIdentical = 2;
constexpr int kRememberUnique = 3;
constexpr int kRememberNewer = 4;
constexpr int kRememberOlder = 5;
constexpr int kRememberIgnoreCase = 6;

constexpr int kListNameColumn = 22;
constexpr int kListNameWidth = 14;
constexpr int kListWithColumn = 36;
constexpr int kBranchPathColumn = 16;
constexpr int kBranchPathWidth = 63;
constexpr int kBranchWithColumn = 10;
constexpr std::string_view kComparePathHint = "Enter compare path             F2 point";
constexpr int kComparePathF2Column = 31;

void Frames(int row, int column, std::string_view text) {
    WriteTextUtf8(row, column, text, gColours.framesColour);
}
void Hot(int row, int column, std::string_view text) {
    WriteTextUtf8(row, column, text, gColours.hotColour);
}

bool IsRootPath(std::string_view path) {
    return path.size() == 3 && path[1] == ':';
}

// A typed directory path without the "\" the destination prompt ends it with (a root keeps it).
std::string DirectoryPath(std::string_view path) {
    std::string p(path);
    while (p.size() > 1 && p.back() == '\\' && !IsRootPath(p)) p.pop_back();
    return p;
}

// -1, 0 or 1 as a is older than, as old as or newer than b, to the two-second unit.
int CompareDates(const FileEntry& a, const FileEntry& b) {
    const uint64_t x = DateTimeOrderKey(a.date, a.time), y = DateTimeOrderKey(b.date, b.time);
    return x < y ? -1 : (x > y ? 1 : 0);
}

// A directory outside the logged tree: a drive record of its own with nodes down to the
// directory, so that its path is made as every node's is. Everything goes with the object.
class DetachedDirectory {
  public:
    explicit DetachedDirectory(std::string_view path) {
        disk_.driveLetter = static_cast<char>(path.empty() ? 0 : path[0]);
        dir_ = MakeRootNode(&disk_);
        size_t at = 3;
        while (at < path.size()) {
            size_t end = path.find('\\', at);
            if (end == std::string_view::npos) end = path.size();
            if (end > at) dir_ = AppendChildNode(dir_, path.substr(at, end - at));
            at = end + 1;
        }
    }
    ~DetachedDirectory() { FreeDiskTree(&disk_); }
    DetachedDirectory(const DetachedDirectory&) = delete;
    DetachedDirectory& operator=(const DetachedDirectory&) = delete;

    SubdirInfo* dir() const { return dir_; }

  private:
    DiskInfo disk_;
    SubdirInfo* dir_ = nullptr;
};

std::string Folded(std::string_view text, bool ignoreCase) {
    std::string out(text);
    if (ignoreCase)
        for (char& c : out)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string DisplayKey(const FileEntry& e, bool ignoreCase) {
    return Folded(e.DisplayName().data(), ignoreCase);
}

// The first record of each name among a directory's records, so that finding an entry's
// partner costs one look-up rather than a pass over the directory.
class PartnerIndex {
  public:
    // Only records that match in `pane` when it is 0 or more.
    PartnerIndex(const SubdirInfo* dir, bool ignoreCase, int pane) : ignoreCase_(ignoreCase) {
        const DirectoryRecords& files = dir->files;
        for (size_t i = 0; i < files.size(); ++i) {
            const FileEntry& e = files[i];
            if (e.IsDeleted() || (pane >= 0 && !e.Matches(pane))) continue;
            const std::string display = DisplayKey(e, ignoreCase);
            byDisplay_.emplace(display, &e);
            if (e.HasLongName()) {
                byLong_.emplace(Folded(e.Name(), ignoreCase), &e);
            } else {
                byShortDisplay_.emplace(display, &e);
            }
        }
    }

    // The list compare: an entry with a long name meets only records with one, by the long
    // names; any other entry meets every record by the display names.
    const FileEntry* ListPartner(const FileEntry& e) const {
        if (e.HasLongName()) return Find(byLong_, Folded(e.Name(), ignoreCase_));
        return Find(byDisplay_, DisplayKey(e, ignoreCase_));
    }

    // The branch compare: two long names are compared as such; otherwise the entry's long name
    // (or display name) is compared with the partner's display name.
    const FileEntry* BranchPartner(const FileEntry& e) const {
        if (!e.HasLongName()) return Find(byDisplay_, DisplayKey(e, ignoreCase_));
        const std::string name = Folded(e.Name(), ignoreCase_);
        const FileEntry* byLong = Find(byLong_, name);
        const FileEntry* byShort = Find(byShortDisplay_, name);
        if (!byLong || !byShort) return byLong ? byLong : byShort;
        return byLong < byShort ? byLong : byShort;  // the first in the directory's array
    }

  private:
    using Map = std::unordered_map<std::string, const FileEntry*>;
    static const FileEntry* Find(const Map& map, const std::string& key) {
        auto it = map.find(key);
        return it == map.end() ? nullptr : it->second;
    }

    bool ignoreCase_;
    Map byDisplay_, byLong_, byShortDisplay_;
};

// The open directory the files come from, opened again only when they come from another.
class DirectoryHandle {
  public:
    const WalkDirectory* Of(const SubdirInfo* dir) {
        if (dir != dir_) {
            dir_ = dir;
            open_ = walk_.Open(dir->FullPath()) == kNoError;
        }
        return open_ ? &walk_ : nullptr;
    }

  private:
    const SubdirInfo* dir_ = nullptr;
    WalkDirectory walk_;
    bool open_ = false;
};

// Whether a list entry and its partner (none: unique) meet the options.
bool MeetsOptions(const FileEntry& e, const FileEntry* partner, const ListCompareOptions& o,
                  DirectoryHandle& entryDir, DirectoryHandle& partnerDir) {
    if (!partner) return o.unique;
    if (o.binary) {
        const WalkDirectory* a = entryDir.Of(e.Owner());
        const WalkDirectory* b = partnerDir.Of(partner->Owner());
        return a && b && CompareFileBytesIn(*a, e.Name(), *b, partner->Name()) == kFilesIdentical;
    }
    const int d = CompareDates(e, *partner);
    return (d == 0 && e.size == partner->size && o.identical) || (d == 1 && o.newer) ||
           (d == -1 && o.older);
}

// "%-14s" of a directory's name, a name longer than 13 columns cut to 13 and the cut mark.
std::string ListNameField(std::string_view name) {
    // CutName marks a cut only beyond the width: one blank more makes a name of exactly 14
    // columns show its first 13 and the mark too.
    if (CellCount(name) > kListNameWidth - 1)
        return CutName(std::string(name) + " ", kListNameWidth);
    return FieldOf(name, kListNameWidth);
}

std::string_view YesNo(bool on) {
    return on ? "yes" : "no ";
}

void DrawOptionValues(const ListCompareOptions& o) {
    const int row2 = gScreen.barRow2, row3 = gScreen.barRow3;
    Frames(row2, 33, YesNo(o.identical));
    Frames(row2, 47, YesNo(o.unique));
    Frames(row2, 60, YesNo(o.newer));
    Frames(row2, 73, YesNo(o.older));
    Frames(row3, 28, YesNo(o.binary));
    Frames(row3, 47, YesNo(o.ignoreCase));
}

// The options prompt on bar rows 2 and 3: true with Enter, false with Esc.
bool AskListOptions(ListCompareOptions& o) {
    const int row2 = gScreen.barRow2, row3 = gScreen.barRow3;
    ClearBox(row2, 0, row3, kScreenColumns - 1, gColours.framesColour);
    Frames(row2, 2, "tag files that are: Identical (no )  Unique (no )  Newer (no )  Older (no )");
    for (int column : {22, 39, 53, 66}) RecolourCells(row2, column, gColours.hotColour, 1);
    Frames(row3, 0, "Select criteria     Binary (no )  Ignore Case (yes)     ");
    for (int column : {20, 41}) RecolourCells(row3, column, gColours.hotColour, 1);
    DrawHintLine(kHintOkHelpCancel);
    for (;;) {
        DrawOptionValues(o);
        switch (ReadKey(false, true)) {
            case 'I':
                o.identical = !o.identical;
                break;
            case 'U':
                o.unique = !o.unique;
                break;
            case 'N':
                o.newer = !o.newer;
                break;
            case 'O':
                o.older = !o.older;
                break;
            case 'B':
                o.binary = !o.binary;
                break;
            case 'C':
                o.ignoreCase = !o.ignoreCase;
                break;
            case kKeyEnter:
                return true;
            case kKeyEsc:
                return false;
            default:
                break;
        }
        RememberCompareOptions(o);
    }
}

// The destination prompt asking for the compare path, offering the other pane's directory in
// the split screen and nothing otherwise; the copy commands' last destination stays theirs.
bool AskComparePath(std::string& path, int form) {
    const std::string lastDest = gFileOps.lastDest;
    if (!gPanes.split) gFileOps.lastDest.clear();
    const int result = AskDestPath(path, form);
    gFileOps.lastDest = lastDest;
    return result != kDestCancelled;
}

void DrawComparePathHint() {
    const int row3 = gScreen.barRow3;
    Frames(row3, 0, kComparePathHint);
    Hot(row3, kComparePathF2Column, "F2");
    DrawHintLine(kHintHistory);
}

// One directory of the branch against its partner path: its matching records without a
// partner, or newer than theirs, tagged in the current pane.
size_t CompareBranchDirectory(SubdirInfo* dir, const std::string& partnerPath) {
    const int pane = gPanes.current;
    FileStatus status;
    const bool exists =
        QueryPathInfo(partnerPath, status) == kNoError && (status.attributes & kAttrDirectory);
    DetachedDirectory partner(exists ? partnerPath : std::string_view());
    if (exists && ReadDirFiles(nullptr, partner.dir()) < 0) return 0;  // reported
    const PartnerIndex index(partner.dir(), true, pane);
    size_t tagged = 0;
    for (size_t i = 0; i < dir->files.size(); ++i) {
        const FileEntry& e = dir->files[i];
        if (e.IsDeleted() || !e.Matches(pane)) continue;
        if (PollKey() == kKeyEsc) break;
        const FileEntry* other = index.BranchPartner(e);
        if (e.IsTagged(pane) || (other && CompareDates(e, *other) != 1)) continue;
        TagEntry(dir, i);
        ++tagged;
    }
    return tagged;
}

}  // namespace

ListCompareOptions RememberedCompareOptions() {
    ListCompareOptions o;
    o.identical = RememberedFlag(kRememberIdentical);
    o.unique = RememberedFlag(kRememberUnique);
    o.newer = RememberedFlag(kRememberNewer);
    o.older = RememberedFlag(kRememberOlder);
    o.ignoreCase = RememberedFlag(kRememberIgnoreCase);
    o.binary = gCompare.binary;
    return o;
}

void RememberCompareOptions(const ListCompareOptions& o) {
    SetRememberedFlag(kRememberIdentical, o.identical);
    SetRememberedFlag(kRememberUnique, o.unique);
    SetRememberedFlag(kRememberNewer, o.newer);
    SetRememberedFlag(kRememberOlder, o.older);
    SetRememberedFlag(kRememberIgnoreCase, o.ignoreCase);
    gCompare.binary = o.binary;
}

long CompareListWith(SubdirInfo* dir, std::string_view partnerPath,
                     const ListCompareOptions& options) {
    DetachedDirectory partner(DirectoryPath(partnerPath));
    if (ReadDirFiles(nullptr, partner.dir()) < 0) return -1;

    // The directory window has no list: one is made for the compare and released after it.
    FileList& list = CurrentFileList();
    const bool madeList = list.entries.empty();
    if (madeList) {
        SubdirInfo* const current = gTree.psiCurrent;
        gTree.psiCurrent = dir;
        BuildDirFileList(false);
        gTree.psiCurrent = current;
    }
    const int pane = gPanes.current;
    // Binary compares meet names without regard to case, as Ignore Case does.
    const PartnerIndex index(partner.dir(), options.ignoreCase || options.binary, -1);
    const bool wasBusy = gErrors.busy;
    SetBusy(true);
    long tagged = 0;
    DirectoryHandle entryDir, partnerDir;
    for (size_t i = 0; i < list.entries.size(); ++i) {
        const FileEntry& e = *list.entries[i];
        if (e.IsTagged(pane)) continue;
        if (!MeetsOptions(e, index.ListPartner(e), options, entryDir, partnerDir)) continue;
        TagEntry(nullptr, i);
        ++tagged;
    }
    if (!wasBusy) SetBusy(false);
    if (madeList) list = FileList();
    return tagged;
}

void CompareFileList(SubdirInfo* dir) {
    if (!dir) return;
    ClearCommandArea();
    const int row1 = gScreen.barRow1;
    Frames(row1, 0, "COMPARE file list in:");
    Hot(row1, kListNameColumn, ListNameField(dir->name()));
    Frames(row1, kListWithColumn, "with:");
    DrawComparePathHint();
    std::string path;
    if (!AskComparePath(path, kDestCompareFile)) return;
    ListCompareOptions options = RememberedCompareOptions();
    if (!AskListOptions(options)) return;
    RememberCompareOptions(options);
    CompareListWith(dir, path, options);
}

size_t CompareBranchWith(SubdirInfo* top, std::string_view partnerPath) {
    const std::string base = DirectoryPath(partnerPath);
    const std::string topPath = top->FullPath();
    const size_t relativeFrom = top->IsRoot() ? topPath.size() : topPath.size() + 1;
    const bool wasBusy = gErrors.busy;
    SetBusy(true);
    size_t tagged = 0;
    for (SubdirInfo* dir = top; dir;) {
        if (dir->filesRead && !dir->files.empty()) {
            std::string partner = base;
            if (dir != top) {
                if (!IsRootPath(partner)) partner += '\\';
                partner += dir->FullPath().substr(relativeFrom);
            }
            tagged += CompareBranchDirectory(dir, partner);
        }
        dir = NextInTreeOrder(dir);
        if (dir && dir->level <= top->level) break;
    }
    if (!wasBusy) SetBusy(false);
    gTree.psiCurrent = top;
    return tagged;
}

void CompareBranch(SubdirInfo* top) {
    if (!top) return;
    ClearCommandArea();
    Frames(gScreen.barRow1, 0, "COMPARE branch:");
    Hot(gScreen.barRow1, kBranchPathColumn, ShortenPath(top->FullPath(), kBranchPathWidth));
    Frames(gScreen.barRow2, kBranchWithColumn, "with:");
    DrawComparePathHint();
    std::string path;
    if (!AskComparePath(path, kDestCompareList)) return;
    CompareBranchWith(top, path);
}
