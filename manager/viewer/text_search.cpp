/*
 * Turns typed text into a byte pattern and finds its first occurrence, either in one block of
 * memory or through a whole ViewContent. MakeSearchPattern settles whether the text means hex
 * digits or characters, and the PatternScanner built from its result folds the needle and picks
 * one byte to hunt for. FindForward passes overlapping blocks to PatternScanner::Find and turns a
 * hit in a block back into a content offset. Esc is polled between blocks, so a long search can be
 * stopped.
 */
#include "manager/viewer/text_search.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "screen/key_codes.h"
#include "screen/keyboard.h"

namespace {

constexpr size_t kSearchBlock = size_t{128} << 10;  // read through the cache, not memory

// ASCII letters only: bytes from 0x80 up stay as they are and so must match exactly even when case
// is ignored.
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
    // Reached for empty text, a lone last digit or a trailing blank; `bytes` may then hold the
    // pairs read so far.
    return false;
}

// How common a byte is in text (higher is more common): the scan looks for the needle's
// rarest byte, so it stops seldom.
int ByteRank(uint8_t b) {
    static constexpr std::string_view kByFrequency = " etaoinsrhldcumfpgwybvkxjqz";
    const size_t at = kByFrequency.find(static_cast<char>(Fold(b)));
    // Capitals rank 60 lower: 'e' gives 199, 'E' 139, 'z' 174.
    if (at != std::string_view::npos) return 200 - static_cast<int>(at) - (b != Fold(b) ? 60 : 0);
    if (b == '\n' || b == '\r') return 150;
    if (b >= '0' && b <= '9') return 120;
    if (b >= 32 && b < 127) return 90;
    return 10;
}

}  // namespace

SearchPattern MakeSearchPattern(std::string_view text, bool hexPresentation, bool caseSensitive) {
    SearchPattern pattern;
    if (hexPresentation && ParseHexBytes(text, pattern.bytes)) {
        // Byte values were typed, so 41 must not also match 61.
        pattern.ignoreCase = false;
        return pattern;
    }
    // Replaces whatever a failed hex parse left behind.
    pattern.bytes = std::string(text);
    pattern.ignoreCase = !caseSensitive;
    return pattern;
}

PatternScanner::PatternScanner(const SearchPattern& pattern)
    : needle_(pattern.bytes), ignoreCase_(pattern.ignoreCase) {
    if (ignoreCase_) {
        for (char& c : needle_) c = static_cast<char>(Fold(static_cast<uint8_t>(c)));
    }
    // Ranks the folded needle, the first of equals winning: "Size" hunts for 'S' (133) when case
    // counts, but for 'z' (174) at index 2 when it is ignored.
    for (size_t i = 0; i < needle_.size(); ++i) {
        const uint8_t b = static_cast<uint8_t>(needle_[i]);
        if (ByteRank(b) < ByteRank(static_cast<uint8_t>(needle_[rare_]))) rare_ = i;
    }
    if (needle_.empty()) return;
    rareLower_ = rareUpper_ = static_cast<uint8_t>(needle_[rare_]);
    if (ignoreCase_ && rareLower_ >= 'a' && rareLower_ <= 'z')
        rareUpper_ = static_cast<uint8_t>(rareLower_ - ('a' - 'A'));
}

// The caller guarantees a needle's length of readable bytes at `at`; only the data is folded here,
// as the needle already is.
bool PatternScanner::Matches(const uint8_t* at) const {
    if (!ignoreCase_) return std::memcmp(at, needle_.data(), needle_.size()) == 0;
    for (size_t k = 0; k < needle_.size(); ++k) {
        if (Fold(at[k]) != static_cast<uint8_t>(needle_[k])) return false;
    }
    return true;
}

const uint8_t* PatternScanner::Find(const uint8_t* data, size_t length) const {
    const size_t m = needle_.size();
    if (m == 0 || length < m) return nullptr;
    // The rare byte can stand at rare_ .. length - m + rare_. Both cases of a letter are looked
    // for with one memchr each, the nearer one tried first.
    const uint8_t* end = data + (length - m) + rare_ + 1;
    auto next = [end](const uint8_t* from, uint8_t b) {
        if (from >= end) return end;
        const void* hit = std::memchr(from, b, static_cast<size_t>(end - from));
        return hit ? static_cast<const uint8_t*>(hit) : end;
    };
    const uint8_t* lower = next(data + rare_, rareLower_);
    const uint8_t* upper = rareUpper_ == rareLower_ ? end : next(data + rare_, rareUpper_);
    // Hits are tried in ascending order, so the first match is the leftmost. Only the pointer just
    // used moves on, so neither memchr rescans bytes.
    while (lower < end || upper < end) {
        const uint8_t* p = std::min(lower, upper);
        if (Matches(p - rare_)) return p - rare_;
        if (p == lower)
            lower = next(p + 1, rareLower_);
        else
            upper = next(p + 1, rareUpper_);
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
        // With a 4-byte needle a full block of 131072 advances by 131069, keeping the last 3 bytes
        // in view.
        pos += length - (m - 1);
        if (PollKey() == kKeyEsc) return SearchResult::kStopped;
    }
    return SearchResult::kNotFound;
}
