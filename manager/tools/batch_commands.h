#pragma once
// The Batch commands of the file window: a batch file with one line made from a line mask
// for every tagged file (Ctrl+B), and one such line for the highlighted file run at once
// (Alt+B).

// Alt+B: asks "Batch file line:" (the previous line offered with the cursor after it),
// expands it for the entry of the current pane's list at `index` and runs it. 1 when a line
// was run, 0 when cancelled.
int BatchLine(int index);

// Ctrl+B: asks the batch file's name (a name without a path lands in psiCurrent's directory)
// and the line mask, and writes one expanded line per tagged entry of the list, in list
// order, with the cursor following; Esc stops after the current line and the lines so far
// are written. The file replaces an old one only once it is complete. r and c are the file
// loop's cursor cell. 1 normally, 0 when the file could not be written.
int BatchFile(int& r, int& c);
