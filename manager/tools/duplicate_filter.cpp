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
    if (at + kPrefetchDirectories < n)
        __builtin_prefetch(sorted[at + kPrefetchDirectories]->Owner());
    if (at + kPrefetchNames < n) __builtin_prefetch(sorted[at + kPrefetchNames]->NameText());
}

using Sorted = std::vector<FileEntry*>;

uint64_t DateKey(const Sorted& sorted, size_t position) {
    const FileEntry* e = sorted[position];
    return DateTimeOrderKey(e->date, e->time);
}

char DriveOf(const Sorted& sorted, size_t position) {
    const SubdirInfo* dir = sorted[position]->Owner();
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

// The choice applied to the entries of one name after another; the scratch space is kept from
// one name to the next.
class NameWalk {
  public:
    NameWalk(const Sorted& sorted, char choice, int scope)
        : sorted_(sorted), choice_(choice), scope_(scope) {}

    // The entries of one name, positions [from, to): the positions that stay.
    const Positions& Kept(size_t from, size_t to) {
        kept_.clear();
        members_.clear();
        ends_.clear();
        alone_.clear();
        Split(from, to);
        if (choice_ == kUniqueNames) kept_ = alone_;
        size_t begin = 0;
        for (size_t end : ends_) {
            KeepOfSet(begin, end);
            begin = end;
        }
        return kept_;
    }

  private:
    // The sets of duplicates among the name's entries under the scope (members_, each set
    // ending at one of ends_), and the entries that belong to none (alone_).
    void Split(size_t from, size_t to) {
        auto whole = [&] {
            for (size_t p = from; p < to; ++p) members_.push_back(p);
            ends_.push_back(members_.size());
        };
        auto none = [&] {
            for (size_t p = from; p < to; ++p) alone_.push_back(p);
        };
        if (to - from < 2) return none();
        if (scope_ == kScopeAcrossDrives) {
            const char drive = DriveOf(sorted_, from);
            for (size_t p = from + 1; p < to; ++p)
                if (DriveOf(sorted_, p) != drive) return whole();
            return none();
        }
        if (scope_ != kScopeMatchingPaths) return whole();
        // By path, in list order within each path.
        byPath_.clear();
        for (size_t p = from; p < to; ++p) byPath_.emplace_back(&paths_.Of(sorted_[p]->Owner()), p);
        std::sort(byPath_.begin(), byPath_.end(), [](const auto& a, const auto& b) {
            if (a.first != b.first && *a.first != *b.first) return *a.first < *b.first;
            return a.second < b.second;
        });
        for (size_t k = 0; k < byPath_.size();) {
            size_t last = k + 1;
            while (last < byPath_.size() && *byPath_[last].first == *byPath_[k].first) ++last;
            if (last - k == 1) {
                alone_.push_back(byPath_[k].second);
            } else {
                for (size_t m = k; m < last; ++m) members_.push_back(byPath_[m].second);
                ends_.push_back(members_.size());
            }
            k = last;
        }
    }

    // What the choice keeps of the set members_[begin, end).
    void KeepOfSet(size_t begin, size_t end) {
        const size_t* first = members_.data() + begin;
        const size_t* last = members_.data() + end;
        switch (choice_) {
            case kDupNames:
                kept_.insert(kept_.end(), first, last);
                return;
            case kDupIdenticalDates: {
                dates_.clear();
                for (const size_t* p = first; p != last; ++p)
                    dates_.push_back(DateKey(sorted_, *p));
                std::sort(dates_.begin(), dates_.end());
                for (const size_t* p = first; p != last; ++p) {
                    auto [from, to] =
                        std::equal_range(dates_.begin(), dates_.end(), DateKey(sorted_, *p));
                    if (to - from > 1) kept_.push_back(*p);
                }
                return;
            }
            case kDupNewestDates:
            case kDupOldestDates: {
                uint64_t best = DateKey(sorted_, *first);
                bool allEqual = true;
                for (const size_t* p = first; p != last; ++p) {
                    const uint64_t d = DateKey(sorted_, *p);
                    allEqual = allEqual && d == best;
                    best = choice_ == kDupNewestDates ? std::max(best, d) : std::min(best, d);
                }
                if (allEqual) return;  // no newest or oldest among equals
                for (const size_t* p = first; p != last; ++p)
                    if (DateKey(sorted_, *p) == best) kept_.push_back(*p);
                return;
            }
            default:  // unique names keep no duplicates
                return;
        }
    }

    const Sorted& sorted_;
    const char choice_;
    const int scope_;
    Positions kept_, members_, ends_, alone_;
    std::vector<std::pair<const std::string*, size_t>> byPath_;
    std::vector<uint64_t> dates_;
    PathKeys paths_;
};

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
    NameWalk walk(sorted, choice, scope);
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
        for (size_t p : walk.Kept(i, end)) keepAt(p);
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
