// The copy and move commands on temporary drives: their prompts on the command rows, every
// replace mode and answer, the override question, kept paths, and the files on disk, the tree
// and the counters afterwards.

#include <sys/stat.h>

#include <string>
#include <vector>

#include "manager/fileops/copy_commands.h"
#include "manager/fileops/fileops_fixture.h"
#include "manager/fileops/replace_prompts.h"

namespace {

// Runs the copy, move and branch commands end to end on temporary drives with scripted keys. A
// test builds host files, logs the drives so that records exist, opens a list, and queues answers
// before it calls the command, because the command blocks on its prompts. Answers known beforehand
// go in through AnswerPrompts, while WhenIdle callbacks read a question off the screen and then
// answer it. Afterwards the disk, the records with their tag and pending bits, and the counters
// are compared. Loops over cases reset the model and rebuild the files, since a round changes
// both.
constexpr int kRow1 = 22, kRow3 = 24;
// The three times lie years apart, so a comparison of newer and older cannot turn on time stamp
// rounding or on the moment the test runs.
constexpr int64_t k1999 = 915192000;  // 1999-01-01 12:00 UTC
constexpr int64_t k2001 = 978350400;
constexpr int64_t k2010 = 1262347200;

// Shared helpers for the command tests. They queue input or wrap a call, and leave logging,
// opening the list and tagging to the test, which must do these first.
class CopyCommandTest : public FileOpsTest {
  protected:
    // Template and destination typed, then `more` keys.
    void AnswerPrompts(std::string_view nameTemplate, std::string_view dest,
                       std::initializer_list<int> more = {}) {
        Type(nameTemplate);
        Keys({kKeyEnter, kKeyCtrlBackspace});  // the last destination is offered: cleared
        Type(dest);
        Keys({kKeyEnter});
        // What these keys answer depends on the destination and the command: 'y' agrees to make a
        // missing directory, but for a tagged copy into an existing one it picks the replace mode.
        for (int k : more) Keys({k});
    }
    // The command reports through `resorted` whether it changed the order of the list. These tests
    // have no use for that, so it is dropped and the key code alone is returned, 0 in all the runs
    // here.
    KeyCode CopyAllTagged(bool keepPaths = false) {
        bool resorted = false;
        return CopyTagged(keepPaths, resorted, r, c);
    }
    KeyCode MoveAllTagged(bool keepPaths = false) {
        bool resorted = false;
        return MoveTagged(keepPaths, resorted, r, c);
    }
    // Asks the file system and not the record, so a test can tell what really reached the disk. A
    // failed query is reported with its path, and the test goes on with a default status.
    FileStatus Status(std::string_view path) {
        FileStatus status;
        EXPECT_EQ(QueryPathInfo(path, status), kNoError) << path;
        return status;
    }
};

TEST_F(CopyCommandTest, CopyOneUnderATemplateIntoADirectoryItMakes) {
    drives.MakeFile('C', "A.TXT", "hello");
    drives.MakeFile('C', "B.TXT", "b");
    SetMtime('C', "A.TXT", k1999);
    // With the common umask a new file gets 0644, so finding 0640 on the copy shows that the mode
    // was carried over and not just created that way.
    chmod(drives.Host('C', "A.TXT").c_str(), 0640);
    ASSERT_EQ(SetPathAttributes("C:\\A.TXT", kAttrHidden | kAttrArchive), kNoError);
    DiskInfo* disk = Log('C');
    OpenList(disk->root);
    WhenIdle([&] {
        EXPECT_EQ(Row(kRow1).substr(0, 19), "COPY file: A.TXT as");
        EXPECT_EQ(Row(kRow3).substr(0, 39), "Enter file spec or press enter Tab dupe");
        AnswerPrompts("*.BAK", "C:\\NEW", {'y'});
    });
    EXPECT_EQ(CopyOne(IndexOf("A.TXT")), 1);
    EXPECT_EQ(drives.ReadFile('C', "NEW/A.BAK"), "hello");
    EXPECT_EQ(drives.ReadFile('C', "A.TXT"), "hello");
    // Date, permissions and the stored attributes travel with the copy.
    const FileStatus copy = Status("C:\\NEW\\A.BAK");
    EXPECT_EQ(copy.mtimeSeconds, k1999);
    // The mask leaves the archive bit out of the comparison. Expecting exactly kAttrHidden also
    // proves that the read-only bit is off.
    EXPECT_EQ(copy.attributes & (kAttrHidden | kAttrReadOnly), kAttrHidden);
    struct stat st;
    ASSERT_EQ(stat(drives.Host('C', "NEW/A.BAK").c_str(), &st), 0);
    // st_mode also holds the file type, so it is cut down to the permission bits before comparing.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // The new directory is in the tree, to be read with its file.
    SubdirInfo* made = Node("C:\\NEW");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->stale && disk->dirty);
    // The list is closed and the dirty disk read again here. The record of A.BAK is looked up
    // after this, because until then the new node is merely marked stale.
    CloseListsAndRefresh();
    EXPECT_NE(Record(made, "A.BAK"), nullptr);

