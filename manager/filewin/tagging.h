#pragma once
// Tagging: marking file records for the commands that work on many files at once. Tags are
// kept per pane in each record's flags (both tag bits set when tagged; the second, pending,
// bit is cleared by a tagged command that processed the record), and every change keeps the
// record's directory, its drive and, when the record is reached through the list, the current
// pane's FileList counting in step. Every operation works in the current pane unless it says
// otherwise. Bulk operations touch only records that match in the pane.

#include <cstddef>
#include <string_view>

#include "core/model.h"
#include "screen/key_codes.h"

// The bulk operations of TagDiskDirs and TagBranch.
constexpr char kTagOpTag = 'T';
constexpr char kTagOpUntag = 'U';
constexpr char kTagOpInvert = 'I';

// What the INVERT prompt gives back: the filespec inversion was toggled (the caller applies
// it again everywhere), or the tags are to be inverted.
constexpr int kInvertFilespec = 999;
constexpr int kInvertTags = 'T';

// With a directory the index is into its record array and the list is not touched; without,
// the index is into the current list, whose counters follow. Callers call them for a record in
// the opposite state (nothing happens otherwise).
void TagEntry(SubdirInfo* dir, size_t index);
void UntagEntry(SubdirInfo* dir, size_t index);

// Over a directory's live records, or (none) the current list's entries.
void TagAll(SubdirInfo* dir);
void UntagAll(SubdirInfo* dir);
void InvertTags(SubdirInfo* dir);

// One of the bulk operations over every directory of the current drive whose subdirectories
// are known, or over psiCurrent and the directories below it.
void TagDiskDirs(char op);
void TagBranch(char op);

// The attribute condition of a typed text such as "+R-H": for each of R, A, S and H, a "+"
// before its first occurrence requires the attribute, a "-" requires it clear. Lower-case
// letters set no condition.
struct AttributeCondition {
    uint16_t required = 0;
    uint16_t forbidden = 0;
    bool any() const { return required || forbidden; }
    bool Selects(uint16_t attributes) const {
        return any() && (attributes & required) == required && (attributes & forbidden) == 0;
    }
};
AttributeCondition ParseAttributeCondition(std::string_view text);
// Tags (or untags) the matching records whose attributes fit the condition: the current
// list's, or with wholeDrive the records of every directory of the current drive whose
// subdirectories are known. Returns the number of records changed.
size_t ApplyAttributeTags(const AttributeCondition& condition, bool wholeDrive, bool tag);
// The prompt on the command rows, then ApplyAttributeTags. 0 when the prompt was left with
// any key but Enter, else 1.
int TagByAttributes(bool wholeDrive, bool tag);

// The list's entries that match and are tagged in the current pane are tagged in the other
// pane too (whatever their match bit there), with that pane's counters, the list's included.
void MergeTags();
// Untags every matching list entry whose pending bit is clear (processed by a tagged command).
void PartialUntag();

// The check before a tagged command: the list's tagged count for the pane is not zero and
// some entry is tagged and matching. Otherwise the error "There are no tagged files to
// operate with" is shown on the command rows, with a beep and a wait for a key.
bool HasTaggedFiles();

// The INVERT prompt: F toggles the filespec inversion (kInvertFilespec), I or T give
// kInvertTags, any other key 0. The command bar is not redrawn.
int AskInvert();

// The tag commands of the directory window, for psiCurrent, its branch or its drive: t, u, i,
// Ctrl+T, Ctrl+U, Ctrl+I, Alt+T, Alt+U, Ctrl+F7, Ctrl+F8 and Ctrl+F9. The statistics and the
// small file window are redrawn; returns the key the directory loop processes next (Down
// after t and u, the refresh key after the others), or 0 for a key that is not one of them.
KeyCode TreeTagCommand(KeyCode key);
