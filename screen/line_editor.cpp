/*
 * Edits one line of text in place on the screen. The entry functions put a LineEditor on the stack
 * and run it: Start decodes the buffer into characters, HandleKey changes that working copy key by
 * key, and Finish encodes it back unless the ending key discards it. The field is as wide as the
 * buffer handed in, so blanks at its end are room to type. Position is split into offset_, the
 * first character shown, and cursor_, counted from there; moves keep the cursor inside the window.
 * Insert mode lives in gLineEditor and carries over to the next field.
 */
#include "screen/line_editor.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/text_cells.h"
#include "screen/history.h"
#include "screen/history_pick.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"
#include "settings/settings_record.h"

LineEditorState gLineEditor;

void ResetLineEditor() {
    gLineEditor = LineEditorState{};
}

namespace {

// The last column a field may use; the cursor may stand one further.
constexpr int kLastFieldColumn = 79;

bool IsWordSeparator(char32_t c) {
    return c == U' ' || c == U'.' || c == U'_' || c == U'\\' || c == U',';
}

// Letter case for the characters a field holds: ASCII and the Latin-1 letters.
char32_t ToUpper(char32_t c) {
    if (c >= U'a' && c <= U'z') return c - 32;
    // Latin-1 pairs lie 0x20 apart, é (0xE9) and É (0xC9) for instance; 0xF7 is the division sign
    // and has no capital. ß and ÿ fall outside the range and stay.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    return c;
}
char32_t ToLower(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    return c;
}

// One character of a field: a code point and the zero-width characters that join it (a
// decomposed accent). The cursor moves by these; a wide one takes two cells.
struct FieldChar {
    char32_t ch = U' ';
    std::u32string marks;
    bool IsBlank() const { return ch == U' ' && marks.empty(); }
};
using FieldText = std::vector<FieldChar>;

// Groups bytes into characters: NextTextChar measures one character with its joiners, the first
// code point becomes ch and the others marks. Positions in the editor count these elements, not
// bytes.
FieldText DecodeText(std::string_view text) {
    FieldText out;
    for (size_t pos = 0; pos < text.size();) {
        const TextChar tc = NextTextChar(text, pos);
        FieldChar fc;
        size_t p = pos;
        fc.ch = DecodeUtf8(text, p);
        while (p < pos + tc.length) fc.marks += DecodeUtf8(text, p);
        out.push_back(std::move(fc));
        pos += tc.length;
    }
    return out;
}

std::string EncodeText(const FieldText& text) {
    std::string out;
    for (const FieldChar& c : text) {
        AppendUtf8(out, c.ch);
        for (char32_t mark : c.marks) AppendUtf8(out, mark);
    }
    return out;
}

int TrimmedLength(const FieldText& text) {
    int n = static_cast<int>(text.size());
    while (n > 0 && text[n - 1].IsBlank()) --n;
    return n;
}

// The date and time mask of class 8.
std::u32string DateTimeMask() {
    // In the mask 9 takes a digit or a blank, a takes a or p, and other characters stand for
    // themselves. A short year with a twelve-hour clock makes 9 + 8 + 3 = 20 characters.
    std::u32string mask;
    const int format = gSettings.dateFormat;
    if (format <= kDateFormatLastShortYear) {
        mask = U"99-99-99 ";
    } else if (format == 5) {
        mask = U"9999-99-99 ";
    } else {
        mask = U"99-99-9999 ";
    }
    mask += U"99:99:99";
    if (gSettings.twelveHourClock) mask += U" am";
    return mask;
}

// The field is `width_` characters long and shows `window_` cells from the character
// `offset_` on; the cursor stands `cursor_` characters further, at the cell CursorCell(). A
// wide character takes two cells, so the cell of a character is the sum of the widths before
// it; the cursor never stands beyond the window (CursorCell() <= window_).
class LineEditor {
  public:
    LineEditor(int row, int column, const EditLineOptions& options)
        : row_(row), column_(column), opt_(options), cls_(options.historyClass) {}

    int Run(std::string& buffer);