    // An empty template keeps the name; the destination offered is the last one.
    OpenList(disk->root);
    // The first Enter takes the empty template and the second takes C:\NEW, which the first copy
    // left as the last destination. The directory exists by now and holds no B.TXT, so no further
    // question needs a key.
    WhenIdle([&] { Keys({kKeyEnter, kKeyEnter}); });
    EXPECT_EQ(CopyOne(IndexOf("B.TXT")), 1);
    EXPECT_EQ(drives.ReadFile('C', "NEW/B.TXT"), "b");
    // Esc in the destination prompt: nothing happens.
    WhenIdle([&] { Keys({kKeyEnter, kKeyEsc}); });
    // Leaving a prompt gives 0. A copy that got past the prompts gives 1 even if the replacement
    // is declined or the copy refused, as the next two tests show.
    EXPECT_EQ(CopyOne(IndexOf("B.TXT")), 0);
    ExpectCountersAgree(disk);
}

TEST_F(CopyCommandTest, CopyOneAsksBeforeReplacing) {
    // Enter gives the same result as 'n', so keeping the target is the default answer.
    struct Case {
        int answer;
        const char* after;
    } cases[] = {{'y', "new"}, {'n', "old"}, {kKeyEnter, "old"}, {kKeyEsc, "old"}};
    // Both files are written again in every round, because the 'y' round leaves "new" in the
    // target.
    for (const Case& k : cases) {
        drives.MakeFile('C', "X.TXT", "new");
        drives.MakeFile('C', "DST/X.TXT", "old");
        ResetModel();
        DiskInfo* disk = Log('C');
        OpenList(disk->root);
        AnswerPrompts("", "C:\\DST");
        std::string question;
        WhenIdle([&] {
            // The row is saved before the key is sent, as the command may redraw it. The text is
            // checked after the command has returned.
            question = Row(kRow3);
            Keys({k.answer});
        });
        EXPECT_EQ(CopyOne(IndexOf("X.TXT")), 1);
        EXPECT_EQ(drives.ReadFile('C', "DST/X.TXT"), k.after) << k.answer;
        EXPECT_EQ(question.substr(0, 21), "File exists, replace?");
        EXPECT_EQ(question.substr(55, 24), "Jux  Yes  No  Esc cancel");  // no box characters
    }
}

