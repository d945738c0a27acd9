#include "screen/line_editor.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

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
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    return c;
}
char32_t ToLower(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    return c;
}

std::u32string DecodeText(std::string_view text) {
    std::u32string out;
    size_t pos = 0;
    while (pos < text.size()) out.push_back(DecodeUtf8(text, pos));
    return out;
}

std::string EncodeText(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) AppendUtf8(out, c);
    return out;
}

int TrimmedLength(std::u32string_view text) {
    int n = static_cast<int>(text.size());
    while (n > 0 && text[n - 1] == U' ') --n;
    return n;
}

// The date and time mask of class 8.
std::u32string DateTimeMask() {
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

class LineEditor {
  public:
    LineEditor(int row, int column, const EditLineOptions& options)
        : row_(row), column_(column), opt_(options), cls_(options.historyClass) {}

    int Run(std::string& buffer);

  private:
    int TextPos() const { return offset_ + cursor_; }
    bool AtRightEdge() const { return cursor_ >= window_; }
    bool Scrolled() const { return offset_ > 0; }
    bool HasHistory() const { return IsHistoryClass(cls_) && !opt_.masked; }

    void Start(std::string& buffer);
    // Returns true when the key ends the edit.
    bool HandleKey(KeyCode key);
    void Finish(KeyCode key, std::string& buffer);

    void Draw();
    void PlaceCursor() { SetCursorPos(row_, column_ + cursor_); }
    void ShowCursorShape() {
        SetCursorShape(gLineEditor.insertMode ? kCursorBlock : kCursorUnderline);
    }
    char32_t Shown(int index) const;

    void Home();
    void End();
    void Right();
    void Left();
    void WordRight();
    void WordLeft();
    void Backspace();
    void Delete();
    void TakeHistory(const std::string& entry);
    void ApplyTemplate();
    void Type(char32_t c);
    void RemoveAt(int index);

    int row_;
    int column_;
    EditLineOptions opt_;
    int cls_;
    std::u32string text_;  // the working copy, field width long
    int width_ = 0;        // field width
    int window_ = 0;       // cells shown
    int offset_ = 0;       // index of the first shown character
    int cursor_ = 0;       // 0..window_
    int end_ = 0;          // after the last character the user has reached
    std::u32string template_;
    int templateLength_ = 0;
    int templateStep_ = 0;
    std::u32string mask_;
    bool savedInsert_ = true;
};

char32_t LineEditor::Shown(int index) const {
    if (!opt_.masked) return text_[index];
    return index < end_ ? kPasswordMaskChar : U' ';
}

void LineEditor::Draw() {
    std::vector<Cell> cells(window_);
    for (int i = 0; i < window_; ++i) {
        const int index = offset_ + i;
        cells[i] = Cell{index < width_ ? Shown(index) : U' ', gColours.hotColour};
    }
    if (window_ > 0) WriteCellRun(row_, column_, cells.data(), window_);
    PlaceCursor();
}

void LineEditor::Start(std::string& buffer) {
    SetKeyboardMode(KeyboardMode::kPrompt);

    std::string initial = buffer;
    size_t marker = std::string::npos;
    if (cls_ == kHistTreeSpec || cls_ == kHistBatchLine) marker = initial.rfind(kCursorMarkerByte);
    int markerIndex = -1;
    if (marker != std::string::npos) {
        // The marker byte is no character of its own: it stands where the cursor goes.
        markerIndex =
            static_cast<int>(DecodeText(std::string_view(initial).substr(0, marker)).size());
        initial[marker] = ' ';
        if (cls_ == kHistTreeSpec) initial.resize(marker + 1);
    }
    text_ = DecodeText(initial);
    width_ = static_cast<int>(text_.size());

    if ((cls_ == kHistDirName || cls_ == kHistNewName) && TrimmedLength(text_) > 0) {
        template_ = text_;
        templateLength_ = TrimmedLength(template_);
        std::fill(text_.begin(), text_.end(), U' ');
    }

    window_ = std::max(0, std::min(width_, kLastFieldColumn - column_));
    int pos = markerIndex >= 0 ? markerIndex : TrimmedLength(text_);
    if (cls_ == kHistTreeSpec && markerIndex >= 0) {
        // The cursor stands on the blank; a long text scrolls so it is in the last cell.
        if (width_ > window_ && window_ > 0) {
            offset_ = width_ - window_;
            cursor_ = pos - offset_;
        } else {
            cursor_ = pos;
        }
    } else if (pos > window_) {
        cursor_ = window_;
        offset_ = pos - window_;
    } else {
        cursor_ = pos;
    }
    end_ = TextPos();
    Draw();

    if (cls_ == kHistDateTime) {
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
    offset_ = std::max(0, end_ - window_);
    cursor_ = end_ - offset_;
    Draw();
}

void LineEditor::Right() {
    if (TextPos() >= end_) return;
    if (cursor_ < window_) {
        ++cursor_;
        PlaceCursor();
    } else if (width_ > window_) {
        ++offset_;
        Draw();
    } else {
        Beep();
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
        if (IsWordSeparator(text_[i])) {
            sep = i;
            break;
        }
    }
    if (sep < 0 || length < sep) return;
    const int target = sep == length ? sep : sep + 1;
    if (target - offset_ < window_) {
        cursor_ = target - offset_;
        PlaceCursor();
    } else {
        offset_ = target - cursor_;
        Draw();
    }
}

void LineEditor::WordLeft() {
    int sep = -1;
    for (int i = std::min(TextPos() - 2, width_ - 1); i >= 0; --i) {
        if (IsWordSeparator(text_[i])) {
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
    const int newOffset = target - cursor_;
    if (newOffset < 0) {
        offset_ = 0;
        cursor_ = target;
    } else {
        offset_ = newOffset;
    }
    Draw();
}

void LineEditor::RemoveAt(int index) {
    text_.erase(text_.begin() + index);
    text_.push_back(U' ');
    end_ = std::max(0, end_ - 1);
}

void LineEditor::Backspace() {
    if (cursor_ > 0) {
        if (Scrolled()) {
            RemoveAt(TextPos() - 1);
            --offset_;
        } else if (AtRightEdge()) {
            text_[TextPos() - 1] = U' ';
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
    Draw();
}

void LineEditor::Delete() {
    if (TextPos() >= width_) return;
    RemoveAt(TextPos());
    Draw();
}

void LineEditor::TakeHistory(const std::string& entry) {
    std::u32string value = DecodeText(entry);
    if (static_cast<int>(value.size()) > width_) value.resize(width_);
    const int length = static_cast<int>(value.size());
    value.resize(width_, U' ');
    text_ = value;
    end_ = length;
    offset_ = std::max(0, TrimmedLength(text_) - window_);
    cursor_ = length - offset_;
    Draw();
    ShowCursorShape();
}

void LineEditor::ApplyTemplate() {
    std::u32string value = template_;
    value.resize(width_, U' ');
    switch (templateStep_) {
        case 1:
            for (char32_t& c : value) c = ToLower(c);
            break;
        case 2:
            for (char32_t& c : value) c = ToUpper(c);
            break;
        case 3:
            for (size_t i = 0; i < value.size(); ++i) {
                const bool wordStart = i == 0 || value[i - 1] == U' ' || value[i - 1] == U'.';
                value[i] = wordStart ? ToUpper(value[i]) : ToLower(value[i]);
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

void LineEditor::Type(char32_t c) {
    if (opt_.caseOption == 'X' || opt_.caseOption == 'A') c = ToUpper(c);
    if (cls_ == kHistAttributes) {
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
        if (AtRightEdge()) {
            --cursor_;
            ++offset_;
        }
        text_.insert(text_.begin() + TextPos(), c);
        text_.pop_back();
        if (cursor_ < window_) ++cursor_;
        end_ = std::min(end_ + 1, width_);
        Draw();
        return;
    }

    const int typedAt = TextPos();
    text_[typedAt] = c;
    if (AtRightEdge()) {
        ++offset_;
        end_ = std::max(end_, TextPos());
        Draw();
        return;
    }
    const int typedCell = cursor_;
    ++cursor_;
    if (cls_ == kHistDateTime && cursor_ < window_) {
        const int pos = TextPos();
        if (pos < static_cast<int>(mask_.size()) &&
            (mask_[pos] == U'-' || mask_[pos] == U':' || mask_[pos] == U' ')) {
            ++cursor_;
        }
    }
    end_ = std::max(end_, TextPos());
    const Cell cell{Shown(typedAt), gColours.hotColour};  // after end_: a mask shows it
    WriteCellRun(row_, column_ + typedCell, &cell, 1);
    PlaceCursor();
}

bool LineEditor::HandleKey(KeyCode key) {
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
            std::fill(text_.begin(), text_.end(), U' ');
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
        const char32_t typed = LastKeyCodePoint();
        Type(typed != 0 ? typed : Cp437ToUnicode(static_cast<uint8_t>(key)));
    }
    return false;
}

void LineEditor::Finish(KeyCode key, std::string& buffer) {
    const bool keepBuffer = key == kKeyEsc || (key == kKeyTab && cls_ != kHistComparePartner);
    if (!keepBuffer) {
        std::u32string result = text_;
        if (key != kKeyF2) {
            const int length = TrimmedLength(text_);
            int cut = length;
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
    options.resultForm = kResultCutAtEnd;
    options.masked = true;
    return EditLine(row, column, buffer, options);
}
