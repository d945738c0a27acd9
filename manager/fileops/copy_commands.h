#pragma once
// The copy and move commands of the file window (c, m, Ctrl+C, Ctrl+M, Alt+C, Alt+M) and the
// directory window's duplicate (Alt+D): their prompts, the walk over the tagged entries or the
// branch, the progress bar and the error answers.

#include <string>

#include "core/model.h"
#include "manager/dirwin/tree_window.h"
#include "screen/key_codes.h"

// The highlighted entry at `index` of the current list. CopyOne: 0 when the destination prompt
// was cancelled, else 1. MoveOne: whether the entry left the list.
int CopyOne(size_t index);
bool MoveOne(size_t index);

// What a tagged copy or move works with once its prompts are answered.
struct TaggedPlan {
    bool move = false;
    bool keepPaths = false;
    bool partialPaths = false;
    size_t partialOffset = 0;  // where a directory's sub-path starts with partial paths
    std::string nameTemplate = "*.*";
    std::string dest;  // ends in "\"
    char mode = 'N';
    int force = 0;
};

// The tagged files of the current pane's list (Alt: keeping their directory paths). `resorted`
// is set when the list was sorted by path for the walk; r and c are the cursor's page row and
// column. Returns "$" when the destination lies inside the current directory (the file window
// reads it again), else 0.
KeyCode CopyTagged(bool keepPaths, bool& resorted, int& r, int& c);
KeyCode MoveTagged(bool keepPaths, bool& resorted, int& r, int& c);
// The walk of a tagged command without its prompts (the benchmark and the commands share it):
// the number of files moved.
size_t RunTaggedPlan(TaggedPlan& plan, int& r, int& c);

// Alt+D: every directory of the branch under psiCurrent made below a destination and every
// file already read copied into it (targets replaced only when older). 1 when it ran, 0 when
// cancelled at a prompt or refused.
int DuplicateBranch(TreePosition& pos);