TEST_F(CopyCommandTest, CopyOntoItselfIsRefused) {
    drives.MakeFile('C', "X.TXT", "same");
    DiskInfo* disk = Log('C');
    OpenList(disk->root);
    AnswerPrompts("", "C:\\");
    std::string message, hint;
    WhenIdle([&] {
        message = Row(kRow3);
        hint = vt->Text(kRow3, 73, 6);
        // A plain letter dismisses the message here, although the hint on the row shows the Enter
        // key.
        Keys({'x'});
    });
    EXPECT_EQ(CopyOne(0), 1);
    EXPECT_EQ(message.substr(0, 35), "Error: Cannot copy file into itself");
    EXPECT_EQ(hint, "\u25C4\u2500\u2518 ok");
    EXPECT_EQ(drives.ReadFile('C', "X.TXT"), "same");
}

// Sources X (newer than its target), Y (older than its target) and Z (no target), tagged,
// copied into D:\DST.
class ReplaceModeTest : public CopyCommandTest {
  protected:
    void MakeFiles() {
        std::filesystem::remove_all(drives.Host('D', "DST"));
        for (const char* name : {"X.TXT", "Y.TXT", "Z.TXT"}) drives.MakeFile('C', name, "source");
        drives.MakeFile('D', "DST/X.TXT", "target");
        drives.MakeFile('D', "DST/Y.TXT", "target");
        SetMtime('C', "X.TXT", k2010);
        SetMtime('D', "DST/X.TXT", k1999);
        SetMtime('C', "Y.TXT", k1999);
        SetMtime('D', "DST/Y.TXT", k2001);
    }
    // Sums up the target directory as one letter per file, in the order X, Y, Z: S for replaced or
    // copied, T for the old target kept, '-' for neither text, as with a missing file. "STS" thus
    // means X replaced, Y kept and Z copied.
    std::string Contents() {
        std::string out;
        for (const char* name : {"X.TXT", "Y.TXT", "Z.TXT"}) {
            const std::string text = drives.ReadFile('D', std::string("DST/") + name);
            out += text == "source" ? 'S' : text == "target" ? 'T' : '-';
        }
        return out;
    }
};

TEST_F(ReplaceModeTest, EveryModeAndReplaceAnswer) {
    // Example: {'n', 'a'} chooses to be asked, X asks and gets All, Y is then replaced without
    // asking, and Z has no target. That gives "SSS" after one question. With {Enter, 'y', 'n'}
    // both X and Y ask, which gives "STS" after two.
    struct Case {
        std::vector<int> keys;  // the mode, then the answers to the replace questions
        const char* contents;
        int questions;
    } cases[] = {
        {{'y'}, "SSS", 0},      {{'e'}, "TTS", 0},
        {{'o'}, "STS", 0},      {{kKeyEnter, 'y', 'n'}, "STS", 2},
        {{'n', 'a'}, "SSS", 1},  // All: this and every following target
        {{'n', 'e'}, "TTS", 1},  // nEver: this and every following one kept
        {{'n', 'o'}, "STS", 1},  // Older: this one (older) and then mode O
    };
    for (const Case& k : cases) {
        MakeFiles();
        ResetModel();
        DiskInfo* disk = Log('C');
        // D is logged as well, so that D:\DST has a node whose stale mark can be checked after the
        // copy.
        Log('D');
        OpenList(disk->root);
        Tag({"X.TXT", "Y.TXT", "Z.TXT"});
        AnswerPrompts("", "D:\\DST");
        std::string modeQuestion;
        int questions = 0;
        // Registered first, so it meets the mode question. The callbacks added below serve the
        // replace questions that follow, in the order of the keys.
        WhenIdle([&] {
            modeQuestion = Row(kRow3);
            Keys({k.keys[0]});
        });
        for (size_t i = 1; i < k.keys.size(); ++i) {
            // `i` is captured by value because the callback runs inside CopyAllTagged, when this
            // loop is long over. `k` and `questions` outlive that call and can be held by
            // reference.
            WhenIdle([&, i] {
                // rfind with position 0 tests for a prefix, and the comparison adds 1 or 0. The
                // count therefore shows that the expected question was on the row, not just that a
                // key was wanted.
                questions += Row(kRow3).rfind("File exists, replace?", 0) == 0;
                EXPECT_EQ(Row(kRow3).substr(41, 38), "Yes  No  All  nEver  Older  Esc cancel");
                Keys({k.keys[i]});
            });
        }
        EXPECT_EQ(CopyAllTagged(), 0);
        EXPECT_EQ(Contents(), k.contents) << static_cast<char>(k.keys[0]);
        EXPECT_EQ(questions, k.questions);
        EXPECT_EQ(modeQuestion.substr(0, 37), "Automatically replace existing files?");
        // Copied or skipped by the mode: every entry processed, still tagged.
        for (const FileEntry* e : Pane().fileList.entries) {
            EXPECT_TRUE(e->IsTagged(0));
            // The second tag bit marks an entry as still pending. It must be gone for skipped
            // files too, since a file passed over by the mode counts as dealt with.
            EXPECT_FALSE(e->flags[0] & kSecondTagBit) << EntryName(*e);
        }
        // The error mode for batches is global state, so it has to be off again once the command
        // returns.
        EXPECT_FALSE(gErrors.fileMode);
        EXPECT_TRUE(Node("D:\\DST")->stale);
        ExpectCountersAgree(disk);
    }
}

