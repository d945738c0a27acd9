// The duplicate filter: a list of several directories reduced to the files whose names occur
// more than once (or only once), optionally narrowed by their dates.
//
// The list is sorted by name first, so the entries of one name lie together and each name is
// looked at once. Within a name, the entries that count as duplicates of each other form a
// set: the whole name in the scopes "n/a" and "all"; the entries of the name when it occurs on
// more than one drive ("across drives"); those with the same directory path on different
// drives ("matching paths"). An entry of no such set is a unique name.

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/file_sort.h"
#include "core/tree.h"
#include "manager/tools/compare_commands.h"
#include "platform/fs.h"
#include "screen/bar_texts.h"
#include "screen/error_report.h"
#include "screen/keyboard.h"
#include "screen/prompt.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"

namespace {

constexpr int kScopeTextColumn = 32;
constexpr std::string_view kScopeTexts[] = {"n/a)           ", "all)           ", "across drives) ",
                                            "matching paths)"};

// Positions in the sorted list.
using Positions = std::vector<size_t>;

// Whether b bears a's name: a long name needs a long name equal to it, other names compare by
// their display form; case does not count. Two 8.3 names have equal display forms exactly when
// the names are equal.
// (Zero-terminated texts compared as they are read: the walk makes a million of these.)
bool EqualNoCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        const char x = *a >= 'a' && *a <= 'z' ? static_cast<char>(*a - 'a' + 'A') : *a;
        const char y = *b >= 'a' && *b <= 'z' ? static_cast<char>(*b - 'a' + 'A') : *b;
        if (x != y) return false;
        if (x == '\0') return true;
    }
}

bool SameName(const FileEntry& a, const FileEntry& b) {
    if (a.HasLongName()) return b.HasLongName() && EqualNoCase(a.NameText(), b.NameText());
    if (!b.HasLongName()) return EqualNoCase(a.NameText(), b.NameText());
    return EqualNoCase(a.DisplayName().data(), b.DisplayName().data());
}

// The walk meets the records in name order, scattered in memory: each record, then its
// directory, then its name are fetched that many places ahead, each step once the one before
// has arrived.
constexpr size_t kPrefetchRecords = 96;
constexpr size_t kPrefetchDirectories = 64;
constexpr size_t kPrefetchNames = 32;

void Prefetch(const std::vector<FileEntry*>& sorted, size_t at) {
    const size_t n = sorted.size();
    if (at + kPrefetchRecords < n) __builtin_prefetch(sorted[at + kPrefetchRecords]);
    if (at + kPrefetchDirectories < n) __builtin_prefetch(sorted[at + kPrefetchDirectories]->owner);
    if (at + kPrefetchNames < n) __builtin_prefetch(sorted[at + kPrefetchNames]->NameText());
}

using Sorted = std::vector<FileEntry*>;

uint64_t DateKey(const Sorted& sorted, size_t position) {
    const FileEntry* e = sorted[position];
    return DateTimeOrderKey(e->date, e->time);
}

char DriveOf(const Sorted& sorted, size_t position) {
    const SubdirInfo* dir = sorted[position]->owner;
    return dir->disk ? dir->disk->driveLetter : 0;
}

// Directory paths without their drive part ("C:"), upper-cased, made once per directory.
class PathKeys {
  public:
    const std::string& Of(const SubdirInfo* dir) {
        auto [it, added] = keys_.try_emplace(dir);
        if (added) {
            std::string path = dir->FullPath();
            path.erase(0, std::min<size_t>(2, path.size()));
            for (char& c : path)
                if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            it->second = std::move(path);
        }
        return it->second;
    }

  private:
    std::unordered_map<const SubdirInfo*, std::string> keys_;
};

// What the choice keeps of one set of duplicates.
void KeepOfSet(const Sorted& sorted, const Positions& set, char choice, Positions& kept) {
    switch (choice) {
        case kDupNames:
            kept.insert(kept.end(), set.begin(), set.end());
            return;
        case kDupIdenticalDates: {
            std::vector<uint64_t> dates;
            for (size_t e : set) dates.push_back(DateKey(sorted, e));
            std::sort(dates.begin(), dates.end());
            for (size_t e : set) {
                auto [from, to] = std::equal_range(dates.begin(), dates.end(), DateKey(sorted, e));
                if (to - from > 1) kept.push_back(e);
            }
            return;
        }
        case kDupNewestDates:
        case kDupOldestDates: {
            uint64_t best = DateKey(sorted, set[0]);
            bool allEqual = true;
            for (size_t e : set) {
                const uint64_t d = DateKey(sorted, e);
                allEqual = allEqual && d == best;
                best = choice == kDupNewestDates ? std::max(best, d) : std::min(best, d);
            }
            if (allEqual) return;  // no newest or oldest among equals
            for (size_t e : set)
                if (DateKey(sorted, e) == best) kept.push_back(e);
            return;
        }
        default:  // unique names keep no duplicates
            return;
    }
}

