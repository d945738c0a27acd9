#pragma once
// The file lists' settings taken from the settings record at start-up.

// Sets the sort criterion and order from "Sort Method" and "Sort Order" (the path setting
// starts off) and takes the filespec parser's settings.
void TakeFileListSettings();