TEST_F(ReplaceModeTest, ADestinationJustMadeAsksNoMode) {
    MakeFiles();
    DiskInfo* disk = Log('C');
    OpenList(disk->root);
    Tag({"X.TXT", "Z.TXT"});
    // The 'y' agrees to make D:\FRESH. No callback stands ready for a mode question, as a
    // directory made just now has nothing to replace.
    AnswerPrompts("*.BAK", "D:\\FRESH", {'y'});
    EXPECT_EQ(CopyAllTagged(), 0);
    EXPECT_EQ(drives.ReadFile('D', "FRESH/X.BAK"), "source");
    EXPECT_EQ(drives.ReadFile('D', "FRESH/Z.BAK"), "source");
    EXPECT_FALSE(drives.Exists('D', "FRESH/Y.BAK"));
}

TEST_F(ReplaceModeTest, EscStopsBetweenFiles) {
    MakeFiles();
    DiskInfo* disk = Log('C');
    OpenList(disk->root);
    Tag({"X.TXT", "Y.TXT", "Z.TXT"});
    AnswerPrompts("", "D:\\DST", {'n'});
    WhenIdle([&] {
        // Y to X's question, and Esc typed while X is copied.
        vt->PushKeyCode('y');
        // The Esc goes in as type-ahead, apart from the 'y', so that the replace question does not
        // take it and the command finds it between two files.
        vt->PushTypeAhead({kKeyEsc});
    });
    EXPECT_EQ(CopyAllTagged(), 0);
    // X was replaced, Y still has its old target, and Z was not reached, so it is missing from
    // D:\DST.
    EXPECT_EQ(Contents(), "ST-");
    const auto& entries = Pane().fileList.entries;
    EXPECT_FALSE(entries[IndexOf("X.TXT")]->flags[0] & kSecondTagBit);
    // Files the command did not get to keep their pending bit, which tells them apart from X,
    // although all three are still tagged.
    EXPECT_TRUE(entries[IndexOf("Y.TXT")]->flags[0] & kSecondTagBit);
    EXPECT_TRUE(entries[IndexOf("Z.TXT")]->flags[0] & kSecondTagBit);
}

