#pragma once
// Filespecs: which records of the logged tree a pane shows and counts. A filespec is a list
// of elements separated by blanks or commas: wildcard name patterns
// ("*.C", "A?.TXT", "[A-C]*"), exclusions written with a leading "-", and date conditions
// ("<TODAY", ">01-01-95", "=010195"). Applying one sets or clears the match bit of every
// record in each pane and recomputes the directories' and drives' match counters.
//
// The parsed form of each pane lives here; the text as typed and its short form are the
// pane's (PaneState::fileSpec, fileSpecDisplay). Swapping the panes must swap both
// (SwapPaneFilespecs).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/model.h"

// Element kinds.
constexpr int kElementPattern = 0;      // pattern without "*"
constexpr int kElementStarPattern = 1;  // pattern containing "*"
constexpr int kElementDate = 2;

constexpr size_t kMaxFilespecLength = 255;
constexpr int kShortFilespecWidth = 14;

struct FilespecElement {
    std::string text;  // the pattern as stored (upper case), or a date element with its operator
    int kind = kElementPattern;
    bool exclude = false;
    // Patterns: the index just behind the last dot (0 without a dot) and the number of dots.
    int lastDot = 0;
    int dotCount = 0;
    int starCount = 0;  // star runs, for the matcher's bookkeeping
    // Dates: the operator ('<', '=', '>') and the date in the records' layout (two-digit year).
    char op = 0;
    uint16_t date = 0;
};

struct Filespec {
    std::vector<FilespecElement> elements;
    int includePatterns = 0;        // patterns without "-"
    bool selectsEverything = true;  // matching can be skipped: every record is selected
};

// Settings the parser and matcher follow (from the settings record; the date of today from
// the screen layer's date text, in the same date format).
struct FilespecOptions {
    bool dotMeansStarDot = false;  // "Treat "." as "*." in filespec"
    bool datesInclusive = false;   // "Filespec < & > include specified date"
    int dateFormat = 1;            // 0 dd-mm-yy ... 5 yyyy-mm-dd
    std::string todayText;         // today as the date text shows it, for TODAY
};

struct FilespecState {
    Filespec pane[kPaneCount];
    bool invert = false;  // every pane's selection turned into its complement
    FilespecOptions options;
};
extern FilespecState gFilespec;
// Both panes select everything, no inversion, default options; installs the matcher.
void ResetFilespec();

// ---- Parsing ------------------------------------------------------------------------------

// The elements of a typed text: upper-cased, a drive prefix ("C:") and the blanks after it
// dropped, blanks outside double quotes turned into separators. An empty text is "*.*".
std::vector<std::string> SplitFilespec(std::string_view typed);
// Whether every date element of the list is a valid date.
bool ValidateFilespec(const std::vector<std::string>& elements, int dateFormat);
// One element parsed; updates spec.selectsEverything and spec.includePatterns.
FilespecElement ParseFilespecElement(std::string_view text, const FilespecOptions& options,
                                     Filespec& spec);
// The whole text; false (out unchanged) when a date element is invalid.
bool ParseFilespec(std::string_view typed, const FilespecOptions& options, Filespec& out);

// The short text of the statistics panel: longer than 14 characters gives the first 13 and
// the continuation mark.
std::string ShortFilespecText(std::string_view typed);

// Parses the text into the pane: its elements, the pane's spec text and short text; clears
// the invert flag. False when invalid: nothing changes. Applying it is the caller's step.
bool SetPaneFilespec(int pane, std::string_view typed);
void SwapPaneFilespecs();

// ---- Matching ---------------------------------------------------------------------------

// One name against one pattern element, letters compared in upper case.
bool MatchPattern(const FilespecElement& element, std::string_view name);
// Whether the pane's elements select the record (the invert flag applied).
bool MatchFilespec(int pane, const FileEntry& entry);
// The matcher installed in gTree: selects-everything shortcut, else MatchFilespec.
bool EntryMatchesPane(const FileEntry& entry, int pane);

// Recomputes the match bits of both panes for a directory's live records and its match
// counters; with a disk, the drive's counters follow (never below zero).
void ApplyFilespec(DiskInfo* disk, SubdirInfo* dir);
// Every directory of every logged drive, and of the archive's pseudo drive "$" while it is current.
void ApplyFilespecEverywhere();

// The record's name as the matcher sees it (the long name, else the display name turned
// back into the file's name); `buffer` holds the text when it has to be rebuilt.
std::string_view EntryNameView(const FileEntry& entry, char (&buffer)[16]);
