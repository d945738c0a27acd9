// The prompts the file commands share: fitting paths, the progress bar, the destination
// prompt with its normalisation, "Make new path?" and F2 pointing, and the replace, override,
// replace-mode and source-path questions.

#include <string>
#include <vector>

#include "manager/fileops/dest_path.h"
#include "manager/fileops/fileops_fixture.h"
#include "manager/fileops/path_fit.h"
#include "manager/fileops/progress_bar.h"
#include "manager/fileops/replace_prompts.h"
#include "platform/text_cells.h"

namespace {

// Queues keystrokes for prompts that block until answered, then compares the returned answer, the
// output arguments, the virtual screen and the simulated drives with fixed expectations. Keys and
// Type fill the input before the call; a WhenIdle callback runs inside the prompt once that input
// is used up, so it can look at the open question and supply the next keys. Several callbacks
// queued in a row therefore read as successive steps of one dialogue. The prompts also read and
// write globals such as gFileOps, gErrors, gPanes and gTree, so the order of settings and calls
// within a test matters. The three rows are the bar lines of a 25-line screen, counted from 0.
constexpr int kRow1 = 22, kRow2 = 23, kRow3 = 24;

// Fills a text with blanks so that a comparison also proves the rest of the field is empty. It
// counts bytes and would cut a longer text, so it suits ASCII texts no longer than the width.
std::string Padded(std::string text, size_t width) {
    text.resize(width, ' ');
    return text;
}

// A shortened path keeps 18 columns of head, three dots, and as much tail as the width leaves: 40
// gives 18 + 3 + 19, 30 gives 18 + 3 + 9, and 25 gives 18 + 3 + 4. A path that fits is padded to
// the width instead, so callers can overwrite a field without clearing it.
TEST(PathFit, ShortenPathKeepsHeadAndTailAtTheWidth) {
    const std::string hundred = "C:\\" + std::string(97, 'a');
    // The nine columns of tail left at width 30 are exactly "\tail.txt", so the cut falls right
    // before the last separator.
    const std::string longPath = "C:\\0123456789ABCDEFGHIJ\\" + std::string(60, 'x') + "\\tail.txt";
    struct Case {
        std::string path;
        int width;
        std::string expected;
    } cases[] = {
        {hundred, 40, hundred.substr(0, 18) + "..." + hundred.substr(100 - 19)},
        {longPath, 30, longPath.substr(0, 18) + "..." + longPath.substr(longPath.size() - 9)},
        {"C:\\WORK   ", 10, "C:\\WORK   "},
        {"C:\\", 5, "C:\\  "},
        // Columns, not bytes: each "ü" is one cell, each CJK character two; one that would
        // straddle the head's end is a blank.
        {"C:\\" + std::string(30, 'a') + "\xC3\xBC\xC3\xBC", 25,
         "C:\\" + std::string(15, 'a') + "..." + "aa\xC3\xBC\xC3\xBC"},
        {"C:\\日本語の長いディレクトリ名\\ファイル", 25, "C:\\日本語の長いデ ...イル"},
        {"C:\\日本", 8, "C:\\日本 "},
    };
    // The width is checked apart from the text because a byte count would be wrong for the UTF-8
    // cases.
    for (const Case& c : cases) {
        EXPECT_EQ(ShortenPath(c.path, c.width), c.expected) << c.path;
        EXPECT_EQ(TextWidth(ShortenPath(c.path, c.width)), c.width);
    }
    // The editor field's form counts characters.
    EXPECT_EQ(ShortenPathToChars("C:\\日本", 6), "C:\\日本 ");
    // The mark takes the last of the 8 columns, leaving 7 for the name. In the last case three
    // wide characters fill 6 columns, the fourth would need columns 7 and 8, and a blank takes its
    // place. A name that fits comes back without padding, unlike a path.
    EXPECT_EQ(CutName("LONGNAME.TXT", 8), "LONGNAM\u25BA");
    EXPECT_EQ(CutName("A.TXT", 8), "A.TXT");
    EXPECT_EQ(CutName("日本語.txt", 8), "日本語.\u25BA");
    EXPECT_EQ(CutName("日本語のtxt", 8), "日本語 \u25BA");
}

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class PromptTest : public FileOpsTest {};

// The bar keeps its total and the amount done between calls, so kStart has to come before the
// other kinds. Advances add up, and the return value is the percentage after the call.
TEST_F(PromptTest, ProgressBarPercentagesAndCells) {
    // A total of 0 is stored as 1, which keeps the percentage defined for empty files; advancing
    // by 1 then gives 100.
    EXPECT_EQ(ProgressBar(ProgressKind::kStart, 0), 0);
    EXPECT_EQ(gFileOps.progress.total, 1u);
    EXPECT_EQ(ProgressBar(ProgressKind::kAdvance, 1), 100);

    // Squares stand for work still to do and lines for work done, so a fresh bar begins with
    // squares.
    ProgressBar(ProgressKind::kStart, 5000);
    EXPECT_EQ(vt->Text(kRow3, 0, 3), "\u25A0\u25A0\u25A0");
    EXPECT_EQ(vt->Text(kRow3, 34, 3), " 0%");
    EXPECT_EQ(ProgressBar(ProgressKind::kAdvance, 2500), 50);
    // At 2500 of 5000 the first sixteen cells have turned into lines, and the square in column 16
    // pins the boundary.
    for (int col = 0; col < 16; ++col) EXPECT_EQ(vt->CharAt(kRow3, col), U'\u2500') << col;
    EXPECT_EQ(vt->CharAt(kRow3, 16), U'\u25A0');
    EXPECT_EQ(vt->Text(kRow3, 34, 3), "50%");
    // Taking back subtracts what was counted before: 2500 - 2500 leaves 0%.
    EXPECT_EQ(ProgressBar(ProgressKind::kTakeBack, 2500), 0);

    // 64-bit totals: 1 GiB of 100 GiB is 1%, the whole of it 100%, never more.
    const uint64_t gib = uint64_t{1} << 30;
    // The total alone exceeds 32 bits. The advances reach 1, 100 and then 101 GiB of 100, and the
    // last is held at 100%.
    ProgressBar(ProgressKind::kStart, 100 * gib);
    EXPECT_EQ(ProgressBar(ProgressKind::kAdvance, gib), 1);
    EXPECT_EQ(ProgressBar(ProgressKind::kAdvance, 99 * gib), 100);
    EXPECT_EQ(ProgressBar(ProgressKind::kAdvance, gib), 100);

    // After a message overwrote the row, redraw puts the bar back.
    WriteText(kRow3, 0, "Error: something", 0x1B);
    // Redraw needs no amount because it paints from the stored progress, which still stands at
    // 100%.
    ProgressBar(ProgressKind::kRedraw);
    EXPECT_EQ(vt->Text(kRow3, 34, 4), "100%");
    EXPECT_EQ(vt->CharAt(kRow3, 0), U'\u2500');
}

// The result has an upper-case drive letter, no "." or ".." steps and a closing backslash, while
// directory names keep their typed case. A single letter means a drive, not a directory, so "d"
// gives "D:\". Going up from the root stays there, and "d:x" starts at the root of D because the
// current directory belongs to C.
TEST_F(PromptTest, DestinationTextsBecomeFullDirectoryPaths) {
    struct Case {
        const char* typed;
        const char* current;
        const char* expected;
    } cases[] = {
        {"..\\SAVE", "C:\\WORK\\SRC", "C:\\WORK\\SAVE\\"},
        {"..", "C:\\WORK\\SRC", "C:\\WORK\\"},
        {"..", "C:\\", "C:\\"},
        {".", "C:\\WORK\\SRC", "C:\\WORK\\SRC\\"},
        {"d", "C:\\WORK", "D:\\"},
        {"\\TMP", "C:\\WORK", "C:\\TMP\\"},
        {"SUB", "C:\\WORK\\SRC", "C:\\WORK\\SRC\\SUB\\"},
        {".\\SUB", "C:\\WORK", "C:\\WORK\\SUB\\"},
        {"SUB", "C:\\", "C:\\SUB\\"},
        {"d:x", "C:\\WORK", "D:\\x\\"},
        {"d:\\A\\", "C:\\", "D:\\A\\"},
        {"c:\\A\\..\\B\\.\\C", "C:\\", "C:\\B\\C\\"},
        {"..\\..\\X", "C:\\WORK\\SRC", "C:\\X\\"},
        {"\\\\server\\share", "C:\\WORK", "\\\\server\\share\\"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormaliseDestPath(c.typed, c.current, 'C'), c.expected) << c.typed;
}

// The directories are made before the drive is logged so that the tree knows them, and psiCurrent
// then supplies the base for relative texts such as "..\SAVE".
TEST_F(PromptTest, DestinationPromptChecksAndMakesPaths) {
    drives.MakeDir('C', "WORK/SRC");
    drives.MakeDir('C', "WORK/SAVE");
    drives.MakeFile('C', "WORK/file.txt", "x");
    Log('C');
    gTree.psiCurrent = Node("C:\\WORK\\SRC");
    // Answers are the keys for the second question, if there is one. The buffer receives the full
    // path even when the answer is a refusal, so callers must go by the result and not by the
    // buffer.
    struct Case {
        const char* typed;
        std::vector<int> answers;
        int result;
        const char* buffer;
        const char* question;  // bar row 3 when the answers are given
        // Whether the path exists on C afterwards. It is true for "C:\WORK\file.txt" because the
        // file itself is there, although it cannot serve as a directory.
        bool onDisk;
    } cases[] = {
        {"..\\SAVE", {}, kDestExists, "C:\\WORK\\SAVE\\", "", true},
        {"d", {}, kDestExists, "D:\\", "", true},
        {"NEW\\DEEP",
         {'x', 'y'},
         kDestCreated,
         "C:\\WORK\\SRC\\NEW\\DEEP\\",
         "Directory does not exist.  Make new path?",
         true},
        {"OTHER",
         {'n'},
         kDestCancelled,
         "C:\\WORK\\SRC\\OTHER\\",
         "Directory does not exist.  Make new path?",
         false},
        {"OTHER",
         {kKeyEsc},
         kDestCancelled,
         "C:\\WORK\\SRC\\OTHER\\",
         "Directory does not exist.  Make new path?",
         false},
        {"C:\\WORK\\file.txt",
         {kKeyEnter},
         kDestCancelled,
         "C:\\WORK\\file.txt\\",
         "Error: [123] Invalid Name",
         true},
    };
    for (const Case& c : cases) {
        // The prompt would otherwise offer the previous case's destination as its starting text.
        gFileOps.lastDest.clear();
        Type(c.typed);
        Keys({kKeyEnter});
        std::string question;
        // Cases without answers finish on the Enter queued above, so they get no callback and
        // question stays empty.
        if (!c.answers.empty()) {
            // Capturing by reference works because the callback runs inside AskDestPath, while
            // question and c are still alive.
            WhenIdle([&] {
                question = Row(kRow3);
                for (int key : c.answers) Keys({key});
            });
        }
        std::string buffer;
        EXPECT_EQ(AskDestPath(buffer, kDestCopy), c.result) << c.typed;
        EXPECT_EQ(buffer, c.buffer);
        // The row is wider than the message, so only the message's length is compared.
        EXPECT_EQ(question.substr(0, std::string(c.question).size()), c.question) << c.typed;
        // The normalised path is also written back to the field, which starts at column 11.
        EXPECT_EQ(Row(kRow2).substr(11, std::string(c.buffer).size()), c.buffer);
        // Turn "C:\WORK\SAVE\" into "WORK/SAVE", the form the simulated drive takes: drop the
        // three characters of the root, swap the separators, then remove the last one.
        std::string relative = std::string(c.buffer).substr(3);
        for (char& ch : relative)
            if (ch == '\\') ch = '/';
        // For a bare root such as "D:\" nothing is left, and pop_back on an empty string is
        // undefined.
        if (!relative.empty()) relative.pop_back();
        if (c.buffer[0] == 'C') {
            EXPECT_EQ(drives.Exists('C', relative), c.onDisk) << c.typed;
        }
    }
    // The new levels are in the tree, to be read again.
    SubdirInfo* made = Node("C:\\WORK\\SRC\\NEW\\DEEP");
    // Stop here on a missing node, as the next checks dereference it.
    ASSERT_NE(made, nullptr);
    // Both NEW and DEEP were made by one answer, so the parent must be marked as well as the last
    // level.
    EXPECT_TRUE(made->stale && made->parent->stale);
    EXPECT_TRUE(made->disk->dirty);
    // A declined path must leave no node behind in the tree.
    EXPECT_EQ(Node("C:\\WORK\\SRC\\OTHER"), nullptr);
    // The typed texts went to the destination history, the newest first.
    EXPECT_EQ(NewestHistory(kHistDestPath).value_or(""), "C:\\WORK\\file.txt");
}

// The destination of one call becomes the starting text of the next, so the calls here depend on
// each other. A split window takes precedence over that remembered text.
TEST_F(PromptTest, DestinationPromptOffersTheLastOneOrTheOtherPane) {
    drives.MakeDir('C', "A");
    drives.MakeDir('C', "B");
    Log('C');
    std::string buffer;
    Type("C:\\A");
    Keys({kKeyEnter});
    ASSERT_EQ(AskDestPath(buffer, kDestCopy), kDestExists);
    // The next prompt starts with it; Enter takes it as it is.
    Keys({kKeyEnter});
    WhenIdle([&] { EXPECT_EQ(vt->Text(kRow2, 11, 6), "C:\\A\\ "); });
    ASSERT_EQ(AskDestPath(buffer, kDestCopy), kDestExists);
    EXPECT_EQ(buffer, "C:\\A\\");
    // Split: the other pane's directory instead.
    gPanes.split = true;
    // The pane's path has no closing backslash; the prompt adds it, as it does for typed text.
    gPanes.pane[1].path = "C:\\B";
    Keys({kKeyEnter});
    ASSERT_EQ(AskDestPath(buffer, kDestCopy), kDestExists);
    EXPECT_EQ(buffer, "C:\\B\\");
    gPanes.split = false;
    // Esc and an emptied field cancel.
    Keys({kKeyEsc});
    EXPECT_EQ(AskDestPath(buffer, kDestCopy), kDestCancelled);
    // An emptied field cancels instead of meaning the current directory.
    Keys({kKeyCtrlBackspace, kKeyEnter});
    EXPECT_EQ(AskDestPath(buffer, kDestCopy), kDestCancelled);
}

// Each Tab completes the level being typed and ignores case: "c:\wo" becomes "C:\WORK", then "\so"
// adds "\SOURCES". WINDOWS shares the first letter, so the second one decides.
TEST_F(PromptTest, TabCompletesTheDestinationFromTheTree) {
    drives.MakeDir('C', "WORK/SOURCES");
    drives.MakeDir('C', "WINDOWS");
    Log('C');
    std::string buffer;
    Type("c:\\wo");
    Keys({kKeyTab});
    Type("\\so");
    Keys({kKeyTab});
    WhenIdle([&] {
        // The path takes 15 columns; the 16th being blank shows that completion adds no backslash.
        // The closing one in buffer comes from accepting the path.
        EXPECT_EQ(vt->Text(kRow2, 11, 16), "C:\\WORK\\SOURCES ");
        Keys({kKeyEnter});
    });
    EXPECT_EQ(AskDestPath(buffer, kDestCopy), kDestExists);
    EXPECT_EQ(buffer, "C:\\WORK\\SOURCES\\");
}

// Pointing happens inside the destination prompt, so its choice goes into the field and a further
// Enter is needed to accept it. The callbacks run one after another, each seeing the screen left
// by the keys of the one before.
TEST_F(PromptTest, F2PointsAtADirectoryOfAnyLoggedDrive) {
    drives.MakeDir('C', "ALPHA");
    drives.MakeDir('C', "BETA");
    drives.MakeDir('D', "TARGET");
    Log('C');
    Log('D');
    DrawMainFrame(false, true);
    BuildTreeLines();
    // Kept to prove that wandering through the trees of two drives leaves the current directory
    // alone.
    SubdirInfo* const before = gTree.psiCurrent;
    Keys({kKeyF2});
    WhenIdle([&] {
        // The framed tree over the tree area, the root under the bar.
        EXPECT_EQ(vt->Text(2, 2, 1), "\u250C") << vt->Dump();
        EXPECT_EQ(vt->Text(20, 56, 1), "\u2518");
        EXPECT_EQ(vt->Text(kRow3, 0, 11), "\u2190\u2191\u2193\u2192 scroll");
        EXPECT_EQ(vt->Text(kRow3, 26, 11), "select disk");
        EXPECT_EQ(vt->Text(kRow2, 11, 4), "C:\\ ");
        // From the root, the first Down reaches ALPHA and the second BETA.
        Keys({kKeyDown, kKeyDown});
    });
    WhenIdle([&] {
        // Each move updates both the destination field and the path in the top line.
        EXPECT_EQ(vt->Text(kRow2, 11, 8), "C:\\BETA ");
        EXPECT_EQ(vt->Text(0, 1, 8), "C:\\BETA ");
        Keys({'>'});  // the next drive
    });
    WhenIdle([&] {
        EXPECT_EQ(vt->Text(kRow2, 11, 4), "D:\\ ");
        // This Enter only ends the pointing; the prompt stays open.
        Keys({kKeyDown, kKeyEnter});
    });
    WhenIdle([&] {
        // Back in the field with the chosen path; the screen is as it was.
        EXPECT_EQ(vt->Text(kRow2, 11, 10), "D:\\TARGET ");
        EXPECT_NE(vt->Text(2, 2, 1), "\u250C");
        Keys({kKeyEnter});
    });
    std::string buffer;
    EXPECT_EQ(AskDestPath(buffer, kDestCopy), kDestExists);
    EXPECT_EQ(buffer, "D:\\TARGET\\");
    // Current directory and drive are back where they were, and only pointDriveLetter remembers
    // the drive last pointed at.
    EXPECT_EQ(gTree.psiCurrent, before);
    EXPECT_EQ(gTree.pdiCurrent->driveLetter, 'C');
    EXPECT_EQ(gFileOps.pointDriveLetter, 'D');
}

// The archive attribute does not change the question. One of the other three is spelled out, while
// two or three are abbreviated in the fixed order RO, Sys, Hid.
TEST_F(PromptTest, ReplaceQuestionNamesTheTargetsAttributes) {
    struct Case {
        uint16_t attributes;
        const char* text;
    } cases[] = {
        {0, "File exists, replace?"},
        {kAttrArchive, "File exists, replace?"},
        {kAttrReadOnly, "Read-only file exists, replace?"},
        {kAttrSystem, "System file exists, replace?"},
        {kAttrHidden, "Hidden file exists, replace?"},
        {kAttrReadOnly | kAttrSystem, "RO/Sys file exists, replace?"},
        {kAttrReadOnly | kAttrHidden, "RO/Hid file exists, replace?"},
        {kAttrSystem | kAttrHidden, "Sys/Hid file exists, replace?"},
        {kAttrReadOnly | kAttrSystem | kAttrHidden, "RO/Sys/Hid file exists, replace?"},
    };
    for (const Case& c : cases) EXPECT_EQ(ReplaceQuestion(c.attributes), c.text) << c.attributes;
}

// Kept outside the test because the plain function below cannot capture a local counter.
int gCompareShown = 0;
// Counts the calls and ignores both paths, so no compare program is started.
void CountCompare(std::string_view, std::string_view) {
    ++gCompareShown;
}

// The files a and b have equal contents and c differs, which separates the two outcomes of J. With
// fileMode set, All is accepted; without it, 'a' is refused and the question waits on.
TEST_F(PromptTest, ReplaceAnswersAndTheJuxCompare) {
    drives.MakeFile('C', "a.txt", "same");
    drives.MakeFile('C', "b.txt", "same");
    drives.MakeFile('C', "c.txt", "different");
    gFileOps.hooks.runCompareProgram = CountCompare;
    gCompareShown = 0;
    FileStatus target;
    ASSERT_EQ(QueryPathInfo("C:\\b.txt", target), kNoError);
    struct Case {
        bool fileMode;
        std::vector<int> keys;
        int answer;
    } cases[] = {
        {false, {kKeyEnter}, 'N'},
        {false, {'y'}, 'Y'},
        {false, {'a', kKeyEsc}, kKeyEsc},  // All belongs to the tagged commands
        {true, {'a'}, 'A'},
        {true, {'e'}, 'E'},
        {true, {'o'}, 'O'},
    };
    for (const Case& c : cases) {
        gErrors.fileMode = c.fileMode;
        for (int k : c.keys) Keys({k});
        // Reset after queueing the keys, so that only the beeps of this question are counted.
        vt->ResetCounters();
        EXPECT_EQ(AskReplace(9, "C:\\a.txt", "C:\\b.txt", 0, target, 42), c.answer);
        // The question beeps once and each key before the last is refused with a beep. For 'a',
        // Esc without fileMode that makes 1 + 1 = 2, the number of keys.
        EXPECT_EQ(vt->BeepCount(), static_cast<int>(c.keys.size()));  // the question, and refusals
    }
    // The file-mode hint, the names and the figures.
    gErrors.fileMode = true;
    // After J finds equal contents the question changes and the Jux choice disappears. The names
    // start at column 9 and the figures at column 42, the two numbers passed to AskReplace.
    Keys({'j'});
    WhenIdle([&] {
        EXPECT_EQ(vt->Text(kRow3, 0, 29), "Files are identical, replace?");
        EXPECT_EQ(vt->Text(kRow3, 36, 3), "   ");
        EXPECT_EQ(vt->Text(kRow1, 9, 5), "a.txt");
        EXPECT_EQ(vt->Text(kRow2, 9, 5), "b.txt");
        EXPECT_EQ(vt->Text(kRow1, 42, 16), "          4 .a..");
        // Identical: J, A, E and O are refused now.
        Keys({'j', 'a', 'y'});
    });
    vt->ResetCounters();
    EXPECT_EQ(AskReplace(9, "C:\\a.txt", "C:\\b.txt", 0, target, 42), 'Y');
    // One beep for the question and two for the refused 'j' and 'a'; the first 'j' was valid and
    // 'y' answers.
    EXPECT_EQ(vt->BeepCount(), 3);
    // Equal contents are found without calling the compare hook.
    EXPECT_EQ(gCompareShown, 0);
    EXPECT_EQ(vt->Text(kRow3, 0, 10), std::string(10, ' '));

    // With different contents the hook runs once, and the question keeps all its choices, Jux
    // included.
    Keys({'j'});
    WhenIdle([&] {
        EXPECT_EQ(vt->Text(kRow3, 0, 29), "Files are different, replace?");
        EXPECT_EQ(vt->Text(kRow3, 41, 38), "Yes  No  All  nEver  Older  Esc cancel");
        EXPECT_EQ(vt->Text(kRow3, 36, 3), "Jux");
        Keys({'o'});
    });
    EXPECT_EQ(AskReplace(9, "C:\\a.txt", "C:\\c.txt", 0, target, 42), 'O');
    EXPECT_EQ(gCompareShown, 1);
}

// Enter means retry once the chosen force level covers the attributes in the way, and skip
// otherwise. Without fileMode F2 has no effect, so Enter skips there.
TEST_F(PromptTest, OverrideQuestionRetriesSkipsOrOverwrites) {
    struct Case {
        bool fileMode;
        bool readOnly, systemHidden;
        std::vector<int> keys;
        int result;
        // The level works as two bits: 1 covers read-only and 2 covers system and hidden. A system
        // file at level 1 is still skipped, and a file with both kinds needs 3, hence three
        // presses of F2.
        int force;
        const char* error;
    } cases[] = {
        {true, true, false, {kKeyF2, kKeyEnter}, kAnswerRetry, 1, "Error: File is read-only"},
        {true, true, false, {kKeyEnter}, 0, 0, "Error: File is read-only"},
        {true, true, false, {'o'}, 'Y', 0, "Error: File is read-only"},
        {true, true, false, {'x', kKeyEsc}, kAnswerCancel, 0, "Error: File is read-only"},
        {true, false, true, {kKeyF2, kKeyEnter}, 0, 1, "Error: File is system/hidden"},
        {true,
         false,
         true,
         {kKeyF2, kKeyF2, kKeyEnter},
         kAnswerRetry,
         2,
         "Error: File is system/hidden"},
        {true,
         true,
         true,
         {kKeyF2, kKeyF2, kKeyF2, kKeyEnter},
         kAnswerRetry,
         3,
         "Error: File is read-only/system/hidden"},
        {false, true, false, {kKeyF2, kKeyEnter}, 0, 0, "Error: File is read-only"},
    };
    for (const Case& c : cases) {
        gErrors.fileMode = c.fileMode;
        WhenIdle([&] {
            // The longest message has 38 characters, so comparing 39 columns also checks that a
            // blank follows each one.
            EXPECT_EQ(vt->Text(kRow3, 0, 39), Padded(c.error, 39));
            for (int k : c.keys) Keys({k});
        });
        // Every case starts without force, because the prompt changes this variable through its
        // reference.
        int force = 0;
        EXPECT_EQ(AskRshOverride(RshOperation::kReplace, "A.TXT", "A.TXT", c.readOnly,
                                 c.systemHidden, force, 'O'),
                  c.result);
        EXPECT_EQ(force, c.force);
    }
    // The hint and the force text of file mode, before and after F2 covers the file.
    gErrors.fileMode = true;
    int force = 0;
    WhenIdle([&] {
        EXPECT_EQ(vt->Text(kRow3, 48, 9), "Overwrite");
        EXPECT_EQ(vt->Text(kRow3, 59, 8), "\u25C4\u2500\u2518 skip");
        EXPECT_EQ(vt->Text(kRow2, 46, 33), "F2 Force replace RSH files (no  )");
        EXPECT_EQ(vt->Text(kRow1, 9, 5), "A.TXT");
        Keys({kKeyF2});
        // Queued from within the first callback, so it runs after F2 has been handled and sees the
        // new texts. Level 1 covers this read-only file, so "skip" becomes "retry"; the longer
        // word pushes the hints one column to the left.
        WhenIdle([&] {
            EXPECT_EQ(vt->Text(kRow3, 47, 9), "Overwrite");
            EXPECT_EQ(vt->Text(kRow3, 58, 9), "\u25C4\u2500\u2518 retry");
            EXPECT_EQ(vt->Text(kRow2, 74, 4), "+R  ");
            Keys({kKeyEsc});
        });
    });
    AskRshOverride(RshOperation::kReplace, "A.TXT", "A.TXT", true, false, force, 'O');
    // The move form offers "Override" with the names a column to the left.
    gErrors.fileMode = false;
    WhenIdle([&] {
        EXPECT_EQ(vt->Text(kRow3, 59, 8), "Override");
        EXPECT_EQ(vt->Text(kRow1, 8, 5), "H.TXT");
        Keys({kKeyEsc});
    });
    // Start without force again, since the F2 above may have left its level here.
    force = 0;
    AskRshOverride(RshOperation::kMove, "H.TXT", "H.TXT", false, true, force, 'N');
}

// Unlike the replace question, this one does not beep on opening: the single beep belongs to the
// refused 'x'. The answer is both returned and stored in mode.
TEST_F(PromptTest, ReplaceModeAndSourcePathQuestions) {
    char mode = 0;
    int force = 0;
    Keys({'x', kKeyF2, kKeyF2, 'o'});
    vt->ResetCounters();
    EXPECT_EQ(AskReplaceMode(false, mode, force), 'O');
    EXPECT_EQ(mode, 'O');
    EXPECT_EQ(force, 2);
    EXPECT_EQ(vt->BeepCount(), 1);
    EXPECT_EQ(vt->Text(kRow3, 69, 10), "Esc cancel");
    // The second call begins with the level 2 left by the first, which the row shows as "+SH".
    // Enter stands for No.
    WhenIdle([&] {
        EXPECT_EQ(vt->Text(kRow3, 0, 37), "Automatically replace existing files?");
        EXPECT_EQ(vt->Text(kRow3, 46, 33), "Yes  No  Older  nEver  Esc cancel");
        EXPECT_EQ(vt->Text(kRow2, 48, 31), " F2 Force move RSH files (+SH )");
        Keys({kKeyEnter});
    });
    EXPECT_EQ(AskReplaceMode(true, mode, force), 'N');

    // The question starts from full paths whatever value comes in: one 'p' from an incoming true
    // still ends at partial.
    bool partial = true;
    Keys({'p'});
    WhenIdle([&] {
        EXPECT_EQ(vt->Text(kRow3, 3, 40), "Source: Paths are (partial branch paths)");
        Keys({kKeyEnter});
    });
    EXPECT_EQ(AskSourcePathMode(partial), kKeyEnter);
    EXPECT_TRUE(partial);
    // Two presses return to full paths, and the variable is updated even though Esc ends the
    // question.
    Keys({'p', 'p', kKeyEsc});
    EXPECT_EQ(AskSourcePathMode(partial), kKeyEsc);
    EXPECT_FALSE(partial);
}

}  // namespace