TEST_F(CopyCommandTest, ReadOnlyTargetAsksTheOverrideQuestion) {
    // Enter alone skips the file, and F2 before it changes the choice so that the file is
    // overwritten. Esc also leaves the target alone but stops the command, so unlike a skip the
    // entry stays pending.
    struct Case {
        std::vector<int> keys;
        const char* after;
        bool pending;
    } cases[] = {
        {{'o'}, "new", false},
        {{kKeyEnter}, "old", false},  // skipped: processed
        {{kKeyF2, kKeyEnter}, "new", false},
        {{kKeyEsc}, "old", true},
    };
    for (const Case& k : cases) {
        drives.MakeFile('C', "R.TXT", "new");
        drives.MakeFile('D', "R.TXT", "old");
        MakeReadOnly('D', "R.TXT");
        ResetModel();
        DiskInfo* disk = Log('C');
        OpenList(disk->root);
        Tag({"R.TXT"});
        // The 'y' selects replacing every target, yet a read-only target still raises its own
        // question.
        AnswerPrompts("", "D:\\", {'y'});
        std::string error, choice;
        WhenIdle([&] {
            error = vt->Text(kRow3, 0, 24);
            choice = vt->Text(kRow3, 48, 9);
            for (int key : k.keys) Keys({key});
        });
        EXPECT_EQ(CopyAllTagged(), 0);
        EXPECT_EQ(drives.ReadFile('D', "R.TXT"), k.after) << k.keys[0];
        EXPECT_EQ(error, "Error: File is read-only");
        EXPECT_EQ(choice, "Overwrite");
        // The masked flag is an integer whose set bit need not equal 1, so it is turned into a
        // bool before it is compared with `pending`.
        EXPECT_EQ(static_cast<bool>(Pane().fileList.entries[0]->flags[0] & kSecondTagBit),
                  k.pending);
        // A skipped target keeps its read-only bit.
        if (std::string(k.after) == "old") {
            EXPECT_TRUE(Status("D:\\R.TXT").attributes & kAttrReadOnly);
        }
        // The target is made writable again, or the next round could not write "old" into it when
        // a skipped or cancelled copy has left it read-only.
        chmod(drives.Host('D', "R.TXT").c_str(), 0644);
    }
}

TEST_F(CopyCommandTest, ReplacingEveryTargetStillAsksForAHiddenOne) {
    drives.MakeFile('C', "H.TXT", "new");
    drives.MakeFile('C', "N.TXT", "new");
    drives.MakeFile('D', "H.TXT", "old");
    drives.MakeFile('D', "N.TXT", "old");
    ASSERT_EQ(SetPathAttributes("D:\\H.TXT", kAttrHidden | kAttrArchive), kNoError);
    DiskInfo* disk = Log('C');
    OpenList(disk->root);
    Tag({"H.TXT", "N.TXT"});
    AnswerPrompts("", "D:\\", {'y'});
    std::string error;
    // A single callback is registered: H.TXT asks once, and N.TXT, an ordinary file, must be
    // replaced by the mode without a question.
    WhenIdle([&] {
        error = vt->Text(kRow3, 0, 28);
        Keys({kKeyF2, kKeyF2, kKeyEnter});  // +SH covers it: the file is tried again
    });
    EXPECT_EQ(CopyAllTagged(), 0);
    EXPECT_EQ(error, "Error: File is system/hidden");
    EXPECT_EQ(drives.ReadFile('D', "H.TXT"), "new");
    EXPECT_EQ(drives.ReadFile('D', "N.TXT"), "new");
}

TEST_F(CopyCommandTest, MoveOneLeavesTheListWithTheCountersInStep) {
    drives.MakeFile('C', "A.TXT", "12345");
    drives.MakeFile('C', "B.TXT", "1");
    drives.MakeDir('C', "SUB");
    DiskInfo* disk = Log('C');
    OpenList(disk->root);
    Tag({"A.TXT"});
    ASSERT_EQ(disk->tag[0].count, 1u);
    WhenIdle([&] {
        EXPECT_EQ(Row(kRow1).substr(0, 19), "MOVE file: A.TXT as");
        // The destination has no drive or leading backslash, so it is taken relative to the listed
        // directory and becomes C:\SUB.
        AnswerPrompts("", "SUB");
    });
    EXPECT_TRUE(MoveOne(IndexOf("A.TXT")));
    EXPECT_FALSE(drives.Exists('C', "A.TXT"));
    EXPECT_EQ(drives.ReadFile('C', "SUB/A.TXT"), "12345");
    EXPECT_EQ(CurrentFileCount(), 1u);
    EXPECT_EQ(disk->root->FileCount(), 1u);
    // The moved file was the one tagged, so the tag totals of both the disk and the list must fall
    // from 1 to 0 along with the file count.
    EXPECT_EQ(disk->tag[0].count, 0u);
    EXPECT_EQ(Pane().fileList.tag[0].count, 0u);
    EXPECT_TRUE(disk->root->stale);
    // A single move reads the destination at once, the tag kept.
    SubdirInfo* sub = Node("C:\\SUB");
    ASSERT_NE(Record(sub, "A.TXT"), nullptr);
    EXPECT_FALSE(sub->stale);
    // The counters are checked before and after the refresh. Reading the directories again could
    // hide a total that the move itself had left wrong.
    ExpectCountersAgree(disk);
    CloseListsAndRefresh();
    ExpectCountersAgree(disk);
}

