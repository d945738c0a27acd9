#pragma once
// The sort-criteria prompt of the directory and file windows (Alt+S).

// Asks for the criterion, the order and the path setting on the command rows. Returns 1 when
// the new settings are to be applied, 0 when the prompt was left with Esc (the order and path
// settings are then as they were). The command bar is redrawn afterwards.
int AskSortCriteria();
