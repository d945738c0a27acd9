// Every sort criterion with its tie-breaks, the descending order, Unsorted and the path
// setting, and the sorting of a directory's own records.

#include <random>

#include "list_fixture.h"

namespace {

using Order = std::vector<std::string>;

// The fixture sorts lists of record pointers over two hand-built drives. A test fills directories
// through Add, gathers the records with All and compares the labels that Sorted returns. The
// settings live in the global gSort, so a value set by one call stays in force for later sorts and
// direct comparisons in the same test until it is overwritten.
class SortTest : public ListTest {
  protected:
    // The pointers aim into the directories' own arrays, so gather them after the last Add: a
    // growing array may move its records. The result follows the order of dirs, then the array
    // order within each directory.
    std::vector<FileEntry*> All(std::initializer_list<SubdirInfo*> dirs) {
        std::vector<FileEntry*> out;
        for (SubdirInfo* d : dirs) {
            for (FileEntry& e : d->files) {
                if (!e.IsDeleted()) out.push_back(&e);
            }
        }
        return out;
    }

    // Takes the list by value, so each call starts from the caller's unsorted order and not from
    // the previous result. Sorting only moves pointers; the directories' arrays stay as they are.
    Order Sorted(std::vector<FileEntry*> refs, int by, bool descending, bool sortPath = false,
                 bool force = false) {
        gSort.sortBy = by;
        gSort.descending = descending;
        gSort.sortPath = sortPath;
        SortEntryReferences(refs.data(), refs.size(), force);
        return Labels(refs);
    }

