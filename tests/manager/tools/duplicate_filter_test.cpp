// The duplicate filter: its five choices over names, dates and the four scopes, on lists of
// records built in memory.

#include <algorithm>
#include <string>
#include <vector>

#include "core/file_sort.h"
#include "manager/filewin/display/file_window_fixture.h"
#include "manager/tools/compare_commands.h"
#include "screen/key_codes.h"

namespace {

// Builds small drive trees in memory, lists their files in the Branch or Global view, runs the
// duplicate filter and compares what is left, in list order, with a table. Two tests call
// DropDuplicates directly; the last one feeds keys to FilterDuplicates and reads its prompt from
// the terminal. Both work on the current file list and shrink it in place, so ListFiles has to run
// before a check that expects the full list.
constexpr int kRow1 = 22, kRow2 = 23, kRow3 = 24;

class DuplicateFilterTest : public FileWindowTest {
  protected:
    void SetUp() override {
        FileWindowTest::SetUp();
        OpenKeyboard();
    }
    // A directory below a drive's root, made once.
    SubdirInfo* Dir(DiskInfo* disk, const std::string& name) {
        // Looking for an existing child first lets table rows that name the same directory share
        // one node; two files in X become records of one directory, not of two directories called
        // X.
        for (SubdirInfo* d = disk->root->firstChild; d; d = d->nextSibling)
            if (d->name() == name) return d;
        return AddDir(disk->root, name);
    }
    // The first two arguments are fixed, so dates made here differ in the day alone and a larger
    // day is always the newer file.
    static uint16_t Day(int day) { return RecordDate(24, 3, day); }
    // The list as "C:\X\NAME day" texts in its order.
    static std::vector<std::string> Listed() {
        std::vector<std::string> out;
        // Entries are read in list order and names keep their case, so a comparison checks order
        // and spelling as well as membership. The low five bits of the date are the day: Day(3)
        // prints as 3.
        for (const FileEntry* e : CurrentFileList().entries)
            out.push_back(e->Owner()->FullPath() + "\\" + EntryName(*e) + " " +
                          std::to_string(e->date & 0x1F));
        return out;
    }
};

// Names and dates within one drive (a Branch list): the choices with scope "n/a".
TEST_F(DuplicateFilterTest, ChoicesOverNamesAndDates) {
    DiskInfo* c = MakeDisk('C');
    struct File {
        const char* dir;
        const char* name;
        int day;
    };
    struct Case {
        const char* what;
        std::vector<File> files;
        char choice;
        std::vector<std::string> kept;
    } cases[] = {
        {"duplicate names",
         {{"X", "A.TXT", 1}, {"Y", "a.txt", 1}, {"X", "B.TXT", 1}},
         kDupNames,
         {"C:\\X\\A.TXT 1", "C:\\Y\\a.txt 1"}},
        {"unique names",
         {{"X", "A.TXT", 1}, {"Y", "A.TXT", 1}, {"X", "B.TXT", 1}},
         kUniqueNames,
         {"C:\\X\\B.TXT 1"}},
        {"long names",
         {{"X", "a long name", 1}, {"Y", "A LONG NAME", 2}, {"X", "a long nam", 1}},
         kDupNames,
         {"C:\\X\\a long name 1", "C:\\Y\\A LONG NAME 2"}},
        {"newest of three",
         {{"X", "A.TXT", 2}, {"Y", "A.TXT", 3}, {"Z", "A.TXT", 1}},
         kDupNewestDates,
         {"C:\\Y\\A.TXT 3"}},
        {"newest kept twice",
         {{"X", "A.TXT", 3}, {"Y", "A.TXT", 3}, {"Z", "A.TXT", 1}},
         kDupNewestDates,
         {"C:\\X\\A.TXT 3", "C:\\Y\\A.TXT 3"}},
        {"no newest among equals",
         {{"X", "A.TXT", 2}, {"Y", "A.TXT", 2}, {"Z", "A.TXT", 2}},
         kDupNewestDates,
         {}},
        {"oldest of three",
         {{"X", "A.TXT", 2}, {"Y", "A.TXT", 3}, {"Z", "A.TXT", 1}},
         kDupOldestDates,
         {"C:\\Z\\A.TXT 1"}},
        // Two oldest of three are both kept, as two newest are.
        {"oldest kept twice",
         {{"X", "A.TXT", 1}, {"Y", "A.TXT", 1}, {"Z", "A.TXT", 2}},
         kDupOldestDates,
         {"C:\\X\\A.TXT 1", "C:\\Y\\A.TXT 1"}},
        {"no oldest among equals", {{"X", "A.TXT", 2}, {"Y", "A.TXT", 2}}, kDupOldestDates, {}},
        {"identical dates",
         {{"X", "A.TXT", 1}, {"Y", "A.TXT", 2}, {"Z", "A.TXT", 1}, {"X", "B.TXT", 1}},
         kDupIdenticalDates,
         {"C:\\X\\A.TXT 1", "C:\\Z\\A.TXT 1"}},
        {"no identical dates", {{"X", "A.TXT", 1}, {"Y", "A.TXT", 2}}, kDupIdenticalDates, {}},
        {"a name once is no duplicate", {{"X", "A.TXT", 1}}, kDupNewestDates, {}},
    };
    for (const Case& cs : cases) {
        // Each case starts on an empty tree, or the A.TXT of an earlier case would count as a
        // namesake. The new root needs its flags set again, and directory pointers from the
        // previous round must not be kept, which is why dirs is local to the loop.
        FreeDiskTree(c);
        MakeRootNode(c);
        c->root->expanded = c->root->shown = c->root->filesRead = true;
        std::vector<SubdirInfo*> dirs;
        for (const File& f : cs.files) {
            SubdirInfo* d = Dir(c, f.dir);
            AddFile(d, f.name, 10, 0, Day(f.day));
            // A directory is handed to ListFiles once even when several rows use it: "identical
            // dates" names X twice but passes X, Y, Z.
            if (std::find(dirs.begin(), dirs.end(), d) == dirs.end()) dirs.push_back(d);
        }
        ListFiles(dirs, ViewMode::kBranch);
        // The return value is the number of entries left: days 2, 3 and 1 under the newest choice
        // leave only day 3, so 1.
        const size_t left = DropDuplicates(cs.choice, kScopeNotGlobal);
        EXPECT_EQ(Listed(), cs.kept) << cs.what;
        EXPECT_EQ(left, cs.kept.size()) << cs.what;
        EXPECT_EQ(gSort.sortBy, kSortCriterionName) << cs.what;  // the sort settings stay
    }
}

// The Global view over drives C: and D:, the scopes deciding which namesakes count.
TEST_F(DuplicateFilterTest, ScopesOfTheGlobalView) {
    DiskInfo* c = MakeDisk('C');
    DiskInfo* d = MakeDisk('D');
    // A.TXT has namesakes on both drives, but only C:\X and D:\X share a path. B.TXT is twice on
    // C: alone, so it is a duplicate under kScopeAll and unique under the two narrower scopes.
    // C.TXT occurs once and is unique under all three.
    AddFile(Dir(c, "X"), "A.TXT", 1, 0, Day(1));
    AddFile(Dir(c, "Y"), "A.TXT", 1, 0, Day(2));
    AddFile(Dir(d, "X"), "A.TXT", 1, 0, Day(3));
    AddFile(Dir(c, "X"), "B.TXT", 1, 0, Day(5));
    AddFile(Dir(c, "Y"), "B.TXT", 1, 0, Day(5));
    AddFile(Dir(d, "Z"), "C.TXT", 1, 0, Day(1));
    const std::vector<SubdirInfo*> dirs = {Dir(c, "X"), Dir(c, "Y"), Dir(d, "X"), Dir(d, "Z")};
    // In the expected order D:\X comes before C:\Y, because the path is compared ahead of the
    // drive letter.
    const std::string cxa = "C:\\X\\A.TXT 1", cya = "C:\\Y\\A.TXT 2", dxa = "D:\\X\\A.TXT 3",
                      cxb = "C:\\X\\B.TXT 5", cyb = "C:\\Y\\B.TXT 5", dzc = "D:\\Z\\C.TXT 1";
    struct Case {
        char choice;
        int scope;
        std::vector<std::string> kept;  // in the Global view's order: name, path, date
    } cases[] = {
        {kDupNames, kScopeAll, {cxa, dxa, cya, cxb, cyb}},
        {kDupNames, kScopeAcrossDrives, {cxa, dxa, cya}},
        {kDupNames, kScopeMatchingPaths, {cxa, dxa}},
        {kUniqueNames, kScopeAll, {dzc}},
        {kUniqueNames, kScopeAcrossDrives, {cxb, cyb, dzc}},
        {kUniqueNames, kScopeMatchingPaths, {cya, cxb, cyb, dzc}},
        // The newest and oldest by date, whatever the paths' order.
        {kDupNewestDates, kScopeAll, {dxa}},
        {kDupOldestDates, kScopeAll, {cxa}},
        {kDupNewestDates, kScopeMatchingPaths, {dxa}},
        {kDupIdenticalDates, kScopeAll, {cxb, cyb}},
        {kDupIdenticalDates, kScopeAcrossDrives, {}},
    };
    for (const Case& cs : cases) {
        // The filter takes entries off the list but leaves the records in their directories, so
        // listing again restores all six without rebuilding the trees.
        ListFiles(dirs, ViewMode::kGlobal);
        DropDuplicates(cs.choice, cs.scope);
        EXPECT_EQ(Listed(), cs.kept) << cs.choice << cs.scope;
    }

    // The list's tag counters follow what it still lists.
    ListFiles(dirs, ViewMode::kGlobal);
    // Days 5 and 3 pick both B.TXT and D:\X\A.TXT, three tags. Matching paths then keeps
    // C:\X\A.TXT and D:\X\A.TXT, of which only the second is tagged, hence one file of one byte.
    for (FileEntry* e : CurrentFileList().entries)
        if (e->date == Day(5) || e->date == Day(3)) SetRecordTag(*e, 0, true, &CurrentFileList());
    ASSERT_EQ(CurrentFileList().tag[0].count, 3u);
    DropDuplicates(kDupNames, kScopeMatchingPaths);
    EXPECT_EQ(CurrentFileList().tag[0].count, 1u);
    EXPECT_EQ(CurrentFileList().tag[0].bytes, 1u);
}

TEST_F(DuplicateFilterTest, PromptChoosesAndScopesOnlyInTheGlobalView) {
    DiskInfo* c = MakeDisk('C');
    AddFile(Dir(c, "X"), "A.TXT", 1, 0, Day(1));
    AddFile(Dir(c, "Y"), "A.TXT", 1, 0, Day(2));
    AddFile(Dir(c, "Y"), "B.TXT", 1, 0, Day(2));
    const std::vector<SubdirInfo*> dirs = {Dir(c, "X"), Dir(c, "Y")};

    ListFiles(dirs, ViewMode::kGlobal);
    // These keys are used up before the callback looks at the screen: two presses of S bring the
    // scope to matching paths, and x changes nothing and does not end the prompt.
    vt->PushKeyCodes({'s', 's', 'x'});
    vt->SetOnEmpty([&](VirtualTerminal& t) {
        EXPECT_EQ(t.Text(kRow1, 0, 47), "Show files with:  Duplicate names  Unique names");
        EXPECT_EQ(t.Text(kRow2, 18, 60),
                  "duplicates with: Identical dates  Newest dates  Oldest dates");
        EXPECT_EQ(t.Text(kRow3, 18, 29), "global Scope (matching paths)");
        EXPECT_EQ(t.Text(kRow3, 60, 19), "F1 help  Esc cancel");
        // The highlighted columns are the first letters of the choices: "Show files with:" and two
        // blanks put D at 18, and "Duplicate names" with two blanks puts U at 35.
        for (int column : {18, 35}) EXPECT_EQ(t.AttrAt(kRow1, column), gColours.hotColour);
        for (int column : {35, 52, 66}) EXPECT_EQ(t.AttrAt(kRow2, column), gColours.hotColour);
        EXPECT_EQ(t.AttrAt(kRow3, 25), gColours.hotColour);
        t.PushKeyCodes({'s', 'u'});  // matching paths -> all; then Unique names
    });
    EXPECT_EQ(FilterDuplicates(), kKeyHome);
    // The callback expects the Global view's scope text, so it must be gone before the prompt
    // opens over a Branch list.
    vt->SetOnEmpty(nullptr);
    // One file left proves the third S took effect: under matching paths all three files would be
    // unique, as there is no second drive.
    EXPECT_EQ(Listed(), (std::vector<std::string>{"C:\\Y\\B.TXT 2"}));

    // Outside the Global view S does nothing; a filter that leaves nothing gives Esc, and so
    // does Esc itself, the list untouched.
    ListFiles(dirs, ViewMode::kBranch);
    vt->PushKeyCodes({'s', kKeyEsc});
    EXPECT_EQ(FilterDuplicates(), kKeyEsc);
    // "global Scope (" is 14 characters from column 18, so the scope text starts at 32. The blanks
    // show that nothing of the longer "matching paths)" remains.
    EXPECT_EQ(vt->Text(kRow3, 32, 15), "n/a)           ");
    EXPECT_EQ(CurrentFileList().entries.size(), 3u);
    vt->PushKeyCodes({'n'});  // A.TXT's newest is kept
    EXPECT_EQ(FilterDuplicates(), kKeyHome);
    vt->PushKeyCodes({'i'});
    // The list is not rebuilt after the newest filter, so this one sees a single A.TXT, which has
    // no namesake left. The list ends up empty although the result is the same Esc as for a
    // cancelled prompt.
    EXPECT_EQ(FilterDuplicates(), kKeyEsc);
    EXPECT_TRUE(CurrentFileList().entries.empty());
}

}  // namespace
