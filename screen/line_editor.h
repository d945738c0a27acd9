#pragma once
// The prompt line editor: one input field on one screen row. The caller draws the prompt,
// passes the initial text padded with blanks to the field's width (the width is the text's
// length in characters), and gets back the key that ended the edit and, except after Esc
// and Tab, the edited text in the requested result form.

#include <optional>
#include <string>
#include <string_view>

// Result forms.
constexpr int kResultCutAtCursor = 1;
constexpr int kResultTrimmed = 2;
constexpr int kResultTrimmedToCursor = 3;  // trailing blanks go, but not those left of the cursor
constexpr int kResultCutAtEnd = 4;

// Marks the cursor position in the initial text of classes 11 and 16.
constexpr char kCursorMarkerByte = '\xFF';
constexpr char32_t kPasswordMaskChar = U'*';

// Help pages the editor opens with F1.
constexpr int kHelpPageBatchLine = 4;
constexpr int kHelpPageFilespec = 5;

struct LineEditorState {
    bool insertMode = true;  // one flag for every prompt, kept from one to the next
    // Shows a help page (the help viewer fills this in); null: F1 does nothing.
    void (*showHelp)(int page) = nullptr;
};

extern LineEditorState gLineEditor;
void ResetLineEditor();

struct EditLineOptions {
    char caseOption = 'x';  // 'X' or 'A': typed letters are upper-cased
    int historyClass = 0;   // 0 or 1-21; also selects the class behaviour
    int resultForm = kResultTrimmed;
    bool singleKey = false;  // return after every key
    bool f2Ends = false;     // F2 ends the edit
    bool masked = false;     // passwords: one mask character per character, no history
    // Tab completes the field's text: the `round`-th completion (0 for the first Tab, one
    // more for each Tab that follows at once) of the text as it stood at the first Tab, or
    // none (a beep). When set, Tab completes in every class and never ends the edit.
    std::optional<std::string> (*complete)(std::string_view text, int round) = nullptr;
};

// Returns the KeyCode that ended the edit (13, 27, 9, F2, Ctrl+\ or, with singleKey, any).
int EditLine(int row, int column, std::string& buffer, const EditLineOptions& options);
int EditLine(int row, int column, std::string& buffer, char caseOption, int historyClass,
             int resultForm, bool singleKey = false, bool f2Ends = false);

// A masked field for passwords: nothing is shown but mask characters, nothing is stored in a
// history, and the text comes back cut at the end of what was typed (trailing blanks kept).
int EditPassword(int row, int column, std::string& buffer);
