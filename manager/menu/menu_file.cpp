/*
 * Turns a menu into the bytes of its file and back. A 32-byte header with the cursor position is
 * followed by the items, each opened by 00 FF and a two-byte level, low byte first, then the
 * description and the script lines, each ended by a zero byte. SerializeMenu and ParseMenu have to
 * change together, since each spells out this item layout for itself.
 */
#include "manager/menu/menu_file.h"

#include <algorithm>

namespace {

constexpr char kSignatureByte = 2;
constexpr std::string_view kSignatureText = " VorlaMenu (tm)";
constexpr char kEndOfText = 0x1A;
constexpr size_t kIndexOffset = 18;
constexpr size_t kRowOffset = 20;
constexpr size_t kHeaderSize = 32;
constexpr char kHeaderEnd = 2;
constexpr char kItemMark = static_cast<char>(0xFF);
constexpr int kLevelReadForBadOnes = 1;
constexpr int kIndexModulus = 256;

}  // namespace

std::string SerializeMenu(const std::vector<MenuItem>& items, int top, int row) {
    std::string out(kHeaderSize, '\0');
    out[0] = kSignatureByte;
    out.replace(1, kSignatureText.size(), kSignatureText);
    out[16] = kEndOfText;
    // One byte holds top plus row: 3 and 5 are stored as 8, and ParseMenu gets the top back as 8 -
    // 5. A sum of 260 is stored as 4.
    out[kIndexOffset] = static_cast<char>((top + row) % kIndexModulus);
    out[kRowOffset] = static_cast<char>(row);
    out[kHeaderSize - 1] = kHeaderEnd;
    for (const MenuItem& item : items) {
        out += '\0';
        out += kItemMark;
        out += static_cast<char>(item.level & 0xFF);
        out += static_cast<char>((item.level >> 8) & 0xFF);
        out += item.description;
        out += '\0';
        for (const std::string& line : item.script) {
            if (line.empty()) continue;  // the format has no empty lines
            out += line;
            out += '\0';
        }
    }
    return out;
}

MenuContents ParseMenu(std::string_view data) {
    MenuContents menu;
    // The header ends at its first FF byte. The index byte may itself be FF (item 255), so
    // the search starts after it: files written by any version have their first item mark
    // further on.
    const size_t mark = data.size() > kIndexOffset + 1 ? data.find(kItemMark, kIndexOffset + 1)
                                                       : std::string_view::npos;
    if (mark == std::string_view::npos) return menu;
    size_t p = mark + 1;
    while (p < data.size()) {
        MenuItem item;
        uint16_t level = static_cast<uint8_t>(data[p]);
        if (p + 1 < data.size())
            level |= static_cast<uint16_t>(static_cast<uint8_t>(data[p + 1]) << 8);
        p += 2;
        item.level = level > kMenuMaxLevel ? kLevelReadForBadOnes : level;
        auto readText = [&] {
            // A text without its closing zero runs to the end of the data; p then lies past the
            // size, which ends the loops.
            const size_t end = std::min(data.find('\0', p), data.size());
            std::string text(data.substr(p, end - p));
            p = end + 1;
            return text;
        };
        // The description may be empty, as it is read before the test for a zero byte. A script
        // line may not, since a zero at its start opens the next item.
        if (p < data.size()) item.description = readText();
        bool nextItem = false;
        while (p < data.size()) {
            if (data[p] == '\0') {  // the 00 FF of the next item
                p += 2;
                nextItem = true;
                break;
            }
            item.script.push_back(readText());
        }
        menu.items.push_back(std::move(item));
        if (!nextItem) break;
    }
    int index = data.size() > kIndexOffset ? static_cast<uint8_t>(data[kIndexOffset]) : 0;
    int row = data.size() > kRowOffset ? static_cast<uint8_t>(data[kRowOffset]) : 0;
    if (row > kMenuMaxSavedRow || static_cast<size_t>(row) > menu.items.size()) row = 0;
    menu.row = row;
    // With a stored index of 4 and a row of 10 the difference would be negative, so top becomes 0.
    menu.top = row > index ? 0 : index - row;
    return menu;
}

MenuContents DefaultMenu() {
    MenuContents menu;
    menu.items.push_back(MenuItem{std::string(kMenuTitle), 0, {}});
    return menu;
}
