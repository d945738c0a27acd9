#pragma once
// The filespec prompt (F in the directory and file windows), the filespec taken from the
// history (Ctrl+F), and the short filespec text of the statistics panel.

#include <optional>
#include <string>

// The parser's settings from the settings record ("Treat . as *.", "Filespec < & > include
// specified date", the date format) and today's date from the clock.
void TakeFilespecSettings();

// With text: parses it into the current pane. Without: prompts on the command rows (history
// class 10). An invalid date shows "Error: Invalid File Specification" on bar row 3, waits
// for a key and prompts again with the text in the field; the pane keeps its old filespec
// until a valid one is entered. Returns 1 when a new filespec was parsed, 0 when the prompt
// was left with any key but Enter. Applying it to the tree is the caller's step.
int AskFilespec(const std::string* text = nullptr);

// Ctrl+F: the most recent filespec of the history, or the one before it when the pane's
// filespec already is the most recent one; none when the history has nothing to offer.
std::optional<std::string> FilespecFromHistory();

// The pane's short filespec text at row 2, column 65 (not on a split screen), in the hot
// colour while the selection is inverted.
void DrawFilespecShortText();
