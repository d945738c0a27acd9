#pragma once
// The delete commands of the file window (d, Ctrl+D): the questions, the force setting of the
// tagged form, and each deleted record taken out of the tree and the lists at once with every
// counter following, so that the window needs no re-read.

#include <cstddef>

#include "core/model.h"
#include "platform/errors.h"

// Results of DeleteOne besides kDeleted: Enter (13, also when the deletion failed), N (78) and
// Esc (27, also when the read-only question was refused).
constexpr int kDeleted = 0;

// The "Delete this file?" question for the current list's entry at `index` and the deletion.
// From the tagged command the answer "All files" sets `all`; otherwise a read-only, system or
// hidden file is asked about first. The caller takes the record out on kDeleted.
int DeleteOne(size_t index, bool fromTagged, bool& all);
// Ctrl+D: every tagged, matching entry of the current pane's list, with the confirmation mode
// and the force setting asked first; each deleted record leaves the list at once. r and c are
// the cursor's page row and column. Returns 1 when the last file processed was deleted.
int DeleteTagged(int& r, int& c);

// The file of a record deleted, when it is still the file the record describes: 0, the error
// of the deletion, 2 when it vanished, or kErrFileChanged when its size or date differ (the
// record then takes the file's figures, so that the list shows what is there now). A symbolic
// link is deleted itself, never its target.
ErrorCode DeleteRecordFile(FileEntry& entry);
// A deleted record taken out of both panes' lists (their tag counters following) and marked
// deleted in its directory, which becomes stale on a dirty drive.
void TakeDeletedRecordOut(FileEntry& entry);
