#include "manager/fileops/path_fit.h"

#include "core/tree.h"
#include "platform/terminal.h"
#include "platform/text_cells.h"

namespace {

constexpr int kShortenHead = 18;
constexpr std::string_view kShortenGap = "...";

}  // namespace

std::string ShortenPath(std::string_view path, int width) {
    while (!path.empty() && path.back() == ' ') path.remove_suffix(1);
    const int gap = static_cast<int>(kShortenGap.size());
    if (TextWidth(path) > width && width > kShortenHead + gap) {
        std::string out(CutText(path, kShortenHead));
        out.append(static_cast<size_t>(kShortenHead - TextWidth(out)), ' ');
        out += kShortenGap;
        out += TextTail(path, width - kShortenHead - gap);
        return FitText(out, width);
    }
    return FitText(path, width);
}

std::string CutName(std::string_view name, int width) {
    if (width <= 0) return std::string();
    if (TextWidth(name) <= width) return std::string(name);
    std::string out(CutText(name, width - 1));
    out.append(static_cast<size_t>(width - 1 - TextWidth(out)), ' ');
    AppendUtf8(out, Cp437ToUnicode(static_cast<uint8_t>(kNameCutMark)));
    return out;
}

std::string FieldOf(std::string_view text, int count) {
    std::string out;
    int chars = 0;
    for (size_t pos = 0; pos < text.size() && chars < count; ++chars) {
        const TextChar ch = NextTextChar(text, pos);
        out.append(text.substr(pos, ch.length));
        pos += ch.length;
    }
    out.append(static_cast<size_t>(count - chars), ' ');
    return out;
}

int CutEntryName(std::string& shown, std::string& fullName, const FileEntry& entry, int width) {
    fullName = EntryName(entry);
    shown = CutName(fullName, width);
    return TextWidth(shown);
}

int CutEntryName(std::string& shown, std::string& fullName, size_t index, int width) {
    const FileList& list = CurrentFileList();
    if (index >= list.entries.size()) {
        shown.clear();
        fullName.clear();
        return 0;
    }
    return CutEntryName(shown, fullName, *list.entries[index], width);
}
