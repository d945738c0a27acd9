/*
 * Checks the compare engine along the path the data takes: text is cut into lines or hex records,
 * two such lists are aligned into rows, and the search for a resync point is also called directly.
 * Cut holds one text with its spans; Align cuts two texts, aligns them and renders each row as a
 * short tagged string, so the table tests can compare plain lists. The same options go to both
 * steps, because white space and empty lines are settled while cutting, case and window while
 * aligning.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compare/compare_engine.h"

namespace {

// A file image and its lines; the text is kept so the spans stay valid.
struct Cut {
    std::string text;
    LineSpans spans;
    Cut(std::string content, const CompareOptions& options) : text(std::move(content)) {
        size_t size = text.size();
        EXPECT_TRUE(CutIntoLines(text.data(), size, options, spans));
        // The cut works on the buffer in place and may shorten the text, as when "a  \t b" becomes
        // "a b", so the size is taken back afterwards. Shrinking a std::string does not move its
        // characters, and the spans still point at them.
        text.resize(size);
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        for (size_t k = 0; k < spans.count; ++k)
            out.emplace_back(spans.spans[k].text, spans.spans[k].length);
        return out;
    }
};

// Rows written as "=a", "1:a" (file 1 only), "2:b" (file 2 only), "a|b" (differing pair).
std::vector<std::string> Align(const std::string& a, const std::string& b,
                               const CompareOptions& options = {}) {
    Cut one(a, options), two(b, options);
    AlignedRows rows;
    // An EXPECT, since the ASSERT macros return without a value and cannot be used in a function
    // that returns one; the same holds for the constructor of Cut.
    EXPECT_TRUE(AlignFiles(one.spans, two.spans, options, rows));
    std::vector<std::string> out;
    for (size_t r = 0; r < rows.count; ++r) {
        const AlignedRow& row = rows.rows[r];
        std::string t1(row.text1, row.length1), t2(row.text2, row.length2);
        // Line numbers start at 1, so a 0 marks the file that has no line in this row. An equal
        // row must have a number on both sides.
        if (row.equal) {
            EXPECT_NE(row.line1, 0u);
            EXPECT_NE(row.line2, 0u);
            // Only file 1's spelling is shown, so "ABC" matched with "abc" under caseInsensitive
            // gives "=ABC".
            out.push_back("=" + t1);
        } else if (row.line2 == 0) {
            out.push_back("1:" + t1);
        } else if (row.line1 == 0) {
            out.push_back("2:" + t2);
        } else {
            out.push_back(t1 + "|" + t2);
        }
    }
    // The rows end with one blank entry past the count, with null texts and zero numbers, so a
    // reader can stop there without knowing the count.
    const AlignedRow& end = rows.rows[rows.count];
    EXPECT_EQ(end.text1, nullptr);
    EXPECT_EQ(end.text2, nullptr);
    EXPECT_EQ(end.line1 + end.line2 + end.equal, 0u);
    return out;
}

using Rows = std::vector<std::string>;

TEST(QdxCutting, TextLinesAndLineEnds) {
    CompareOptions o;
    // A CR is dropped only directly before an LF, so the one inside "b\rc" stays. The last line
    // counts even without a line end, while a final LF does not start another line.
    EXPECT_EQ(Cut("a\r\nb\rc\n\nlast", o).Lines(), (Rows{"a", "b\rc", "", "last"}));
    EXPECT_EQ(Cut("", o).Lines(), Rows{});
    EXPECT_EQ(Cut("\n", o).Lines(), Rows{""});
    EXPECT_EQ(Cut("\r\n", o).Lines(), Rows{""});
    Cut cut("x\ny", o);
    EXPECT_EQ(cut.spans.spans[cut.spans.count].text, nullptr);
}

TEST(QdxCutting, WhiteSpaceCompressionAndEmptyLines) {
    CompareOptions w;
    w.compressWhite = true;
    // A run of blanks and tabs shrinks to one blank but never to nothing: the second line stays as
    // " ", because only suppressEmpty removes lines.
    EXPECT_EQ(Cut("a \t  b\t\tc\n  \n", w).Lines(), (Rows{"a b c", " "}));
    CompareOptions e;
    e.suppressEmpty = true;
    // Lines of nothing but white space count as empty here, although compressWhite is off.
    Cut cut("one\n\n \t \ntwo\n\r\n", e);
    EXPECT_EQ(cut.Lines(), (Rows{"one", "two"}));
}

TEST(QdxCutting, HexRecordsAtBothWidths) {
    struct Case {
        bool horizontal, numbersHidden;
        size_t length;
    } cases[] = {{false, false, 8}, {false, true, 9}, {true, false, 18}, {true, true, 19}};
    for (const Case& c : cases) {
        CompareOptions o;
        o.hexMode = true;
        o.horizontalSplit = c.horizontal;
        o.lineNumbersHidden = c.numbersHidden;
        o.compressWhite = true;  // no effect in hex mode
        o.suppressEmpty = true;
        EXPECT_EQ(HexRecordLength(o), c.length);
        // Two full records and a rest of 3 bytes: at length 8 that is 19 bytes, cut as 8, 8 and 3.
        // In text mode the LF at offset 1 would end a line and the blanks would be squeezed, so
        // the checks below show that hex mode ignores both.
        std::string data(2 * c.length + 3, ' ');
        data[1] = '\n';
        Cut cut(data, o);
        ASSERT_EQ(cut.spans.count, 3u);
        EXPECT_EQ(cut.spans.spans[0].length, c.length);
        EXPECT_EQ(cut.spans.spans[2].length, 3u);
        EXPECT_EQ(cut.text.size(), data.size());
    }
}

TEST(QdxAlignment, SmallFixtures) {
    CompareOptions w;
    w.compressWhite = true;
    CompareOptions e;
    e.suppressEmpty = true;
    CompareOptions c;
    c.caseInsensitive = true;
    struct Case {
        const char* name;
        std::string a, b;
        CompareOptions options;
        // Where no resync is found, lines are paired by position and the longer file's rest stands
        // alone: x, y against p, q, r gives "x|p", "y|q", "2:r". In the partial-score case, B C Q
        // R against B C Y R scores 3 because R still counts after the mismatch of Q and Y.
        Rows expected;
    } cases[] = {
        {"identical", "a\nb\n", "a\nb\n", {}, {"=a", "=b"}},
        {"one inserted line",
         "a\nb\nc\nd\ne\nf\n",
         "a\nb\nNEW\nc\nd\ne\nf\n",
         {},
         {"=a", "=b", "2:NEW", "=c", "=d", "=e", "=f"}},
        {"deleted block",
         "A\nB\nC\nD\nE\nF\nG\nH\n",
         "A\nE\nF\nG\nH\n",
         {},
         {"=A", "1:B", "1:C", "1:D", "=E", "=F", "=G", "=H"}},
        // The insertion is followed by only two equal lines before the next change: no
        // candidate reaches the full score of 4, so the best partial score (3) resyncs.
        {"partial-score resync",
         "A\nB\nC\nQ\nR\nS\nT\nU\n",
         "A\nN\nB\nC\nY\nR\nS\nT\nU\n",
         {},
         {"=A", "2:N", "=B", "=C", "Q|Y", "=R", "=S", "=T", "=U"}},
        {"changed line", "a\nb\nc\n", "a\nX\nc\n", {}, {"=a", "b|X", "=c"}},
        {"file 2 longer", "a\n", "a\nb\nc\n", {}, {"=a", "2:b", "2:c"}},
        {"file 1 longer", "a\nb\n", "a\n", {}, {"=a", "1:b"}},
        {"nothing in common", "x\ny\n", "p\nq\nr\n", {}, {"x|p", "y|q", "2:r"}},
        {"empty file", "", "a\n", {}, {"2:a"}},
        {"case differs by default",
         "ABC\n\x8E\x99\x9A\n",
         "abc\n\x84\x94\x81\n",
         {},
         {"ABC|abc", "\x8E\x99\x9A|\x84\x94\x81"}},
        {"-c folds letters and umlauts",
         "ABC\n\x8E\x99\x9A\n",
         "abc\n\x84\x94\x81\n",
         c,
         {"=ABC", "=\x8E\x99\x9A"}},
        {"-c folds the capitals of file 2 as those of file 1",
         "abc\n\x84\x94\x81\nMiXed\n",
         "ABC\n\x8E\x99\x9A\nmIxED\n",
         c,
         {"=abc", "=\x84\x94\x81", "=MiXed"}},
        {"-c leaves other bytes", "\x80\n", "\x87\n", c, {"\x80|\x87"}},
        {"blanks differ by default", "a  b\n", "a b\n", {}, {"a  b|a b"}},
        {"-w", "a  \t b\n", "a b\n", w, {"=a b"}},
        {"extra blank lines differ by default", "a\n\nb\n", "a\nb\n", {}, {"=a", "1:", "=b"}},
        {"-e", "a\n\n  \nb\n\n", "a\nb\n", e, {"=a", "=b"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(Align(k.a, k.b, k.options), k.expected);
    }
}

TEST(QdxAlignment, LineNumbersCountKeptLines) {
    CompareOptions e;
    e.suppressEmpty = true;
    Cut one("a\n\nb\n", e), two("a\nb\n", e);
    AlignedRows rows;
    ASSERT_TRUE(AlignFiles(one.spans, two.spans, e, rows));
    ASSERT_EQ(rows.count, 2u);
    // "b" is the third line of the first text, but the empty line was dropped before numbering, so
    // it is number 2 in both files.
    EXPECT_EQ(rows.rows[1].line1, 2u);
    EXPECT_EQ(rows.rows[1].line2, 2u);
}

TEST(QdxAlignment, FindSyncPrefersTheNearerCandidate) {
    CompareOptions o;
    // Both moves give a full score: file 2 skipping 2 lines, file 1 skipping 1 line; the
    // smaller distance wins.
    Cut one("x\nk\nl\nm\nn\n", o), two("y\nz\nx\nk\nl\nm\nn\n", o);
    Cut shifted("q\nA\nB\nC\nD\n", o), base("A\nB\nC\nD\n", o);
    // The indexes are both the start of the search and its result, so they are set back to 0
    // before each call. The first call skips y and z to bring x k l m together, the second skips q
    // to reach A B C D.
    size_t i = 0, j = 0;
    EXPECT_TRUE(FindSync(one.spans, two.spans, o, i, j));
    EXPECT_EQ(i, 0u);
    EXPECT_EQ(j, 2u);
    i = j = 0;
    EXPECT_TRUE(FindSync(shifted.spans, base.spans, o, i, j));
    EXPECT_EQ(i, 1u);
    EXPECT_EQ(j, 0u);

    // Partial scores of 3: a move in file 1 replaces the move in file 2 only when it is
    // strictly nearer.
    Cut n1("A\nB\nC\nA\nE\n", o), n2("B\nC\nA\nB\nC\nD\n", o);
    i = j = 0;
    EXPECT_TRUE(FindSync(n1.spans, n2.spans, o, i, j));
    EXPECT_EQ(i, 1u);  // distance 1 against 2
    EXPECT_EQ(j, 0u);
    Cut t1("A\nB\nC\nX\nA\nE\n", o), t2("C\nX\nA\nB\nC\nD\n", o);
    i = j = 0;
    EXPECT_TRUE(FindSync(t1.spans, t2.spans, o, i, j));
    EXPECT_EQ(i, 0u);  // distance 2 on both sides: file 2's move stays
    EXPECT_EQ(j, 2u);

    // The scan range bounds the search: a match 100 lines away is out of reach.
    std::string farText;
    for (int k = 0; k < 100; ++k) {
        farText += 'f';
        farText += std::to_string(k);
        farText += '\n';
    }
    Cut a("s\nt\nu\nv\n", o), b(farText + "s\nt\nu\nv\n", o);
    i = j = 0;
    EXPECT_FALSE(FindSync(a.spans, b.spans, o, i, j));
    // The spans cut earlier are used again, as this option changes only how far the search goes;
    // it now passes f0 to f99.
    o.longScan = true;
    i = j = 0;
    EXPECT_TRUE(FindSync(a.spans, b.spans, o, i, j));
    EXPECT_EQ(j, 100u);
}

TEST(QdxAlignment, WindowOption) {
    // A run of equal lines resyncs at once when it is as long as the window; a shorter run
    // loses to a later one that fills the window. Window 0 is the default of 4.
    const std::string early3 = "k\np\nq\nr\n1\np\nq\nr\ns\nt\n";
    const std::string early4 = "k\np\nq\nr\ns\n1\np\nq\nr\ns\nt\n";
    const std::string base = "p\nq\nr\ns\nt\n";
    const Rows atTheEarlyRun3 = {"1:k", "=p", "=q", "=r", "1:1", "1:p", "1:q", "1:r", "=s", "=t"};
    const Rows atTheLateRun3 = {"1:k", "1:p", "1:q", "1:r", "1:1", "=p", "=q", "=r", "=s", "=t"};
    const Rows atTheEarlyRun4 = {"1:k", "=p",  "=q",  "=r",  "=s", "1:1",
                                 "1:p", "1:q", "1:r", "1:s", "=t"};
    const Rows atTheLateRun4 = {"1:k", "1:p", "1:q", "1:r", "1:s", "1:1",
                                "=p",  "=q",  "=r",  "=s",  "=t"};
    struct Case {
        int window;
        std::string a, b;
        Rows expected;
    } cases[] = {
        // With a window of 1 the first single equal line resyncs at once.
        {1, "a\nx\nb\nc\n", "a\nb\ny\nc\n", {"=a", "1:x", "=b", "2:y", "=c"}},
        {3, early3, base, atTheEarlyRun3},
        {0, early3, base, atTheLateRun3},
        {4, early4, base, atTheEarlyRun4},
        {0, early4, base, atTheEarlyRun4},
        {5, early4, base, atTheLateRun4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        CompareOptions options;
        options.syncWindow = c.window;
        EXPECT_EQ(Align(c.a, c.b, options), c.expected);
    }
}

TEST(QdxAlignment, LastScrollPosition) {
    // The results fit the row count less 5, held at 0 for shorter lists: 12 rows give 7, and 0
    // rows must not wrap round below zero.
    EXPECT_EQ(LastScrollPosition(0), 0u);
    EXPECT_EQ(LastScrollPosition(5), 0u);
    EXPECT_EQ(LastScrollPosition(12), 7u);
}

}  // namespace
