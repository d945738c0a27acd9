/*
 * Cuts and pads texts for fixed places on the screen, by two different measures. Editor fields
 * count characters, so their functions step through the UTF-8 text; shown paths and names count
 * columns, where a wide character takes two. Mixing the two misplaces whatever follows a wide
 * character.
 */
#include "manager/fileops/path_fit.h"

#include "core/tree.h"
#include "manager/dirwin/stats_panel.h"
#include "platform/text_cells.h"

namespace {

constexpr int kShortenHead = 18;
constexpr std::string_view kShortenGap = "...";

// The byte offset of the character `count` characters into the text (its size past the end).
size_t OffsetOfChar(std::string_view text, int count) {
    // Stepping by whole characters keeps a cut from falling inside a UTF-8 sequence.
    size_t pos = 0;
    for (int i = 0; i < count && pos < text.size(); ++i) DecodeUtf8(text, pos);
    return pos;
}

}  // namespace

int CharCount(std::string_view text) {
    int count = 0;
    for (size_t pos = 0; pos < text.size(); ++count) DecodeUtf8(text, pos);
    return count;
}

std::string FirstChars(std::string_view text, int count) {
    return std::string(text.substr(0, OffsetOfChar(text, count)));
}

std::string ShortenPath(std::string_view path, int width) {
    return FitPathText(path, width);  // the path line's rule, by columns
}

std::string ShortenPathToChars(std::string_view path, int width) {
    while (!path.empty() && path.back() == ' ') path.remove_suffix(1);
    const int length = CharCount(path);
    // The middle is dropped when there is room for head, gap and at least one character of tail. A
    // width of 30 gives 18 + 3 + 9 characters; at 21 or less the text is simply cut at the end.
    if (length > width && width > kShortenHead + static_cast<int>(kShortenGap.size())) {
        const int tail = width - kShortenHead - static_cast<int>(kShortenGap.size());
        std::string out = FirstChars(path, kShortenHead);
        out += kShortenGap;
        out += path.substr(OffsetOfChar(path, length - tail));
        return out;
    }
    if (length > width) return FirstChars(path, width);
    std::string out(path);
    out.append(static_cast<size_t>(width - length), ' ');
    return out;
}

std::string FieldOf(std::string_view text, int count) {
    std::string out;
    int chars = 0;
    // Moves by NextTextChar's length, not by single code points, so the count agrees with the
    // editor's.
    for (size_t pos = 0; pos < text.size() && chars < count; ++chars) {
        const TextChar ch = NextTextChar(text, pos);
        out.append(text.substr(pos, ch.length));
        pos += ch.length;
    }
    out.append(static_cast<size_t>(count - chars), ' ');
    return out;
}

std::string CutName(std::string_view name, int width) {
    if (width <= 0) return std::string();
    if (TextWidth(name) <= width) return std::string(name);
    // One column is held back for the mark.
    std::string out = FitText(name, width - 1);
    AppendUtf8(out, Cp437ToUnicode(static_cast<uint8_t>(kNameCutMark)));
    return out;
}

int CutEntryName(std::string& shown, std::string& fullName, const FileEntry& entry, int width) {
    fullName = EntryName(entry);
    shown = CutName(fullName, width);
    return TextWidth(shown);
}

int CutEntryName(std::string& shown, std::string& fullName, size_t index, int width) {
    const FileList& list = CurrentFileList();
    // An index past the end, as in an empty list, gives empty texts and 0 columns.
    if (index >= list.entries.size()) {
        shown.clear();
        fullName.clear();
        return 0;
    }
    return CutEntryName(shown, fullName, *list.entries[index], width);
}
