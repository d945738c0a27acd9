#pragma once
// The input history: one list per prompt class (1-21), newest first, with lockable entries,
// and the twelve remembered option characters ("vp"). Kept in VORPAK.HST between runs.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

constexpr int kHistoryClassCount = 21;
constexpr int kHistoryMaxEntries = 32;
// Locking is refused once this many entries of a list are locked, so a full list always keeps
// one slot that new texts can push through.
constexpr int kHistoryMaxLocked = 31;
constexpr uint8_t kHistoryLockMarker = 0xFE;  // shown in front of a locked entry
constexpr int kRememberedSettingCount = 12;
constexpr std::string_view kRememberedDefaults = "101101000000";
// A loaded record longer than this is cut; no prompt field comes near it.
constexpr size_t kHistoryMaxTextLength = 1024;
// A history file is never read beyond this many bytes (a full file of long entries is far
// smaller).
constexpr size_t kHistoryMaxFileSize = 1 << 20;

enum HistoryClass : int {
    kHistNone = 0,
    kHistArchiverCommand = 1,  // ac
    kHistArchiveName = 2,      // ar
    kHistAttributes = 3,       // at
    kHistBatchMask = 4,        // bm
    kHistBatchName = 5,        // bn
    kHistDirName = 6,          // dn
    kHistDestPath = 7,         // dp
    kHistDateTime = 8,         // dt
    kHistEditFile = 9,         // fn
    kHistFilespec = 10,        // fs
    kHistBatchLine = 11,       // jj
    kHistMenuItem = 12,        // mi
    kHistPrinterDevice = 13,   // pd
    kHistPageLines = 14,       // pp
    kHistSearchText = 15,      // ss
    kHistTreeSpec = 16,        // ts
    kHistComparePartner = 17,  // tf
    kHistGatherFile = 18,      // vg
    kHistVolumeName = 19,      // vn
    kHistNewName = 20,         // ws
    kHistExecute = 21,         // xq
};

struct HistoryEntry {
    bool locked = false;
    std::string text;
};

struct HistoryList {
    std::array<HistoryEntry, kHistoryMaxEntries> entries;  // [0] is the newest
    int count = 0;
};

struct HistoryState {
    std::array<HistoryList, kHistoryClassCount + 1> lists;  // index = class; [0] unused
    std::array<char, kRememberedSettingCount> remembered = {'1', '0', '1', '1', '0', '1',
                                                            '0', '0', '0', '0', '0', '0'};
    std::string filePath;  // where the file was found at start-up ("" when it was not)
};

extern HistoryState gHistory;

// Empty lists, default remembered settings, no file path.
void ResetHistory();

bool IsHistoryClass(int historyClass);
// Width of the class's pick window (without its border).
int HistoryPickWidth(int historyClass);

HistoryList& HistoryOf(int historyClass);  // class must be 1-21
// Stores a text at the front of its class's list; see history.cpp for the rules.
void AddHistory(int historyClass, std::string_view text);
// The newest entry's text, or none when the list is empty.
std::optional<std::string> NewestHistory(int historyClass);
int LockedCount(const HistoryList& list);
// Toggles the lock of one entry; locking fails (false) when kHistoryMaxLocked are locked.
bool ToggleHistoryLock(int historyClass, int index);
// Removes an unlocked entry (later ones move up); false for a locked entry or a bad index.
bool DeleteHistory(int historyClass, int index);
// The same on any list (the pick window's lists made on the spot).
bool ToggleEntryLock(HistoryList& list, int index);
bool DeleteEntry(HistoryList& list, int index);

// The remembered settings, positions 1-12.
char RememberedChar(int position);
bool RememberedFlag(int position);   // '1' is on
int RememberedNumber(int position);  // a digit, else 0
void SetRememberedFlag(int position, bool on);
void SetRememberedNumber(int position, int value);  // 0-9

// The file format. Parsing appends to the current lists and never fails: what cannot be
// understood is skipped.
std::string SerializeHistory();
void ParseHistory(std::string_view data);

// Start-up: finds VORPAK.HST with the program-file search and loads it; without a file the
// lists stay empty and the remembered settings take their defaults.
void LoadHistory();
// Exit: writes the file into the configuration directory, replacing the old one only once
// the new one is complete. A file that cannot be written is silently left alone.
void SaveHistory();
// The same for an explicit host path (tests, other callers).
bool LoadHistoryFrom(const std::string& hostPath);
bool SaveHistoryTo(const std::string& hostPath);