  private:
    int TextPos() const { return offset_ + cursor_; }
    bool Scrolled() const { return offset_ > 0; }
    // A masked field never reads or stores history, whatever its class.
    bool HasHistory() const { return IsHistoryClass(cls_) && !opt_.masked; }
    // Cells of the characters [from, to).
    int Cells(int from, int to) const;
    int CharCells(int index) const;
    int CursorCell() const { return Cells(offset_, TextPos()); }
    bool AtRightEdge() const { return CursorCell() >= window_; }
    // The smallest offset from which the characters up to `index` take at most `cells`.
    int FitOffset(int index, int cells) const;
    // Scrolls the text left until the cursor is inside the window again.
    bool ScrollToCursor();

    void Start(std::string& buffer);
    // Returns true when the key ends the edit.
    bool HandleKey(KeyCode key);
    void Finish(KeyCode key, std::string& buffer);

    void Draw();
    void PlaceCursor() { SetCursorPos(row_, column_ + CursorCell()); }
    void ShowCursorShape() {
        SetCursorShape(gLineEditor.insertMode ? kCursorBlock : kCursorUnderline);
    }
    FieldChar Shown(int index) const;

    void Home();
    void End();
    void Right();
    void Left();
    void WordRight();
    void WordLeft();
    void Backspace();
    void Delete();
    void TakeHistory(const std::string& entry);
    void SetText(const std::string& text);
    void Complete();
    void ApplyTemplate();
    void Type(char32_t c);
    void JoinMark(char32_t mark);
    void RemoveAt(int index);

