// The scan behind the search through the tagged files: the "*" gap form, case, matches that
// cross the boundary of the 65535-byte blocks, files that cannot be read, and the progress bar
// counting every file whole.

#include <sys/stat.h>

#include "manager/fileops/progress_bar.h"
#include "manager/viewer/tagged_search.h"
#include "manager/viewer/viewer_fixture.h"

namespace {

using TaggedSearchTest = ViewerTest;

TEST(GapText, DividesAtTheFirstStarThatIsNotLast) {
    struct Case {
        const char* text;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {"abc", "abc", ""},  {"ab*cd", "ab", "cd"},
        {"ab*", "ab*", ""},  {"a*b*c", "a", "b*c"},  // the second "*" is an ordinary character
        {"*abc", "abc", ""},                         // nothing before the gap: the rest alone
        {"*", "*", ""},      {"ab *", "ab *", ""},
    };
    for (const Case& c : cases) {
        const GapText parts = SplitGapText(c.text);
        EXPECT_EQ(parts.first, c.first) << c.text;
        EXPECT_EQ(parts.second, c.second) << c.text;
    }
}

TEST_F(TaggedSearchTest, TextsGapsAndCase) {
    const std::string gap79(79, '.'), gap80(80, '.');
    struct Case {
        std::string file;
        const char* text;
        bool caseSensitive;
        bool found;
    };
    const Case cases[] = {
        {"xx ABC yy", "abc", false, true},
        {"xx aBc yy", "abc", false, true},
        {"xx aBc yy", "abc", true, false},
        {"xx abc yy", "abc", true, true},
        {"the abc\n", "abc ", false, false},  // a trailing blank is searched with
        {"the abc def", "abc ", false, true},
        {"abcd", "ab*cd", false, true},  // a gap of 0
        {"ab12cd", "ab*cd", false, true},
        {"ab" + gap79 + "cd", "ab*cd", false, true},
        {"ab" + gap80 + "cd", "ab*cd", false, false},
        {"abcx...cd", "ab*cd", false, false},   // only the first c after ab is tried
        {"abcx...abcd", "ab*cd", false, true},  // a later ab is tried again
        {"ab" + std::string(70, '.') + "ab" + std::string(10, '.') + "cd", "ab*cd", false, true},
        {"ab ab bd", "ab*bd", false, true},  // the second ab begins before the first's b
        {"AB..Cd", "ab*cD", false, true},
        {"AB..Cd", "ab*cD", true, false},
        {"ab*", "ab*", false, true},  // a final "*" is a character
        {"abc", "ab*", false, false},
        {"a..b*c", "a*b*c", false, true},
        {"a..bxc", "a*b*c", false, false},
        {"zzabc", "*abc", false, true},
    };
    std::vector<uint8_t> buffer;
    for (const Case& c : cases) {
        drives.MakeFile('C', "F.TXT", c.file);
        EXPECT_EQ(FileContainsText(buffer, "C:\\F.TXT", c.text, c.caseSensitive, c.file.size()),
                  c.found)
            << c.text << " in " << c.file << (c.caseSensitive ? " (case)" : "");
    }
}

TEST_F(TaggedSearchTest, MatchesAcrossTheBlockBoundary) {
    // The first read takes 65535 bytes; what a match still needs is carried over to the next.
    const size_t block = kTaggedSearchBlock;
    auto fileWith = [&](const std::string& text, size_t at) {
        std::string bytes(block * 2 + 100, 'x');
        bytes.replace(at, text.size(), text);
        return bytes;
    };
    struct Case {
        const char* what;
        std::string file;
        const char* text;
        bool found;
    };
    const Case cases[] = {
        {"one part, 3 bytes before the end", fileWith("needle", block - 3), "needle", true},
        {"one part, last byte in the block", fileWith("needle", block - 1), "NEEDLE", true},
        {"one part, near miss", fileWith("needlx", block - 3), "needle", false},
        {"first part at the end, second in the next block", fileWith("ab......cd", block - 2),
         "ab*cd", true},
        {"second part straddling the boundary", fileWith("ab.cd", block - 4), "ab*cd", true},
        {"gap of 79 over the boundary", fileWith("ab" + std::string(79, '.') + "cd", block - 40),
         "ab*cd", true},
        {"gap of 80 over the boundary", fileWith("ab" + std::string(80, '.') + "cd", block - 40),
         "ab*cd", false},
        {"in the third block", fileWith("needle", block * 2 + 10), "needle", true},
    };
    std::vector<uint8_t> buffer;
    for (const Case& c : cases) {
        drives.MakeFile('C', "BIG.TXT", c.file);
        EXPECT_EQ(FileContainsText(buffer, "C:\\BIG.TXT", c.text, false, c.file.size()), c.found)
            << c.what;
    }
}

TEST_F(TaggedSearchTest, FilesThatCannotBeReadHoldNothingAndBeep) {
    drives.MakeDir('C', "DIR");
    ASSERT_EQ(mkfifo(drives.Host('C', "PIPE").c_str(), 0600), 0);
    std::vector<uint8_t> buffer;
    for (const char* path : {"C:\\MISSING.TXT", "C:\\DIR", "C:\\PIPE"}) {
        const int beeps = vt->BeepCount();
        // A pipe without a writer must not stop the search.
        EXPECT_FALSE(FileContainsText(buffer, path, "x", false, 0)) << path;
        EXPECT_EQ(vt->BeepCount(), beeps + 1) << path;
    }
}

TEST_F(TaggedSearchTest, EveryFileCountsWholeInTheProgressBar) {
    const std::string early = "needle" + std::string(100000, 'x');
    const std::string missing = std::string(70000, 'y');
    drives.MakeFile('C', "EARLY.TXT", early);
    drives.MakeFile('C', "MISS.TXT", missing);
    ProgressBar(ProgressKind::kStart, early.size() + missing.size() + 500);
    std::vector<uint8_t> buffer;
    EXPECT_TRUE(FileContainsText(buffer, "C:\\EARLY.TXT", "needle", false, early.size()));
    EXPECT_FALSE(FileContainsText(buffer, "C:\\MISS.TXT", "needle", false, missing.size()));
    // A file that cannot be read is counted by the size its entry gives.
    EXPECT_FALSE(FileContainsText(buffer, "C:\\GONE.TXT", "needle", false, 500));
    EXPECT_EQ(ProgressBar(ProgressKind::kRedraw), 100);
}

}  // namespace
