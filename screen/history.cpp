/*
 * Keeps one list of earlier inputs per history class, newest first, together with a row of
 * one-character remembered settings, all in gHistory. In each list the slots 0 to count - 1 are in
 * use. LoadHistory resets this state and fills it from the file through ParseHistory; SaveHistory
 * writes everything back through SerializeHistory. Those two functions share one record layout and
 * must be changed together.
 */
#include "screen/history.h"

#include <algorithm>

#include "platform/file.h"
#include "platform/fs.h"

HistoryState gHistory;

namespace {

struct ClassInfo {
    std::string_view key;
    int pickWidth;
};

// Index = class.
constexpr std::array<ClassInfo, kHistoryClassCount + 1> kClasses = {{
    {"", 0},    {"ac", 70}, {"ar", 51}, {"at", 9},  {"bm", 60}, {"bn", 60}, {"dn", 51}, {"dp", 70},
    {"dt", 21}, {"fn", 51}, {"fs", 51}, {"jj", 60}, {"mi", 58}, {"pd", 58}, {"pp", 7},  {"ss", 31},
    {"ts", 71}, {"tf", 60}, {"vg", 51}, {"vn", 13}, {"ws", 51}, {"xq", 78},
}};

// The lists go into the file in key order, which differs from class order at ts/tf.
constexpr std::array<int, kHistoryClassCount> kFileOrder = {
    1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17, 16, 18, 19, 20, 21};

constexpr std::string_view kHistoryFileName = "VORPAK.HST";

// Only A to Z are folded, so other letters, such as accented ones, must match byte for byte.
char FoldCase(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

bool TextsEqual(int historyClass, std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // Search texts that differ only in case remain separate entries; in the other classes they
    // count as the same.
    if (historyClass == kHistSearchText) return a == b;
    for (size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    }
    return true;
}

// These positions hold a digit from 0 to 9; the others are on/off flags and are saved as 1 or 0.
bool IsNumberPosition(int position) {
    return position == 7 || position == 11 || position == 12;
}

bool ValidPosition(int position) {
    // Positions count from 1, so the array index is position - 1 throughout.
    return position >= 1 && position <= kRememberedSettingCount;
}

// A key of two letters in one case: the class, or 0. Upper case means locked.
int ClassOfKey(char a, char b, bool& locked) {
    const bool lower = a >= 'a' && a <= 'z' && b >= 'a' && b <= 'z';
    const bool upper = a >= 'A' && a <= 'Z' && b >= 'A' && b <= 'Z';
    // "fn" is class 9 unlocked and "FN" class 9 locked, while a mixed "Fn" is no key at all.
    if (!lower && !upper) return 0;
    const char key[2] = {FoldCase(a), FoldCase(b)};
    for (int c = 1; c <= kHistoryClassCount; ++c) {
        if (kClasses[c].key == std::string_view(key, 2)) {
            locked = upper;
            return c;
        }
    }
    return 0;
}

}  // namespace

void ResetHistory() {
    gHistory = HistoryState{};
    // Has to follow the assignment above, which would otherwise wipe the defaults again.
    std::copy(kRememberedDefaults.begin(), kRememberedDefaults.end(), gHistory.remembered.begin());
}

bool IsHistoryClass(int historyClass) {
    return historyClass >= 1 && historyClass <= kHistoryClassCount;
}

int HistoryPickWidth(int historyClass) {
    return IsHistoryClass(historyClass) ? kClasses[historyClass].pickWidth : 0;
}

HistoryList& HistoryOf(int historyClass) {
    // No range check here: callers test IsHistoryClass first or pass a class known to be valid.
    return gHistory.lists[historyClass];
}

void AddHistory(int historyClass, std::string_view text) {
    if (!IsHistoryClass(historyClass) || text.empty()) return;
    HistoryList& list = HistoryOf(historyClass);
    auto& e = list.entries;

    for (int i = 0; i < list.count; ++i) {
        if (!TextsEqual(historyClass, e[i].text, text)) continue;
        // A repeated text keeps its lock but takes the new spelling: adding "readme" when "README"
        // is listed leaves one entry, "readme", at the front.
        HistoryEntry found{e[i].locked, std::string(text)};
        for (int j = i; j > 0; --j) e[j] = std::move(e[j - 1]);
        e[0] = std::move(found);
        return;
    }

    // Make room at the front. A locked entry that has sunk to the bottom of a full list stays
    // there (and so does every locked entry directly above it); the first unlocked entry
    // above them is the one pushed out.
    bool copiedDown = false;  // whether slot i's entry went to slot i + 1
    // Example with four slots A B C D, C and D locked: adding X leaves C and D alone, A moves over
    // B, and the result is X A C D. Once something has moved, locked entries further up move along
    // with their lock. While the list is not full, the bottom slots are empty and unlocked, so
    // everything simply moves down.
    for (int i = kHistoryMaxEntries - 1; i > 0; --i) {
        if (e[i].locked && !copiedDown) continue;  // stays; slot i - 1 is not copied either
        e[i] = std::move(e[i - 1]);
        copiedDown = true;
    }
    e[0] = HistoryEntry{false, std::string(text)};
    list.count = std::min(list.count + 1, kHistoryMaxEntries);
}

std::optional<std::string> NewestHistory(int historyClass) {
    // An unknown class and an empty list give the same result, nullopt.
    if (!IsHistoryClass(historyClass)) return std::nullopt;
    const HistoryList& list = HistoryOf(historyClass);
    if (list.count == 0) return std::nullopt;
    return list.entries[0].text;
}

int LockedCount(const HistoryList& list) {
    int n = 0;
    for (int i = 0; i < list.count; ++i) n += list.entries[i].locked ? 1 : 0;
    return n;
}

bool ToggleHistoryLock(int historyClass, int index) {
    if (!IsHistoryClass(historyClass)) return false;
    return ToggleEntryLock(HistoryOf(historyClass), index);
}

bool ToggleEntryLock(HistoryList& list, int index) {
    if (index < 0 || index >= list.count) return false;
    HistoryEntry& entry = list.entries[index];
    // The limit applies only to setting a lock; an entry can be unlocked however many are locked.
    if (!entry.locked && LockedCount(list) >= kHistoryMaxLocked) return false;
    entry.locked = !entry.locked;
    return true;
}

bool DeleteHistory(int historyClass, int index) {
    if (!IsHistoryClass(historyClass)) return false;
    return DeleteEntry(HistoryOf(historyClass), index);
}

bool DeleteEntry(HistoryList& list, int index) {
    // A locked entry has to be unlocked before it can be deleted.
    if (index < 0 || index >= list.count || list.entries[index].locked) return false;
    for (int i = index; i + 1 < list.count; ++i) list.entries[i] = std::move(list.entries[i + 1]);
    // Moving an entry takes its text but leaves its locked flag behind. AddHistory also looks at
    // the unused slots, and a flag left here would make it treat this one as a locked entry.
    list.entries[list.count - 1] = HistoryEntry{};
    --list.count;
    return true;
}

char RememberedChar(int position) {
    // An invalid position reads as '0', which the flag and number readers below turn into off and
    // 0.
    return ValidPosition(position) ? gHistory.remembered[position - 1] : '0';
}

bool RememberedFlag(int position) {
    return RememberedChar(position) == '1';
}

int RememberedNumber(int position) {
    const char c = RememberedChar(position);
    return (c >= '0' && c <= '9') ? c - '0' : 0;
}

void SetRememberedFlag(int position, bool on) {
    if (ValidPosition(position)) gHistory.remembered[position - 1] = on ? '1' : '0';
}

void SetRememberedNumber(int position, int value) {
    // Values that do not fit in one digit are ignored and the old one stays.
    if (ValidPosition(position) && value >= 0 && value <= 9) {
        gHistory.remembered[position - 1] = static_cast<char>('0' + value);
    }
}

std::string SerializeHistory() {
    std::string out;
    for (int c : kFileOrder) {
        const HistoryList& list = HistoryOf(c);
        const std::string_view key = kClasses[c].key;
        for (int i = 0; i < list.count; ++i) {
            const HistoryEntry& entry = list.entries[i];
            // An entry is saved as key, "=", text and NUL. The lock is carried by the case of the
            // key: "fn=" is unlocked, "FN=" locked.
            for (char k : key) out += entry.locked ? static_cast<char>(k - 32) : k;
            out += '=';
            out += entry.text;
            out += '\0';
        }
    }
    // Comes last and without a NUL. Its three characters put setting p at offset 2 + p, the place
    // ParseHistory reads it from.
    out += "vp=";
    for (int p = 1; p <= kRememberedSettingCount; ++p) {
        if (IsNumberPosition(p)) {
            // Going through RememberedNumber turns a character that is not a digit into 0, so each
            // setting fills exactly one valid character.
            out += static_cast<char>('0' + RememberedNumber(p));
        } else {
            out += RememberedFlag(p) ? '1' : '0';
        }
    }
    return out;
}

void ParseHistory(std::string_view data) {
    size_t pos = 0;
    while (pos < data.size()) {
        const size_t nul = data.find('\0', pos);
        const bool terminated = nul != std::string_view::npos;
        const std::string_view record = data.substr(pos, terminated ? nul - pos : data.npos);
        pos = terminated ? nul + 1 : data.size();
        if (record.size() < 2) continue;

        if (record[0] == 'v' && record[1] == 'p') {
            // The settings record ends the file without a NUL; a missing character is off.
            for (int p = 0; p < kRememberedSettingCount; ++p) {
                const size_t at = 3 + static_cast<size_t>(p);
                gHistory.remembered[p] = at < record.size() ? record[at] : '0';
            }
            continue;
        }
        bool locked = false;
        const int historyClass = ClassOfKey(record[0], record[1], locked);
        // An entry without its NUL is the torn end of a truncated file: dropped.
        if (historyClass == 0 || !terminated || record.size() <= 3) continue;
        HistoryList& list = HistoryOf(historyClass);
        // Entries are stored newest first, so the ones dropped from an overfull list are the
        // oldest.
        if (list.count >= kHistoryMaxEntries) continue;
        std::string_view text = record.substr(3);
        if (text.size() > kHistoryMaxTextLength) text = text.substr(0, kHistoryMaxTextLength);
        // Appending keeps the file's order, but it also means that parsing into lists that are not
        // empty adds to them; LoadHistory resets first.
        list.entries[list.count++] = HistoryEntry{locked, std::string(text)};
    }
}

bool LoadHistoryFrom(const std::string& hostPath) {
    File file;
    if (file.Open(hostPath, OpenMode::kRead) != kNoError) return false;
    std::string data(kHistoryMaxFileSize, '\0');
    size_t total = 0;
    // A read may deliver fewer bytes than asked for, so it is repeated until the buffer is full,
    // nothing more comes or an error stops it. What was read by then is still parsed.
    while (total < data.size()) {
        size_t done = 0;
        if (file.Read(data.data() + total, data.size() - total, done) != kNoError) break;
        if (done == 0) break;
        total += done;
    }
    // The unused rest of the buffer is NULs; left in place, they would end a torn last entry and
    // make it look complete.
    data.resize(total);
    ParseHistory(data);
    return true;
}

bool SaveHistoryTo(const std::string& hostPath) {
    return WriteFileReplacing(hostPath, SerializeHistory()) == kNoError;
}

void LoadHistory() {
    // Done before the search, so that without a file the lists are empty and the settings have
    // their defaults.
    ResetHistory();
    const std::string path = FindProgramFile(kHistoryFileName);
    if (path.empty()) return;
    gHistory.filePath = path;
    LoadHistoryFrom(path);
}

void SaveHistory() {
    // The history is the user's own state: it is always written to the configuration
    // directory, never back into a directory found along PATH.
    SaveHistoryTo(ConfigFilePath(kHistoryFileName));
}