    HandDisk c{'C'};
    HandDisk d{'D'};
};

TEST_F(SortTest, NameAndExtensionWithTies) {
    SubdirInfo* a = AppendChildNode(c.root(), "A");
    SubdirInfo* b = AppendChildNode(c.root(), "B");
    SortAndThreadTree(c.root());
    Add(a, "ABCD.TXT");
    Add(b, "abc.txt");
    Add(a, "zz");
    Add(a, ".profile");
    Add(a, "ABC.TXT");
    // ABC.TXT and abc.txt tie because letters compare without case, so path A comes before B.
    // Descending turns the tie-break over too, which puts B first there.
    auto refs = All({a, b});
    // ".profile" has an empty base; equal base and extension go by the directory path.
    EXPECT_EQ(Sorted(refs, kSortCriterionName, false),
              (Order{"C:A\\.profile", "C:A\\ABC.TXT", "C:B\\abc.txt", "C:A\\ABCD.TXT", "C:A\\zz"}));
    EXPECT_EQ(Sorted(refs, kSortCriterionName, true),
              (Order{"C:A\\zz", "C:A\\ABCD.TXT", "C:B\\abc.txt", "C:A\\ABC.TXT", "C:A\\.profile"}));
    // No extension sorts first (zz), then PROFILE before TXT. Within TXT the base name decides,
    // then the path.
    EXPECT_EQ(Sorted(refs, kSortCriterionExtension, false),
              (Order{"C:A\\zz", "C:A\\.profile", "C:A\\ABC.TXT", "C:B\\abc.txt", "C:A\\ABCD.TXT"}));
    // With the path first the directories keep together.
    EXPECT_EQ(Sorted(refs, kSortCriterionName, false, true),
              (Order{"C:A\\.profile", "C:A\\ABC.TXT", "C:A\\ABCD.TXT", "C:A\\zz", "C:B\\abc.txt"}));
}

TEST_F(SortTest, DateSizeAndTheirTieBreaks) {
    SubdirInfo* a = AppendChildNode(c.root(), "A");
    SortAndThreadTree(c.root());
    Add(a, "NEW.TXT", 300, RecordDate(2000, 1, 1));
    Add(a, "OLD.TXT", 300, RecordDate(1999, 12, 31));
    Add(a, "BIG.DAT", 500, RecordDate(2000, 1, 1));
    Add(a, "LATE.TXT", 10, RecordDate(2000, 1, 1), 1);  // two seconds later
    auto refs = All({a});
    // 1999 (two-digit 99) is older than 2000 (two-digit 0); same stamps go by base name.
    EXPECT_EQ(Sorted(refs, kSortCriterionDateTime, false),
              (Order{"C:A\\OLD.TXT", "C:A\\BIG.DAT", "C:A\\NEW.TXT", "C:A\\LATE.TXT"}));
    // Largest first; equal sizes by base name descending.
    EXPECT_EQ(Sorted(refs, kSortCriterionSize, true),
              (Order{"C:A\\BIG.DAT", "C:A\\OLD.TXT", "C:A\\NEW.TXT", "C:A\\LATE.TXT"}));
    // The tie-break turns with the direction: at size 300 NEW now precedes OLD, the reverse of the
    // descending list.
    EXPECT_EQ(Sorted(refs, kSortCriterionSize, false),
              (Order{"C:A\\LATE.TXT", "C:A\\NEW.TXT", "C:A\\OLD.TXT", "C:A\\BIG.DAT"}));
}

TEST_F(SortTest, UnsortedGroupsByPathThenReadingOrderAndIgnoresDescending) {
    SubdirInfo* a = AppendChildNode(c.root(), "A");
    SubdirInfo* b = AppendChildNode(c.root(), "B");
    SortAndThreadTree(c.root());
    Add(b, "first");
    Add(b, "second");
    Add(a, "one");
    Add(a, "two");
    // After the swap the array holds two, one. The expected list still begins with one, so the
    // order must come from the stored reading index and not from the position in the array.
    std::swap(a->files[0], a->files[1]);  // the array no longer in reading order
    auto refs = All({b, a});
    // B is filled first and listed first in refs, yet A leads, which shows that the path groups
    // the records before the reading order counts.
    Order expected{"C:A\\one", "C:A\\two", "C:B\\first", "C:B\\second"};
    EXPECT_EQ(Sorted(refs, kSortCriterionUnsorted, false), expected);
    EXPECT_EQ(Sorted(refs, kSortCriterionUnsorted, true), expected);
    EXPECT_EQ(Sorted(refs, kSortCriterionUnsorted, true, true), expected);
}

TEST_F(SortTest, ListCompareCriteria) {
    SubdirInfo* cx = AppendChildNode(c.root(), "X");
    SubdirInfo* dx = AppendChildNode(d.root(), "X");
    SortAndThreadTree(c.root());
    SortAndThreadTree(d.root());
    // Name, extension and size agree on both drives, which leaves only the date and the drive
    // letter to tell the records apart.
    Add(cx, "F.TXT", 1, RecordDate(2001, 1, 1));
    Add(dx, "F.TXT", 1, RecordDate(2000, 1, 1));
    auto refs = All({cx, dx});
    // 6 ignores the drive, so the date decides; 5 takes the date before the full path.
    EXPECT_EQ(Sorted(refs, kSortCriterionCompareNoDrive, false),
              (Order{"D:X\\F.TXT", "C:X\\F.TXT"}));
    EXPECT_EQ(Sorted(refs, kSortCriterionCompare, false), (Order{"D:X\\F.TXT", "C:X\\F.TXT"}));
    // With the dates equal only the drive differs. The criterion without the drive then reports a
    // tie, while the full path puts C before D.
    cx->files[0].date = dx->files[0].date;
    gSort.sortBy = kSortCriterionCompareNoDrive;
    EXPECT_EQ(CompareFileEntries(&cx->files[0], &dx->files[0]), 0);
    gSort.sortBy = kSortCriterionCompare;
    EXPECT_LT(CompareFileEntries(&cx->files[0], &dx->files[0]), 0);
    // A value past the last criterion compares as equal instead of falling back to another order.
    gSort.sortBy = 7;
    EXPECT_EQ(CompareFileEntries(&cx->files[0], &dx->files[0]), 0);
}

TEST_F(SortTest, SizePassOrdersWhatTheCriterionFindsEqual) {
    SubdirInfo* a = AppendChildNode(c.root(), "A");
    SortAndThreadTree(c.root());
    // The names differ only in case and share a directory, so the name criterion ties them. With
    // force set, the sizes 1, 5, 9 settle the order, and descending gives 9, 5, 1.
    Add(a, "abc.txt", 9);
    Add(a, "ABC.TXT", 1);
    Add(a, "Abc.Txt", 5);
    auto refs = All({a});
    EXPECT_EQ(Sorted(refs, kSortCriterionName, false, false, true),
              (Order{"C:A\\ABC.TXT", "C:A\\Abc.Txt", "C:A\\abc.txt"}));
    EXPECT_EQ(Sorted(refs, kSortCriterionName, true, false, true),
              (Order{"C:A\\abc.txt", "C:A\\Abc.Txt", "C:A\\ABC.TXT"}));
}

// The keyed sort must order exactly as CompareFileEntries does, whatever the settings: names
// sharing long prefixes, case variants, equal sizes and stamps, many directories.
TEST_F(SortTest, KeyedSortAgreesWithTheComparison) {
    // The fixed seed keeps the generator's number sequence the same from run to run.
    std::mt19937 random(7);
    const char* stems[] = {
        "longcommonprefix_a", "LONGCOMMONPREFIX_A", "longcommonprefix_b", "x", "X", "", ".hidden",
        "name with space",    "\xC3\xA9t\xC3\xA9"};
    const char* exts[] = {"", ".txt", ".TXT", ".tar.gz", ".c", "."};
    std::vector<SubdirInfo*> dirs;
    for (int i = 0; i < 12; ++i) {
        SubdirInfo* parent = i < 6 ? c.root() : d.root();
        // i % 4 repeats names under one root: drive C gets dir0 to dir3 and then dir0 and dir1
        // again, so records of different directories can share a full path.
        dirs.push_back(AppendChildNode(parent, "dir" + std::to_string(i % 4)));
    }
    SortAndThreadTree(c.root());
    SortAndThreadTree(d.root());
    for (SubdirInfo* dir : dirs) {
        for (int k = 0; k < 120; ++k) {
            std::string name = stems[random() % std::size(stems)];
            name += exts[random() % std::size(exts)];
            // The empty stem with the empty extension would leave a record without a name.
            if (name.empty()) name.assign(1, 'e');
            // Few sizes, dates and times make ties frequent, so the later tie-breaks are reached.
            // The years 1999 to 2001 also cross the two-digit century change.
            Add(dir, name, random() % 3, RecordDate(1999 + static_cast<int>(random() % 3), 1, 1),
                static_cast<uint16_t>(random() % 2));
        }
    }
    std::vector<FileEntry*> refs;
    for (SubdirInfo* dir : dirs) {
        for (FileEntry& e : dir->files) refs.push_back(&e);
    }
    // 12 directories of 120 records give 1440 references. The check stops the test if the
    // threshold ever grows past that, since the keyed path would then no longer be the one
    // exercised.
    ASSERT_GT(refs.size(), kPresortThreshold);
    for (int by = kSortCriterionName; by <= kSortCriterionCompareNoDrive; ++by) {
        for (bool descending : {false, true}) {
            for (bool sortPath : {false, true}) {
                std::vector<FileEntry*> list = refs;
                std::shuffle(list.begin(), list.end(), random);
                gSort = {by, descending, sortPath};
                SortEntryReferences(list.data(), list.size(), false);
                for (size_t i = 1; i < list.size(); ++i) {
                    // The comparison reads gSort, direction included, so a correct descending list
                    // also yields no positive result. Zero is allowed because records may tie
                    // completely.
                    ASSERT_LE(CompareFileEntries(list[i - 1], list[i]), 0)
                        << "criterion " << by << (descending ? " descending" : "")
                        << (sortPath ? " path" : "") << " at " << i << ": " << Label(list[i - 1])
                        << " / " << Label(list[i]);
                }
            }
        }
    }
}

// Small directories are sorted by comparing records, large ones through keys: both must give
// the comparison's order, ties and case variants included.
TEST_F(SortTest, DirectoryArraysOfEverySizeFollowTheComparison) {
    std::mt19937 random(11);
    const char* names[] = {"same", "SAME", "same.c", "Same.C", "b.txt", "a b.tar.gz", ".x", "z"};
    for (size_t count : {size_t{2}, size_t{20}, size_t{48}, size_t{49}, size_t{120}}) {
        SubdirInfo* dir = AppendChildNode(c.root(), "n" + std::to_string(count));
        for (size_t k = 0; k < count; ++k) {
            Add(dir, names[random() % std::size(names)], random() % 3,
                RecordDate(1999 + static_cast<int>(random() % 3), 1, 1),
                static_cast<uint16_t>(random() % 2));
        }
        for (int by = kSortCriterionName; by <= kSortCriterionUnsorted; ++by) {
            for (bool descending : {false, true}) {
                gSort = {by, descending, false};
                // Each pass sorts the array as the previous criterion left it, so the starting
                // order varies. The size check after it catches records lost or added.
                SortDirFiles(dir);
                ASSERT_EQ(dir->files.size(), count);
                for (size_t i = 1; i < count; ++i) {
                    ASSERT_LE(CompareFileEntries(&dir->files[i - 1], &dir->files[i]), 0)
                        << count << " records, criterion " << by
                        << (descending ? " descending" : "") << " at " << i;
                }
            }
        }
    }
}

TEST_F(SortTest, DirectoryArrayKeepsDeletedRecordsBehind) {
    SubdirInfo* a = AppendChildNode(c.root(), "A");
    SortAndThreadTree(c.root());
    Add(a, "zeta");
    Add(a, "beta");
    Add(a, "\xC3\x89mile");  // first byte above 0x7F
    Add(a, "alpha");
    Add(a, "gamma");
    Add(a, "\xC3\xA4rger");
    // beta and gamma are deleted from the middle of the array, so the sort has to move them behind
    // the four live records.
    MarkRecordDeleted(a->files[1]);
    MarkRecordDeleted(a->files[4]);
    // Descending reverses only the live records; the deleted ones must not come to the front.
    for (bool descending : {false, true}) {
        gSort = {kSortCriterionName, descending, false};
        SortDirFiles(a);
        EXPECT_EQ(a->FileCount(), 4u);
        ASSERT_EQ(a->files.size(), 6u);
        for (size_t i = 0; i < 4; ++i) EXPECT_FALSE(a->files[i].IsDeleted()) << i;
        EXPECT_TRUE(a->files[4].IsDeleted());
        EXPECT_TRUE(a->files[5].IsDeleted());
        std::vector<std::string> names;
        for (size_t i = 0; i < 4; ++i) names.push_back(EntryName(a->files[i]));
        // Bytes compare as unsigned: 0xC3 follows z, and the second bytes 0x89 and 0xA4 order the
        // last two names.
        Order ascending{"alpha", "zeta", "\xC3\x89mile", "\xC3\xA4rger"};
        if (descending) std::reverse(ascending.begin(), ascending.end());
        EXPECT_EQ(names, ascending);
    }
    // Unsorted is the reading order.
    gSort = {kSortCriterionUnsorted, true, false};
    // The live records return to zeta, \xC3\x89mile, alpha, \xC3\xA4rger even though two name
    // sorts have moved them, because readIndex travels with each record.
    SortDirFiles(a);
    EXPECT_EQ(EntryName(a->files[0]), "zeta");
    EXPECT_EQ(EntryName(a->files[3]), "\xC3\xA4rger");
    EXPECT_LT(a->files[0].readIndex, a->files[1].readIndex);
}

TEST(DateTimeKey, TwoDigitYearsWidenAcrossTheCentury) {
    // The packed dates alone would compare the wrong way: year 99 gives 51103 and year 0 gives 33.
    // The time 0xBF7D is 23:59:58, so even the end of the old day stays below the new one.
    EXPECT_LT(DateTimeOrderKey(RecordDate(1999, 12, 31), 0xBF7D),
              DateTimeOrderKey(RecordDate(2000, 1, 1), 0));
    // 80 and 79 are the two ends of the range: 80 stands for 1980, the oldest, and 79 for 2079,
    // the newest.
    EXPECT_LT(DateTimeOrderKey(RecordDate(1980, 1, 1), 0),
              DateTimeOrderKey(RecordDate(2079, 1, 1), 0));
    EXPECT_LT(DateTimeOrderKey(RecordDate(2000, 1, 31), 0),
              DateTimeOrderKey(RecordDate(2000, 2, 1), 0));
    // The records' packing of the file system's dates: 1980 is year 80, 2000 is year 0.
    EXPECT_EQ(RecordDateFromFileDate(static_cast<uint16_t>(0 << 9 | 1 << 5 | 1)),
              RecordDate(1980, 1, 1));
    // The file system counts years from 1980, so its year 20 is 2000 and becomes 0 in the record.
    EXPECT_EQ(RecordDateFromFileDate(static_cast<uint16_t>(20 << 9 | 1 << 5 | 1)),
              RecordDate(2000, 1, 1));
    EXPECT_EQ(FileDateFromRecordDate(RecordDate(2000, 1, 1)), 20 << 9 | 1 << 5 | 1);
}

}  // namespace