    int row_;
    int column_;
    EditLineOptions opt_;
    int cls_;
    FieldText text_;  // the working copy, field width long
    int width_ = 0;   // field width, in characters
    int window_ = 0;  // cells shown
    int offset_ = 0;  // index of the first shown character
    int cursor_ = 0;  // characters from offset_ to the cursor
    // Typed blanks count: "ab" and two spaces give 4 while TrimmedLength gives 2. Right and End
    // stop here.
    int end_ = 0;     // after the last character the user has reached
    FieldText template_;
    int templateLength_ = 0;
    int templateStep_ = 0;
    std::u32string mask_;
    bool savedInsert_ = true;
    std::string completeStem_;  // the text at the first Tab of a series
    int completeRound_ = 0;
    bool completing_ = false;  // the last key was a Tab that completed
};

// Positions past the field count one cell, so the cursor can be measured one step after the last
// character. A masked field shows one cell per character, even for a wide one.
int LineEditor::CharCells(int index) const {
    if (opt_.masked || index >= width_) return 1;
    return CharWidth(text_[index].ch) == 2 ? 2 : 1;
}

int LineEditor::Cells(int from, int to) const {
    int cells = 0;
    for (int i = from; i < to; ++i) cells += CharCells(i);
    return cells;
}

// Walks left from index while the characters still fit: index 10 with 8 cells and narrow text
// gives 2. A wide character that finds one cell left stops the walk, so the span may be a cell
// short.
int LineEditor::FitOffset(int index, int cells) const {
    int offset = index;
    int used = 0;
    while (offset > 0 && used + CharCells(offset - 1) <= cells) used += CharCells(--offset);
    return offset;
}

// Moves a step from cursor_ to offset_ each time, so the place in the text stays the same. A
// cursor exactly at window_ is allowed, one cell past the last one shown: with 5 cells and the
// cursor at cell 6, one narrow character scrolls out.
bool LineEditor::ScrollToCursor() {
    bool scrolled = false;
    while (cursor_ > 0 && CursorCell() > window_) {
        ++offset_;
        --cursor_;
        scrolled = true;
    }
    return scrolled;
}

// Masking is for display; text_ holds the real characters. Blanks typed before end_ show the mask
// character too.
FieldChar LineEditor::Shown(int index) const {
    if (!opt_.masked) return text_[index];
    return FieldChar{index < end_ ? kPasswordMaskChar : U' ', {}};
}

void LineEditor::Draw() {
    std::vector<Cell> cells;
    cells.reserve(window_ + 1);
    const uint8_t attr = gColours.hotColour;
    for (int index = offset_; static_cast<int>(cells.size()) < window_; ++index) {
        if (index >= width_) {
            cells.push_back(Cell{U' ', attr});
            continue;
        }
        const FieldChar c = Shown(index);
        Cell pair[2];
        // The leading :: is needed: inside the class the plain name finds the member CharCells.
        const int n =
            ::CharCells(c.ch, c.marks.data(), static_cast<int>(c.marks.size()), attr, pair);
        if (static_cast<int>(cells.size()) + n > window_) {
            cells.push_back(Cell{U' ', attr});  // a wide character across the edge
            break;
        }
        cells.insert(cells.end(), pair, pair + n);
    }
    if (window_ > 0) WriteCellRun(row_, column_, cells.data(), window_);
    PlaceCursor();
}

void LineEditor::Start(std::string& buffer) {
    SetKeyboardMode(KeyboardMode::kPrompt);

    // Works on a copy, so the caller's buffer is intact if the edit ends with Esc.
    std::string initial = buffer;
    size_t marker = std::string::npos;
    if (cls_ == kHistTreeSpec || cls_ == kHistBatchLine) marker = initial.rfind(kCursorMarkerByte);
    int markerIndex = -1;
    if (marker != std::string::npos) {
        // The marker byte is no character of its own: it stands where the cursor goes.
        markerIndex =
            static_cast<int>(DecodeText(std::string_view(initial).substr(0, marker)).size());
        initial[marker] = ' ';
        // A tree spec ends at the marker: "abc", marker, "xy" becomes "abc ", 4 characters wide
        // with the cursor on index 3. A batch line keeps the "xy" behind the blank.
        if (cls_ == kHistTreeSpec) initial.resize(marker + 1);
    }
    text_ = DecodeText(initial);
    width_ = static_cast<int>(text_.size());

    // These fields open empty with the old text kept as a template, which Tab brings back in
    // changing letter case.
    if ((cls_ == kHistDirName || cls_ == kHistNewName) && TrimmedLength(text_) > 0) {
        template_ = text_;
        templateLength_ = TrimmedLength(template_);
        std::fill(text_.begin(), text_.end(), FieldChar{});
    }

    // At column 60 a 40-character field gets 79 - 60 = 19 cells; at column 79 or beyond it gets
    // none.
    window_ = std::max(0, std::min(width_, kLastFieldColumn - column_));
    int pos = markerIndex >= 0 ? markerIndex : TrimmedLength(text_);
    // With a field of 30 narrow characters and 19 cells, fitting the whole width gives offset 11
    // and puts the cursor on the blank at cell 18. Fitting just the cursor position 29 would give
    // offset 10 and cell 19, outside the window.
    if (cls_ == kHistTreeSpec && markerIndex >= 0) {
        // The cursor stands on the blank; a long text scrolls so its end is in the window.
        if (Cells(0, width_) > window_ && window_ > 0) offset_ = FitOffset(width_, window_);
        cursor_ = pos - offset_;
    } else {
        // Beyond the window the cursor goes to its last cell and the text scrolls.
        offset_ = FitOffset(pos, window_);
        cursor_ = pos - offset_;
    }
    end_ = TextPos();
    Draw();

    if (cls_ == kHistDateTime) {
        // Mask positions are fixed, so this class overwrites; Finish puts the user's mode back.
        savedInsert_ = gLineEditor.insertMode;
        gLineEditor.insertMode = false;
        mask_ = DateTimeMask();
    }
    ShowCursorShape();
    PlaceCursor();
}

void LineEditor::Home() {
    if (cursor_ == 0 && offset_ == 0) {
        Beep();
        return;
    }
    cursor_ = 0;
    offset_ = 0;
    Draw();
}

void LineEditor::End() {
    offset_ = FitOffset(end_, window_);
    cursor_ = end_ - offset_;
    Draw();
}

void LineEditor::Right() {
    if (TextPos() >= end_) return;
    ++cursor_;
    if (ScrollToCursor()) {
        Draw();
    } else {
        PlaceCursor();
    }
}

void LineEditor::Left() {
    if (cursor_ > 0) {
        --cursor_;
        PlaceCursor();
    } else if (offset_ > 0) {
        --offset_;
        Draw();
    } else {
        Beep();
    }
}

void LineEditor::WordRight() {
    const int length = TrimmedLength(text_);
    int sep = -1;
    for (int i = TextPos() + 1; i < width_; ++i) {
        if (text_[i].marks.empty() && IsWordSeparator(text_[i].ch)) {
            sep = i;
            break;
        }
    }
    // The blank just after the text counts as a stop, blanks further on do not. In "ab.cd" with
    // blanks behind, the cursor goes from 0 to 3, then to 5, then stays.
    if (sep < 0 || length < sep) return;
    const int target = sep == length ? sep : sep + 1;
    if (Cells(offset_, target) < window_) {
        cursor_ = target - offset_;
        PlaceCursor();
    } else {
        // The target comes to the cursor's cell.
        offset_ = FitOffset(target, CursorCell());
        cursor_ = target - offset_;
        Draw();
    }
}

void LineEditor::WordLeft() {
    int sep = -1;
    // Starts two back to skip the separator the cursor stands behind; otherwise "ab.cd" would hold
    // the cursor at 3 for good instead of letting it go on to 0.
    for (int i = std::min(TextPos() - 2, width_ - 1); i >= 0; --i) {
        if (text_[i].marks.empty() && IsWordSeparator(text_[i].ch)) {
            sep = i;
            break;
        }
    }
    if (sep < 0) {
        const bool redraw = offset_ != 0;
        cursor_ = 0;
        offset_ = 0;
        if (redraw) {
            Draw();
        } else {
            PlaceCursor();
        }
        return;
    }
    const int target = sep + 1;
    if (target > offset_) {
        cursor_ = target - offset_;
        PlaceCursor();
        return;
    }
    // The target comes to the cursor's cell, never further than the text's first character.
    offset_ = FitOffset(target, CursorCell());
    cursor_ = target - offset_;
    Draw();
}

void LineEditor::RemoveAt(int index) {
    text_.erase(text_.begin() + index);
    // The blank added at the end keeps text_ exactly width_ long, which the indexing in the other
    // methods depends on.
    text_.push_back(FieldChar{});
    end_ = std::max(0, end_ - 1);
}

void LineEditor::Backspace() {
    if (cursor_ > 0) {
        if (Scrolled()) {
            RemoveAt(TextPos() - 1);
            // offset_ drops in place of cursor_: with offset 4 and cursor 6 the character at index
            // 9 goes, and offset 3 plus 6 leaves the cursor at position 9, in the same cell for
            // narrow text.
            --offset_;
        } else if (AtRightEdge()) {
            text_[TextPos() - 1] = FieldChar{};
            end_ = std::max(0, end_ - 1);
            --cursor_;
        } else {
            RemoveAt(TextPos() - 1);
            --cursor_;
        }
    } else if (Scrolled()) {
        RemoveAt(offset_ - 1);
        --offset_;
    } else {
        Beep();
        return;
    }
    // The lower offset can bring a wide character into the window and push the cursor past its
    // edge.
    ScrollToCursor();
    Draw();
}

void LineEditor::Delete() {
    if (TextPos() >= width_) return;
    RemoveAt(TextPos());
    Draw();
}

void LineEditor::TakeHistory(const std::string& entry) {
    FieldText value = DecodeText(entry);
    if (static_cast<int>(value.size()) > width_) value.resize(width_);
    const int length = static_cast<int>(value.size());
    value.resize(width_);
    text_ = value;
    end_ = length;
    // The text's last character in the window's last cell.
    offset_ = FitOffset(TrimmedLength(text_), window_);
    // Blanks at the end of the entry put the cursor beyond the fitted part. For "abcd  " in 4
    // cells the offset is 0 and the cursor 6, and ScrollToCursor turns this into 2 and 4.
    cursor_ = length - offset_;
    ScrollToCursor();
    Draw();
    ShowCursorShape();
}

void LineEditor::SetText(const std::string& text) {
    FieldText value = DecodeText(text);
    if (static_cast<int>(value.size()) > width_) value.resize(width_);
    const int length = static_cast<int>(value.size());
    value.resize(width_);
    text_ = value;
    end_ = length;
    offset_ = FitOffset(length, window_);
    cursor_ = length - offset_;
    Draw();
}

void LineEditor::Complete() {
    // Each Tab of a series asks with the text of the first one and a rising round: after "re" the
    // calls are ("re", 0), ("re", 1), even though the field now shows a completion.
    if (!completing_) {
        FieldText typed(text_.begin(), text_.begin() + TrimmedLength(text_));
        completeStem_ = EncodeText(typed);
        completeRound_ = 0;
    } else {
        ++completeRound_;
    }
    const std::optional<std::string> completed = opt_.complete(completeStem_, completeRound_);
    // A failed call ends the series, so the next Tab takes the shown text as a new stem.
    completing_ = completed.has_value();
    if (!completed) {
        Beep();
        return;
    }
    SetText(*completed);
}

void LineEditor::ApplyTemplate() {
    // Replaces whatever was typed. For "My file.TXT" successive Tabs give the text itself, "my
    // file.txt", "MY FILE.TXT", "My File.Txt" and then the first again.
    FieldText value = template_;
    value.resize(width_);
    switch (templateStep_) {
        case 1:
            for (FieldChar& c : value) c.ch = ToLower(c.ch);
            break;
        case 2:
            for (FieldChar& c : value) c.ch = ToUpper(c.ch);
            break;
        case 3:
            for (size_t i = 0; i < value.size(); ++i) {
                const bool wordStart = i == 0 || value[i - 1].ch == U' ' || value[i - 1].ch == U'.';
                value[i].ch = wordStart ? ToUpper(value[i].ch) : ToLower(value[i].ch);
            }
            break;
        default:
            break;
    }
    templateStep_ = (templateStep_ + 1) % 4;
    text_ = value;
    end_ = std::min(templateLength_, width_);
    End();
}

void LineEditor::JoinMark(char32_t mark) {
    // A zero-width character (a combining accent) joins the character before the cursor.
    if (TextPos() == 0 || opt_.masked || cls_ == kHistDateTime || cls_ == kHistAttributes) {
        Beep();
        return;
    }
    text_[TextPos() - 1].marks += mark;
    Draw();
}

void LineEditor::Type(char32_t c) {
    if (CharWidth(c) == 0) {
        JoinMark(c);
        return;
    }
    if (opt_.caseOption == 'X' || opt_.caseOption == 'A') c = ToUpper(c);
    if (cls_ == kHistAttributes) {
        // Signs and letters alternate, with signs on even positions: +R-H is accepted, RH is
        // refused at its first key. Small letters pass just when the case option has raised them
        // above.
        if (c == U'=') c = U'+';
        const bool even = TextPos() % 2 == 0;
        const bool sign = c == U'+' || c == U'-';
        const bool letter = c == U'A' || c == U'H' || c == U'R' || c == U'S';
        if (!((sign && even) || (letter && !even))) {
            Beep();
            return;
        }
    }
    if (TextPos() >= width_) {
        Beep();
        return;
    }
    if (cls_ == kHistDestPath && c == U'/') c = U'\\';
    if (cls_ == kHistDateTime) {
        // Lowered so that P or M matches the mask; positions past the mask take any character.
        c = ToLower(c);
        const int pos = TextPos();
        if (pos < static_cast<int>(mask_.size())) {
            const char32_t m = mask_[pos];
            bool ok = false;
            switch (m) {
                case U'9':
                    ok = c == U' ' || (c >= U'0' && c <= U'9');
                    break;
                case U'a':
                    ok = c == U'a' || c == U'p';
                    break;
                default:
                    ok = c == m;  // blank, '-', ':', 'm'
                    break;
            }
            if (!ok) {
                Beep();
                return;
            }
        }
    }

    if (gLineEditor.insertMode) {
        if (window_ == 0) {  // a field at the last column has no cell to show
            Beep();
            return;
        }
        // The characters from the cursor on move right (the field's last one is lost); at
        // the window's right edge the text scrolls left.
        text_.insert(text_.begin() + TextPos(), FieldChar{c, {}});
        text_.pop_back();
        ++cursor_;
        ScrollToCursor();
        end_ = std::min(end_ + 1, width_);
        Draw();
        return;
    }

    text_[TextPos()] = FieldChar{c, {}};
    const bool atEdge = AtRightEdge();
    ++cursor_;
    // Steps over a separator: after the second digit of 99-99 the cursor goes from 1 to 2 and on
    // to 3. The character skipped stays as the field had it. One step is enough, as no mask has
    // two separators in a row.
    if (!atEdge && cls_ == kHistDateTime && CursorCell() < window_) {
        const int pos = TextPos();
        if (pos < static_cast<int>(mask_.size()) &&
            (mask_[pos] == U'-' || mask_[pos] == U':' || mask_[pos] == U' ')) {
            ++cursor_;
        }
    }
    ScrollToCursor();
    end_ = std::max(end_, TextPos());
    Draw();  // after end_: a mask shows the character
}

bool LineEditor::HandleKey(KeyCode key) {
    // Completion comes before the Tab rules of the classes below, which therefore apply to fields
    // without a completer or with masking.
    if (key == kKeyTab && opt_.complete && !opt_.masked) {
        Complete();
        return false;
    }
    completing_ = false;
    switch (key) {
        case kKeyEsc:
        case kKeyEnter:
            return true;
        case kKeyF2:
            return opt_.f2Ends;
        case kKeyCtrlBackslash:
            return cls_ == kHistTreeSpec;
        case kKeyF1: {
            int page = 0;
            if (cls_ == kHistBatchMask || cls_ == kHistBatchLine) page = kHelpPageBatchLine;
            if (cls_ == kHistFilespec) page = kHelpPageFilespec;
            if (page != 0 && gLineEditor.showHelp) {
                SetCursorShape(kCursorHidden);
                gLineEditor.showHelp(page);
                ShowCursorShape();
                PlaceCursor();
            }
            return false;
        }
        case kKeyUp:
        case kKeyDown:
        case kKeyF3: {
            if (!HasHistory()) return false;
            const std::optional<std::string> entry = PickHistory(column_, cls_, key);
            // An empty string is a choice too, the empty slot, and clears the field; no value
            // leaves the text alone.
            if (entry) {
                TakeHistory(*entry);
            } else {
                ShowCursorShape();
                PlaceCursor();
            }
            return false;
        }
        case kKeyTab:
            if (cls_ == kHistTreeSpec) return false;
            if (cls_ == kHistDateTime || cls_ == kHistPrinterDevice ||
                cls_ == kHistComparePartner) {
                return true;
            }
            if (cls_ == kHistDirName || cls_ == kHistNewName) {
                // With no old text there is nothing to cycle through, so Tab ends the edit.
                if (template_.empty()) return true;
                ApplyTemplate();
                return false;
            }
            Beep();
            return false;
        case kKeyHome:
            if (cls_ != kHistTreeSpec) Home();
            return false;
        case kKeyEnd:
            if (cls_ != kHistTreeSpec) End();
            return false;
        case kKeyRight:
            if (cls_ != kHistTreeSpec) Right();
            return false;
        case kKeyLeft:
            if (cls_ != kHistTreeSpec) Left();
            return false;
        case kKeyCtrlRight:
            if (!opt_.singleKey) WordRight();
            return false;
        case kKeyCtrlLeft:
            if (!opt_.singleKey) WordLeft();
            return false;
        case kKeyBackspace:
            Backspace();
            return false;
        case kKeyDel:
            if (cls_ != kHistDateTime) Delete();
            return false;
        case kKeyCtrlBackspace:
            std::fill(text_.begin(), text_.end(), FieldChar{});
            cursor_ = offset_ = end_ = 0;
            Draw();
            return false;
        case kKeyIns:
            if (cls_ != kHistDateTime) {
                gLineEditor.insertMode = !gLineEditor.insertMode;
                ShowCursorShape();
            }
            return false;
        default:
            break;
    }
    if (key < kKeySpace) {
        Beep();
    } else if (key <= 0xFF) {
        // The one-byte key code cannot carry every character, so the code point is used; when that
        // is 0 the byte is translated instead.
        const char32_t typed = LastKeyCodePoint();
        Type(typed != 0 ? typed : Cp437ToUnicode(static_cast<uint8_t>(key)));
    }
    return false;
}

void LineEditor::Finish(KeyCode key, std::string& buffer) {
    // Tab ends an edit without touching the buffer, except for a compare partner, where the text
    // is taken over but not added to the history.
    const bool keepBuffer = key == kKeyEsc || (key == kKeyTab && cls_ != kHistComparePartner);
    if (!keepBuffer) {
        FieldText result = text_;
        // F2 hands back the full field with its trailing blanks.
        if (key != kKeyF2) {
            const int length = TrimmedLength(text_);
            int cut = length;
            // With "abc" and two typed blanks, cursor at 1: the default form gives "abc", cut at
            // cursor "a", trimmed to cursor max(3, 1) = 3 characters, cut at end 5 characters.
            switch (opt_.resultForm) {
                case kResultCutAtCursor:
                    cut = TextPos();
                    break;
                case kResultTrimmedToCursor:
                    cut = std::max(length, TextPos());
                    break;
                case kResultCutAtEnd:
                    cut = end_;
                    break;
                default:
                    break;
            }
            result.resize(std::clamp(cut, 0, width_));
        }
        buffer = EncodeText(result);

        const bool store = HasHistory() && cls_ != kHistTreeSpec && key != kKeyF2 && key != kKeyTab;
        if (store) {
            const bool at = gSettings.atOmitsFromHistory && !buffer.empty() && buffer[0] == '@';
            // With the setting on, a leading @ keeps a text of these two classes out of the
            // history: "@dir" comes back as "dir" and is not stored. Other classes store the text
            // with its @.
            if (at && (cls_ == kHistArchiverCommand || cls_ == kHistExecute)) {
                buffer.erase(0, 1);
            } else {
                AddHistory(cls_, buffer);
            }
        }
    }
    if (cls_ == kHistDateTime) gLineEditor.insertMode = savedInsert_;
    SetKeyboardMode(KeyboardMode::kCommand);
    SetCursorShape(kCursorHidden);
}

int LineEditor::Run(std::string& buffer) {
    Start(buffer);
    KeyCode key = kKeyNone;
    for (;;) {
        key = ReadKey(false, false);
        const bool ends = HandleKey(key);
        if (ends) break;
        // One key is enough in this mode, whatever it did; Finish then gets a key that may not be
        // an ending one.
        if (opt_.singleKey) {
            const bool ignored = cls_ == kHistTreeSpec && (key == kKeyHome || key == kKeyEnd ||
                                                           key == kKeyLeft || key == kKeyRight);
            if (!ignored) break;
        }
    }
    Finish(key, buffer);
    return key;
}

}  // namespace

int EditLine(int row, int column, std::string& buffer, const EditLineOptions& options) {
    LineEditor editor(row, column, options);
    return editor.Run(buffer);
}

int EditLine(int row, int column, std::string& buffer, char caseOption, int historyClass,
             int resultForm, bool singleKey, bool f2Ends) {
    EditLineOptions options;
    options.caseOption = caseOption;
    options.historyClass = historyClass;
    options.resultForm = resultForm;
    options.singleKey = singleKey;
    options.f2Ends = f2Ends;
    return EditLine(row, column, buffer, options);
}

int EditPassword(int row, int column, std::string& buffer) {
    EditLineOptions options;
    options.historyClass = kHistNone;
    // Blanks typed at the end of a password are kept, as the cut is at end_ and not after the last
    // non-blank character.
    options.resultForm = kResultCutAtEnd;
    options.masked = true;
    return EditLine(row, column, buffer, options);
}
