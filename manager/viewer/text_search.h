#pragma once
// Finding a text or a byte sequence in the viewed file, forward from an offset. Without case
// sensitivity ASCII letters match either case; other bytes match exactly.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "manager/viewer/view_content.h"

struct SearchPattern {
    std::string bytes;
    bool ignoreCase = true;
};
// In Hex, a text made only of two-digit hex numbers separated by single blanks ("4D 5A") is a
// byte sequence; anything else is searched as text.
SearchPattern MakeSearchPattern(std::string_view text, bool hexPresentation, bool caseSensitive);

// A pattern prepared for scanning blocks: candidates are found by a fast scan for the needle's
// rarest byte (both cases of a letter when the case is ignored), then compared whole.
class PatternScanner {
  public:
    explicit PatternScanner(const SearchPattern& pattern);
    size_t Length() const { return needle_.size(); }
    // The first match in [data, data + length), or null.
    const uint8_t* Find(const uint8_t* data, size_t length) const;

  private:
    bool Matches(const uint8_t* at) const;

    std::string needle_;  // lower-cased when the case is ignored
    bool ignoreCase_ = false;
    size_t rare_ = 0;  // the index of the byte scanned for
    uint8_t rareLower_ = 0, rareUpper_ = 0;
};

enum class SearchResult { kFound, kNotFound, kStopped };
// Scans blocks from `from` on; between blocks Esc (PollKey) stops the scan. `at` gets the match.
SearchResult FindForward(ViewContent& content, const SearchPattern& pattern, uint64_t from,
                         uint64_t& at);
