/*
 * Checks the directory tree's order and links through sorting, adding, removing and renaming, and
 * then the names and dates kept in file records. Trees are built by appending children in any
 * order; one call then sorts them and sets the links that the walk follows, so it has to run
 * before the order is checked. The later changes must keep order and links right by themselves,
 * without another sort. Paths are compared in walk order, which shows a lost, doubled or misplaced
 * node at once.
 */
#include "model_fixture.h"

namespace {

// "Src" and "src" compare equal, so the sort must be stable to keep them in the order in which
// they were appended. Their different children would make a swap visible.
TEST(TreeRules, WalkOrderSortsWithoutCaseAndKeepsEqualNames) {
    HandDisk d;
    SubdirInfo* root = d.root();
    AppendChildNode(root, "zeta");
    SubdirInfo* src = AppendChildNode(root, "Src");
    AppendChildNode(root, "ALPHA");
    AppendChildNode(root, "src");  // differs only in case: stays after "Src"
    AppendChildNode(src, "b");
    SubdirInfo* a = AppendChildNode(src, "A");
    AppendChildNode(a, "deep");
    SortAndThreadTree(root);
    ExpectTreeRules(&d.disk);
    EXPECT_EQ(TreeOrder(&d.disk),
              (std::vector<std::string>{"C:\\", "C:\\ALPHA", "C:\\Src", "C:\\Src\\A",
                                        "C:\\Src\\A\\deep", "C:\\Src\\b", "C:\\src", "C:\\zeta"}));
}

TEST(TreeRules, MixedCaseNamesSortByTheirCapitals) {
    // Neither byte order nor lower-case folding gives this order: "_" lies between the
    // capitals and the small letters.
    HandDisk d;
    SubdirInfo* root = d.root();
    for (const char* name : {"cherry", "_x", "Date", "apple", "~z", "Banana"})
        AppendChildNode(root, name);
    SortAndThreadTree(root);
    ExpectTreeRules(&d.disk);
    EXPECT_EQ(TreeOrder(&d.disk),
              (std::vector<std::string>{"C:\\", "C:\\apple", "C:\\Banana", "C:\\cherry", "C:\\Date",
                                        "C:\\_x", "C:\\~z"}));
    // A directory made later takes its place among them.
    AddChildDirectory(root, "C:\\BLUE");
    // Compared as capitals, "DAB" comes before "DATE" because B is below T, so this one goes in
    // front of "Date" although it was added later and is written in small letters.
    AddChildDirectory(root, "C:\\dab");
    ExpectTreeRules(&d.disk);
    EXPECT_EQ(TreeOrder(&d.disk),
              (std::vector<std::string>{"C:\\", "C:\\apple", "C:\\Banana", "C:\\BLUE", "C:\\cherry",
                                        "C:\\dab", "C:\\Date", "C:\\_x", "C:\\~z"}));
}

TEST(TreeRules, AddAndRemoveKeepEveryNodeOnce) {
    HandDisk d;
    SubdirInfo* root = d.root();
    SubdirInfo* m = AppendChildNode(root, "m");
    AppendChildNode(m, "m1");
    SubdirInfo* x = AppendChildNode(root, "x");
    SortAndThreadTree(root);
    // The count is set by hand, as a starting point for the step from 4 to 5 that adding a shown
    // directory must make.
    d.disk.treeLineCount = 4;
    SubdirInfo* added = AddChildDirectory(root, "C:\\n");
    EXPECT_TRUE(added->shown && added->expanded && added->filesRead && added->stale);
    EXPECT_EQ(d.disk.treeLineCount, 5u);
    // The new "a" sorts before "m1" and so becomes the first child. This tests a change of the
    // parent's first-child link, and it is why "m1" is found as the second child further down.
    AddChildDirectory(m, "C:\\m\\a");
    ExpectTreeRules(&d.disk);
    EXPECT_EQ(TreeOrder(&d.disk), (std::vector<std::string>{"C:\\", "C:\\m", "C:\\m\\a",
                                                            "C:\\m\\m1", "C:\\n", "C:\\x"}));
    // Removing the last child of a directory, and the last directory of the drive.
    RemoveDirectoryNode(x);
    // Taken after "x" is gone: "m1" is now the last child of "m", and its removal must leave "a"
    // linked straight to "n" in the walk.
    SubdirInfo* m1 = m->firstChild->nextSibling;
    RemoveDirectoryNode(m1);
    ExpectTreeRules(&d.disk);
    EXPECT_EQ(TreeOrder(&d.disk), (std::vector<std::string>{"C:\\", "C:\\m", "C:\\m\\a", "C:\\n"}));
}

TEST(TreeRules, RenameSubtreeRewritesPathsAndNames) {
    HandDisk d;
    SubdirInfo* old = AppendChildNode(d.root(), "old");
    SubdirInfo* sub = AppendChildNode(old, "sub");
    AppendChildNode(sub, "leaf");
    AppendChildNode(d.root(), "older");
    SortAndThreadTree(d.root());
    // Only the changed part of each path is given. The node itself gets a new name, while the
    // nodes below keep theirs and show the change in their full paths.
    RenameSubtreePaths(old, "C:\\old", "C:\\NewName");
    EXPECT_EQ(old->name(), "NewName");
    EXPECT_EQ(sub->FullPath(), "C:\\NewName\\sub");
    EXPECT_EQ(sub->firstChild->FullPath(), "C:\\NewName\\sub\\leaf");
    EXPECT_EQ(sub->firstChild->name(), "leaf");
    // The sibling with a longer name sharing the prefix is not part of the subtree.
    EXPECT_EQ(old->nextSibling->FullPath(), "C:\\older");
}

TEST(TreeRules, ReplaceNextLinksInASubtree) {
    HandDisk d;
    SubdirInfo* a = AppendChildNode(d.root(), "a");
    SubdirInfo* a1 = AppendChildNode(a, "a1");
    SubdirInfo* b = AppendChildNode(d.root(), "b");
    SubdirInfo* c = AppendChildNode(d.root(), "c");
    SortAndThreadTree(d.root());
    // The last node of a subtree points past the whole subtree, so "a" and its child "a1" share
    // the same next node, "b".
    EXPECT_EQ(a1->next, b);
    // Both links must change together. If only the one of "a" did, a walk that leaves through "a1"
    // would still arrive at "b".
    ReplaceNextLinks(a, b, c);
    EXPECT_EQ(a->next, c);
    EXPECT_EQ(a1->next, c);
}

TEST(TreeRules, DeepTreesThreadWithoutRecursion) {
    HandDisk d;
    SubdirInfo* n = d.root();
    // Each node is the only child of the one before, 5000 levels below the root. A recursive sort
    // or walk would need a stack frame for each level; the count of 5001 includes the root.
    for (int i = 0; i < 5000; ++i) n = AppendChildNode(n, "d");
    SortAndThreadTree(d.root());
    size_t count = 0;
    for (SubdirInfo* x = d.root(); x; x = NextInTreeOrder(x)) ++count;
    EXPECT_EQ(count, 5001u);
}

struct NameCase {
    const char* name;
    const char* display;
    bool isLong;
};

// A name that fits is shown with its stem filled to 8 places, then a dot and the extension, so
// "main.cpp" becomes "main    .cpp". Other names count as long and are cut or filled to 12 bytes:
// "archive.tar.gz" ends after "archive.tar.". The limit is in bytes, not letters, as six two-byte
// letters fill it in the last case. "NAME." has to be a long name, since the short form would look
// the same as that of "NAME".
TEST(FileRecords, DisplayFormsAndNames) {
    HandDisk d;
    const NameCase cases[] = {
        {"main.cpp", "main    .cpp", false},
        {"README", "README  .", false},
        {"Makefile.am", "Makefile.am", false},
        {"archive.tar.gz", "archive.tar.", true},
        {".bashrc", ".bashrc     ", true},
        {"with space", "with space  ", true},
        {"NAME.", "NAME.       ", true},
        {"longername.c", "longername.c", true},
        {"\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4.txt",
         "\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4", true},
    };
    for (const auto& c : cases) {
        FileEntry e;
        e.SetOwner(d.root());
        SetEntryName(d.root(), e, c.name);
        EXPECT_STREQ(e.DisplayName().data(), c.display) << c.name;
        EXPECT_EQ(e.HasLongName(), c.isLong) << c.name;
        // Whatever the display form cuts off, the full name must still come back unchanged.
        EXPECT_EQ(EntryName(e), c.name);
    }
}

// A file date counts its year from 1980 in the bits above the lowest nine, while a record keeps
// just the last two digits of the year. So 19 gives 99, 20 wraps to 0 for 2000, and 46 gives 26.
// Month and day in the low nine bits stay as they are. File years 0 to 99 each have their own two
// digits, which is what lets the way back be exact.
TEST(FileRecords, TwoDigitYearDates) {
    struct {
        unsigned fileYear, recordYear;
    } cases[] = {{0, 80}, {19, 99}, {20, 0}, {46, 26}, {99, 79}};
    for (auto c : cases) {
        uint16_t fileDate = static_cast<uint16_t>(c.fileYear << 9 | 5 << 5 | 17);
        uint16_t record = RecordDateFromFileDate(fileDate);
        EXPECT_EQ(record >> 9, c.recordYear);
        EXPECT_EQ(record & 0x1FF, 5 << 5 | 17);
        EXPECT_EQ(FileDateFromRecordDate(record), fileDate);
    }
}

}  // namespace

