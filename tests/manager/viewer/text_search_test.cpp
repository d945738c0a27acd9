// Finding text and bytes: case rules, hex byte sequences, matches at the edges of the scanned
// blocks, and Esc stopping a long scan.

#include <gtest/gtest.h>

#include <string>

#include "manager/viewer/text_search.h"
#include "manager/viewer/viewer_fixture.h"

namespace {

struct FindCase {
    const char* name;
    std::string haystack;
    std::string text;
    bool hex;
    bool caseSensitive;
    int64_t expected;  // -1: not found
};

TEST(TextSearchTest, FindsTheFirstMatchByTheRules) {
    const FindCase cases[] = {
        {"ignoring case", "xx aBc ABC abc", "abc", false, false, 3},
        {"case-sensitive", "xx aBc ABC abc", "abc", false, true, 11},
        {"case-sensitive capitals", "xx aBc ABC abc", "ABC", false, true, 7},
        {"only ASCII letters fold", "\xC3\xA9 \xC3\x89", "\xC3\x89", false, false, 3},
        {"a trailing blank counts", "ab abc ab ", "ab ", false, false, 0},
        {"at the very end", "zzzzzq", "zq", false, false, 4},
        {"longer than the data", "ab", "abc", false, false, -1},
        {"hex numbers are bytes", "mz..MZ", "4D 5A", true, false, 4},
        {"lower-case hex digits", "mz..MZ", "4d 5a", true, false, 4},
        {"one hex number", "\x01\x02\x03", "02", true, false, 1},
        {"hex outside Hex is text", "mz..MZ4D 5A", "4D 5A", false, false, 6},
        {"two blanks make it text", "4D  5A", "4D  5A", true, false, 0},
        {"no blank makes it text", "MZ 4D5A", "4D5A", true, false, 3},
        {"NUL bytes", std::string("a\0b\0c", 5), "00 63", true, false, 3},
    };
    for (const FindCase& c : cases) {
        ViewContent content;
        content.OpenBytes(c.haystack);
        uint64_t at = 0;
        const SearchResult r =
            FindForward(content, MakeSearchPattern(c.text, c.hex, c.caseSensitive), 0, at);
        if (c.expected < 0) {
            EXPECT_EQ(r, SearchResult::kNotFound) << c.name;
        } else {
            ASSERT_EQ(r, SearchResult::kFound) << c.name;
            EXPECT_EQ(at, static_cast<uint64_t>(c.expected)) << c.name;
        }
    }
}

// A mapped file scanned in blocks: a match across a block edge, and from an offset past a match.
TEST_F(ViewerTest, MatchesAcrossBlocksOfAMappedFile) {
    const size_t block = size_t{128} << 10;
    std::string text(3 * block, '.');
    text.replace(block - 3, 6, "needle");
    text.replace(2 * block + 100, 6, "NEEDLE");
    drives.MakeFile('C', "M.TXT", text);
    ViewContent content;
    ASSERT_EQ(content.Open("C:\\M.TXT", text.size()), kNoError);
    ASSERT_TRUE(content.Mapped());
    const SearchPattern pattern = MakeSearchPattern("needle", false, false);
    uint64_t at = 0;
    ASSERT_EQ(FindForward(content, pattern, 0, at), SearchResult::kFound);
    EXPECT_EQ(at, block - 3);
    ASSERT_EQ(FindForward(content, pattern, at + 1, at), SearchResult::kFound);
    EXPECT_EQ(at, 2 * block + 100);
    EXPECT_EQ(FindForward(content, pattern, at + 1, at), SearchResult::kNotFound);
    EXPECT_EQ(content.PagesRead(), 0u);  // the scan keeps no pages
    // Esc typed meanwhile stops a scan between blocks.
    vt->PushKeyCode(kKeyEsc);
    EXPECT_EQ(FindForward(content, MakeSearchPattern("absent", false, false), 0, at),
              SearchResult::kStopped);
}

}  // namespace