TEST_F(CopyCommandTest, MoveAcrossDrivesKeepsTheAttributes) {
    drives.MakeFile('C', "H.TXT", "hidden");
    drives.MakeFile('C', "N.TXT", "normal");
    ASSERT_EQ(SetPathAttributes("C:\\H.TXT", kAttrHidden | kAttrArchive), kNoError);
    DiskInfo* disk = Log('C');
    DiskInfo* other = Log('D');
    OpenList(disk->root);
    Tag({"H.TXT", "N.TXT"});
    AnswerPrompts("", "D:\\", {'y'});
    std::string question, choice;
    WhenIdle([&] {
        question = vt->Text(kRow3, 0, 28);
        choice = vt->Text(kRow3, 49, 8);
        Keys({'o'});
    });
    EXPECT_EQ(MoveAllTagged(), 0);
    EXPECT_EQ(question, "Error: File is system/hidden");
    EXPECT_EQ(choice, "Override");
    EXPECT_EQ(drives.ReadFile('D', "H.TXT"), "hidden");
    EXPECT_EQ(drives.ReadFile('D', "N.TXT"), "normal");
    EXPECT_FALSE(drives.Exists('C', "H.TXT"));
    EXPECT_FALSE(drives.Exists('C', "N.TXT"));
    EXPECT_TRUE(Status("D:\\H.TXT").attributes & kAttrHidden);
    EXPECT_TRUE(Pane().fileList.entries.empty());
    EXPECT_EQ(disk->root->FileCount(), 0u);
    // Unlike a single move, the tagged move leaves the destination marked for reading. The record
    // of H.TXT is therefore looked up after the refresh.
    EXPECT_TRUE(other->root->stale && other->dirty);
    ExpectCountersAgree(disk);
    CloseListsAndRefresh();
    EXPECT_NE(Record(other->root, "H.TXT"), nullptr);
    ExpectCountersAgree(other);
}

TEST_F(CopyCommandTest, ReplacingAFileTaggedInTheOtherPaneUntagsIt) {
    drives.MakeFile('C', "A/X.TXT", "new");
    drives.MakeFile('C', "B/X.TXT", "old");
    DiskInfo* disk = Log('C');
    SubdirInfo* b = Node("C:\\B");
    FileEntry* target = Record(b, "X.TXT");
    ASSERT_NE(target, nullptr);
    // Tags are kept per pane. Index 1 is the other pane, so the file is tagged there while the
    // copy runs from the list of pane 0.
    SetRecordTag(*target, 1, true, nullptr);
    gPanes.split = true;
    gPanes.pane[1].path = "C:\\B";
    OpenList(Node("C:\\A"));
    Keys({kKeyEnter, kKeyEnter, 'y'});  // the template, the other pane's path, replace
    EXPECT_EQ(CopyOne(0), 1);
    EXPECT_EQ(drives.ReadFile('C', "B/X.TXT"), "new");
    // `target` points to the record found before the copy, so the test relies on that record
    // staying in place when its file is replaced.
    EXPECT_FALSE(target->IsTagged(1));
    EXPECT_EQ(b->Tag(1).count, 0u);
    EXPECT_EQ(disk->tag[1].count, 0u);
    // gPanes is global, and a split left on would change the destination offered in later tests.
    gPanes.split = false;
}

