#pragma once
// Changing the screen's line count (Alt+F9) and running the configuration program from the
// tree (Alt+F10): both end with everything drawn again.

#include "manager/dirwin/tree_window.h"

void CycleVideoMode(TreePosition& pos);
void RunConfigurationFromTree(TreePosition& pos);
// The frame, the tree(s), the statistics and the command bar drawn again for the present
// line count, the highlight row kept inside the tree window.
void RedrawEverything(TreePosition& pos);