// One name's entries (in list order): the sets of duplicates among them under the scope, and
// the entries that belong to none.
void SplitName(const Sorted& sorted, const Positions& name, int scope, PathKeys& paths,
               std::vector<Positions>& sets, Positions& alone) {
    if (name.size() < 2) {
        alone.insert(alone.end(), name.begin(), name.end());
        return;
    }
    if (scope == kScopeAcrossDrives) {
        const char drive = DriveOf(sorted, name[0]);
        const bool spread = std::any_of(name.begin(), name.end(),
                                        [&](size_t e) { return DriveOf(sorted, e) != drive; });
        if (spread) {
            sets.push_back(name);
        } else {
            alone.insert(alone.end(), name.begin(), name.end());
        }
        return;
    }
    if (scope != kScopeMatchingPaths) {
        sets.push_back(name);
        return;
    }
    // The entries of one path, in list order within it.
    std::vector<std::pair<const std::string*, size_t>> byPath;
    for (size_t e : name) byPath.emplace_back(&paths.Of(sorted[e]->owner), e);
    std::stable_sort(byPath.begin(), byPath.end(),
                     [](const auto& a, const auto& b) { return *a.first < *b.first; });
    for (size_t from = 0; from < byPath.size();) {
        size_t to = from + 1;
        while (to < byPath.size() && *byPath[to].first == *byPath[from].first) ++to;
        if (to - from == 1) {
            alone.push_back(byPath[from].second);
        } else {
            Positions& set = sets.emplace_back();
            for (size_t k = from; k < to; ++k) set.push_back(byPath[k].second);
        }
        from = to;
    }
}

void Frames(int row, int column, std::string_view text) {
    WriteTextUtf8(row, column, text, gColours.framesColour);
}

void DrawPrompt(int scope) {
    ClearCommandArea();
    const int row1 = gScreen.barRow1, row2 = gScreen.barRow2, row3 = gScreen.barRow3;
    const uint8_t hot = gColours.hotColour;
    Frames(row1, 0, "Show files with:  Duplicate names  Unique names");
    for (int column : {18, 35}) RecolourCells(row1, column, hot, 1);
    Frames(row2, 18, "duplicates with: Identical dates  Newest dates  Oldest dates");
    for (int column : {35, 52, 66}) RecolourCells(row2, column, hot, 1);
    Frames(row3, 18, "global Scope (n/a)");
    RecolourCells(row3, 25, hot, 1);
    Frames(row3, kScopeTextColumn, kScopeTexts[scope]);
    DrawHintLine(kHintHelpCancel);
}

}  // namespace

void SortForDuplicates() {
    const PaneState& pane = gPanes.pane[gPanes.current];
    const SortState saved = gSort;
    gSort.sortBy =
        pane.viewMode == ViewMode::kGlobal ? kSortCriterionCompareNoDrive : kSortCriterionCompare;
    gSort.descending = false;
    gSort.sortPath = false;
    SortFileList(pane.fileList.entries.size(), false);
    gSort = saved;
}

size_t DropDuplicates(char choice, int scope) {
    SortForDuplicates();
    return DropSortedDuplicates(choice, scope);
}

size_t DropSortedDuplicates(char choice, int scope) {
    PaneState& pane = gPanes.pane[gPanes.current];
    FileList& list = pane.fileList;
    const bool wasBusy = gErrors.busy;
    SetBusy(true);
    const Sorted& sorted = list.entries;
    std::vector<char> keep(sorted.size(), 0);
    Counter tagged[kPaneCount];
    // Each kept record is counted while it is at hand: the list counts the tags it lists.
    auto keepAt = [&](size_t p) {
        keep[p] = 1;
        const FileEntry* e = sorted[p];
        for (int pane = 0; pane < kPaneCount; ++pane) {
            if (!e->IsTagged(pane)) continue;
            ++tagged[pane].count;
            tagged[pane].bytes += e->size;
        }
    };
    Positions name, alone, kept;
    std::vector<Positions> sets;
    PathKeys paths;
    for (size_t i = 0; i < sorted.size();) {
        size_t end = i + 1;
        for (; end < sorted.size(); ++end) {
            Prefetch(sorted, end);
            if (!SameName(*sorted[i], *sorted[end])) break;
        }
        if (end == i + 1) {  // most names occur once
            if (choice == kUniqueNames) keepAt(i);
            i = end;
            continue;
        }
        name.clear();
        for (size_t p = i; p < end; ++p) name.push_back(p);
        sets.clear();
        alone.clear();
        kept.clear();
        SplitName(sorted, name, scope, paths, sets, alone);
        if (choice == kUniqueNames) kept = alone;
        for (const Positions& set : sets) KeepOfSet(sorted, set, choice, kept);
        for (size_t p : kept) keepAt(p);
        i = end;
    }

    std::vector<FileEntry*> left;
    left.reserve(sorted.size());
    for (size_t i = 0; i < sorted.size(); ++i)
        if (keep[i]) left.push_back(sorted[i]);
    list.entries.swap(left);
    for (int p = 0; p < kPaneCount; ++p) list.tag[p] = tagged[p];
    pane.cursor = pane.top = 0;
    if (!wasBusy) SetBusy(false);
    return list.entries.size();
}

KeyCode FilterDuplicates() {
    const bool global = gPanes.pane[gPanes.current].viewMode == ViewMode::kGlobal;
    int scope = global ? kScopeAll : kScopeNotGlobal;
    DrawPrompt(scope);
    char choice = 0;
    while (!choice) {
        const KeyCode key = ReadKey(false, true);
        switch (key) {
            case kDupNames:
            case kUniqueNames:
            case kDupIdenticalDates:
            case kDupNewestDates:
            case kDupOldestDates:
                choice = static_cast<char>(key);
                break;
            case 'S':
                if (!global) break;
                scope = scope == kScopeMatchingPaths ? kScopeAll : scope + 1;
                Frames(gScreen.barRow3, kScopeTextColumn, kScopeTexts[scope]);
                break;
            case kKeyEsc:
                return kKeyEsc;
            default:
                break;
        }
    }
    return DropDuplicates(choice, scope) != 0 ? kKeyHome : kKeyEsc;
}