TEST_F(CopyCommandTest, AltCopyKeepsFullOrPartialPathsOfABranch) {
    // Full paths repeat everything below the drive, so TOP appears under BK. Partial paths start
    // at the branch being listed, so C:\TOP\SUB\B.TXT becomes D:\BK\SUB\B.TXT.
    struct Case {
        bool partial;
        const char* a;
        const char* b;
    } cases[] = {
        {false, "BK/TOP/A.TXT", "BK/TOP/SUB/B.TXT"},
        {true, "BK/A.TXT", "BK/SUB/B.TXT"},
    };
    for (const Case& k : cases) {
        // Without BK the 'y' below means making the directory. Left over from the first round, it
        // would bring up the replace mode question instead.
        std::filesystem::remove_all(drives.Host('D', "BK"));
        drives.MakeFile('C', "TOP/A.TXT", "a");
        drives.MakeFile('C', "TOP/SUB/B.TXT", "b");
        ResetModel();
        Log('C');
        DiskInfo* other = Log('D');
        OpenList(Node("C:\\TOP"), ViewMode::kBranch);
        Tag({"A.TXT", "B.TXT"});
        AnswerPrompts("", "D:\\BK", {'y'});
        WhenIdle([&] {
            EXPECT_EQ(Row(kRow3).substr(3, 30), "Source: Paths are (full paths)");
            if (k.partial) Keys({'p'});
            Keys({kKeyEnter});
        });
        EXPECT_EQ(CopyAllTagged(true), 0);
        EXPECT_EQ(drives.ReadFile('D', k.a), "a") << k.partial;
        EXPECT_EQ(drives.ReadFile('D', k.b), "b") << k.partial;
        // Turns the host path into the path of the tree node: "BK/TOP/SUB/B.TXT" loses its file
        // name and becomes "D:\BK\TOP\SUB".
        std::string sub = k.b;
        sub = "D:\\" + sub.substr(0, sub.rfind('/'));
        for (char& ch : sub)
            if (ch == '/') ch = '\\';
        EXPECT_NE(Node(sub), nullptr) << sub;
        EXPECT_TRUE(other->dirty);
        EXPECT_FALSE(gSort.sortPath);
    }
}

