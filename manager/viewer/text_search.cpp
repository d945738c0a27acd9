#include "manager/viewer/text_search.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "screen/key_codes.h"
#include "screen/keyboard.h"

namespace {

constexpr size_t kSearchBlock = size_t{1} << 20;

uint8_t Fold(uint8_t b) {
    return b >= 'A' && b <= 'Z' ? static_cast<uint8_t>(b + ('a' - 'A')) : b;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "4D 5A": two hex digits, then a single blank before each further pair.
bool ParseHexBytes(std::string_view text, std::string& bytes) {
    bytes.clear();
    size_t i = 0;
    while (i + 2 <= text.size()) {
        const int high = HexValue(text[i]), low = HexValue(text[i + 1]);
        if (high < 0 || low < 0) return false;
        bytes += static_cast<char>(high * 16 + low);
        i += 2;
        if (i == text.size()) return true;
        if (text[i] != ' ') return false;
        ++i;
    }
    return false;
}

}  // namespace

SearchPattern MakeSearchPattern(std::string_view text, bool hexPresentation, bool caseSensitive) {
    SearchPattern pattern;
    if (hexPresentation && ParseHexBytes(text, pattern.bytes)) {
        pattern.ignoreCase = false;
        return pattern;
    }
    pattern.bytes = std::string(text);
    pattern.ignoreCase = !caseSensitive;
    return pattern;
}

PatternScanner::PatternScanner(const SearchPattern& pattern) : needle_(pattern.bytes) {
    if (pattern.ignoreCase) {
        for (char& c : needle_) {
            const uint8_t folded = Fold(static_cast<uint8_t>(c));
            if (folded != static_cast<uint8_t>(c) || (folded >= 'a' && folded <= 'z'))
                folded_ = true;
            c = static_cast<char>(folded);
        }
    }
    // Skips of the last byte of a window (either case of a letter), as far as the needle allows.
    const size_t m = needle_.size();
    for (size_t& s : skip_) s = m;
    for (size_t k = 0; k + 1 < m; ++k) {
        const uint8_t c = static_cast<uint8_t>(needle_[k]);
        skip_[c] = m - 1 - k;
        if (folded_ && c >= 'a' && c <= 'z') skip_[c - ('a' - 'A')] = m - 1 - k;
    }
}

const uint8_t* PatternScanner::Find(const uint8_t* data, size_t length) const {
    const size_t m = needle_.size();
    if (m == 0 || length < m) return nullptr;
    const auto* needle = reinterpret_cast<const uint8_t*>(needle_.data());
    if (!folded_) return static_cast<const uint8_t*>(memmem(data, length, needle, m));
    const uint8_t last = needle[m - 1];
    for (size_t i = 0; i + m <= length;) {
        const uint8_t tail = data[i + m - 1];
        if (Fold(tail) == last) {
            size_t k = 0;
            while (k + 1 < m && Fold(data[i + k]) == needle[k]) ++k;
            if (k + 1 == m) return data + i;
        }
        i += skip_[tail];
    }
    return nullptr;
}

SearchResult FindForward(ViewContent& content, const SearchPattern& pattern, uint64_t from,
                         uint64_t& at) {
    const PatternScanner scanner(pattern);
    const size_t m = scanner.Length();
    const uint64_t size = content.Size();
    if (m == 0) return SearchResult::kNotFound;
    std::vector<uint8_t> scratch;
    // Blocks overlap by m - 1 bytes, so a match across two of them is found.
    for (uint64_t pos = from; pos + m <= size;) {
        const size_t length = static_cast<size_t>(std::min<uint64_t>(kSearchBlock, size - pos));
        const uint8_t* data = content.Span(pos, length, scratch);
        if (const uint8_t* hit = scanner.Find(data, length)) {
            at = pos + static_cast<uint64_t>(hit - data);
            return SearchResult::kFound;
        }
        if (pos + length >= size) break;
        pos += length - (m - 1);
        if (PollKey() == kKeyEsc) return SearchResult::kStopped;
    }
    return SearchResult::kNotFound;
}