// A directory's store holds its records' names and its subdirectories' own names: dropping
// either kind, or renaming, leaves the other kind's names whole.
TEST(FileRecords, NamesOfFilesAndSubdirectoriesOutliveEachOther) {
    HandDisk d;
    SubdirInfo* dir = AppendChildNode(d.root(), "work");
    AppendChildNode(dir, "beta");
    AppendChildNode(dir, "alpha");
    SortAndThreadTree(d.root());
    AddRecord(dir, "first file.txt", 1);
    AddRecord(dir, "B.C", 2);
    // Walks the children anew on each call, so every check reads the names as they are stored at
    // that moment.
    auto childNames = [&] {
        std::vector<std::string> out;
        for (SubdirInfo* c = dir->firstChild; c; c = c->nextSibling) out.push_back(c->FullPath());
        return out;
    };
    ReleaseFiles(dir, false);
    EXPECT_EQ(childNames(), (std::vector<std::string>{"C:\\work\\alpha", "C:\\work\\beta"}));
    AddRecord(dir, "again.txt", 3);
    // The renamed directory stays in front of "beta" in the check below: renaming rewrites the
    // paths and does not sort the children again.
    RenameSubtreePaths(dir->firstChild, "C:\\work\\alpha", "C:\\work\\gamma");
    EXPECT_EQ(childNames(), (std::vector<std::string>{"C:\\work\\gamma", "C:\\work\\beta"}));
    RemoveDirectoryNode(dir->firstChild->nextSibling);
    ReleaseDirectory(dir->firstChild);
    dir->expanded = true;
    ReleaseDirectory(dir);  // its subtree goes, its records' names must not be needed
    EXPECT_EQ(dir->firstChild, nullptr);
    // After the release the directory must take records again. A size of 1 shows that "again.txt"
    // did not survive.
    AddRecord(dir, "last.txt", 4);
    ASSERT_EQ(dir->files.size(), 1u);
    EXPECT_EQ(dir->files[0].Name(), "last.txt");
    // The last argument says whether case is ignored. The third check shows that a mere beginning
    // of the path is not taken for the path.
    EXPECT_TRUE(NodePathIs(dir, "c:\\WORK", true));
    EXPECT_FALSE(NodePathIs(dir, "c:\\WORK", false));
    EXPECT_FALSE(NodePathIs(dir, "C:\\wor", false));
}