TEST_F(CopyCommandTest, DuplicateBranchCopiesTheTreeAndRefusesItself) {
    drives.MakeFile('C', "S/f1.txt", "one");
    drives.MakeFile('C', "S/K/f2.txt", "two");
    drives.MakeFile('C', "S/IN/old.txt", "x");
    drives.MakeFile('D', "DUP/S/f1.txt", "newer");
    SetMtime('C', "S/f1.txt", k1999);
    SetMtime('D', "DUP/S/f1.txt", k2001);
    DiskInfo* disk = Log('C');
    Log('D');
    DrawMainFrame(false, true);
    // The command works on the current tree line, so the node is chosen first, the lines are
    // built, and the position is then matched to it. The assertion makes sure that `pos` really
    // stands on C:\S.
    gTree.psiCurrent = Node("C:\\S");
    BuildTreeLines();
    TreePosition pos;
    ResyncTreePosition(pos);
    ASSERT_EQ(FindPathFromPos(pos.line(), kLookupPlain, 0), gTree.psiCurrent);

    // Into its own branch: refused before anything is copied.
    std::string refusal;
    // This command asks for no name template before the destination, so AnswerPrompts does not fit
    // and the keys are queued by hand.
    Keys({kKeyCtrlBackspace});
    Type("C:\\S\\IN");
    Keys({kKeyEnter, kKeyEnter});
    WhenIdle([&] {
        refusal = Row(kRow3);
        Keys({kKeyEnter});
    });
    EXPECT_EQ(DuplicateBranch(pos), 0);
    EXPECT_EQ(refusal.substr(0, 35), "Error: Cannot copy file into itself");
    // Both layouts are checked: the branch set down as a directory inside IN, and its files put
    // straight into IN.
    EXPECT_FALSE(drives.Exists('C', "S/IN/S"));
    EXPECT_FALSE(drives.Exists('C', "S/IN/f1.txt"));

    Keys({kKeyCtrlBackspace});
    Type("D:\\DUP");
    Keys({kKeyEnter, kKeyEnter});
    EXPECT_EQ(DuplicateBranch(pos), 1);
    // The source is from 1999 and the target from 2001, so the target stays, while the files
    // without a target are copied.
    EXPECT_EQ(drives.ReadFile('D', "DUP/S/f1.txt"), "newer");  // only older targets replaced
    EXPECT_EQ(drives.ReadFile('D', "DUP/S/K/f2.txt"), "two");
    EXPECT_EQ(drives.ReadFile('D', "DUP/S/IN/old.txt"), "x");
    EXPECT_EQ(gTree.psiCurrent, Node("C:\\S"));
    // The copied directories are in the tree without a refresh, and the line above shows that the
    // current directory is still the source branch.
    EXPECT_NE(Node("D:\\DUP\\S\\K"), nullptr);
    ExpectCountersAgree(disk);
}

// Names holding "\\" are listed with U+29F5 and copied under their own names, also out of a
// directory whose name holds one.
TEST_F(CopyCommandTest, NamesHoldingABackslashAreCopiedUnderTheirOwnNames) {
    // On the host a backslash is an ordinary character in a name and '/' separates directories. In
    // the manager's paths the backslash is the separator, so such a name needs another character
    // to stand for it.
    drives.MakeFile('C', "a\\b.txt", "back");
    drives.MakeFile('C', "plain.txt", "p");
    drives.MakeFile('C', "dir\\name/in\\side.txt", "inside");
    drives.MakeDir('D', "OUT");
    DiskInfo* disk = Log('C');
    DiskInfo* other = Log('D');
    OpenList(disk->root);
    ASSERT_GE(IndexOf("a\u29F5b.txt"), 0);
    // Tagging and lookup use the listed name with U+29F5, while the host files below are checked
    // under the real name with the backslash.
    Tag({"a\u29F5b.txt", "plain.txt"});
    EXPECT_EQ(disk->tag[0].count, 2u);
    AnswerPrompts("", "D:\\OUT", {'n'});  // replace mode: no
    EXPECT_EQ(CopyAllTagged(), 0);
    EXPECT_EQ(drives.ReadFile('D', "OUT/a\\b.txt"), "back");
    EXPECT_EQ(drives.ReadFile('D', "OUT/plain.txt"), "p");

    // Here the directory and the file both hold the character, so both parts of the source path
    // must be turned back to reach the file on the host.
    OpenList(Node("C:\\dir\u29F5name"));
    AnswerPrompts("", "D:\\OUT");
    EXPECT_EQ(CopyOne(IndexOf("in\u29F5side.txt")), 1);
    EXPECT_EQ(drives.ReadFile('D', "OUT/in\\side.txt"), "inside");

    RefreshDirtyDisks();
    SubdirInfo* target = Node("D:\\OUT");
    ASSERT_NE(target, nullptr);
    EXPECT_NE(Record(target, "a\u29F5b.txt"), nullptr);
    EXPECT_NE(Record(target, "in\u29F5side.txt"), nullptr);
    // Two files came from the tagged copy and one from the single copy. A different count would
    // mean a name was recorded twice or lost.
    EXPECT_EQ(target->FileCount(), 3u);
    ExpectCountersAgree(disk);
    ExpectCountersAgree(other);
}

}  // namespace
