// Telling two files apart, starting the compare program on them, the Jux command and the
// replace prompt's Jux.

#include <string>
#include <vector>

#include "compare_fixture.h"
#include "manager/fileops/compare_bytes.h"
#include "manager/fileops/replace_prompts.h"
#include "platform/fault_injection.h"
#include "screen/key_codes.h"

namespace {

constexpr int kRow1 = 22, kRow2 = 23, kRow3 = 24;

std::string Bytes(size_t size, size_t changedAt = std::string::npos) {
    std::string text(size, 'x');
    for (size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + i % 23);
    if (changedAt < size) text[changedAt] = '#';
    return text;
}

using CompareFilesTest = CompareTest;

TEST_F(CompareFilesTest, CompareFileBytesTellsFilesApart) {
    const size_t block = kCompareBlockBytes;
    struct Case {
        const char* what;
        std::string first, second;
        int result;
    } cases[] = {
        {"empty", "", "", kFilesIdentical},
        {"one block and a byte", Bytes(block + 1), Bytes(block + 1), kFilesIdentical},
        {"three blocks", Bytes(3 * block), Bytes(3 * block), kFilesIdentical},
        {"last byte of the first block", Bytes(2 * block), Bytes(2 * block, block - 1),
         kFilesDifferent},
        {"first byte of the second block", Bytes(2 * block), Bytes(2 * block, block),
         kFilesDifferent},
        {"last byte", Bytes(block + 7), Bytes(block + 7, block + 6), kFilesDifferent},
        {"one byte longer", Bytes(100), Bytes(101), kFilesDifferent},
    };
    for (const Case& c : cases) {
        drives.MakeFile('C', "a", c.first);
        drives.MakeFile('D', "b", c.second);
        EXPECT_EQ(CompareFileBytes("C:\\a", "D:\\b"), c.result) << c.what;
        EXPECT_EQ(CompareFileBytes("D:\\b", "C:\\a"), c.result) << c.what;
    }
    EXPECT_EQ(CompareFileBytes("C:\\a", "C:\\missing"), kFileNotOpened);
    EXPECT_EQ(CompareFileBytes("C:\\missing", "C:\\a"), kFileNotOpened);
    EXPECT_FALSE(gErrors.busy);

    // Different lengths are told apart without reading: two large files cost the calls of a
    // one-byte and a two-byte file, fewer than two one-byte files, which are read.
    auto calls = [&](std::string_view a, std::string_view b) {
        drives.MakeFile('C', "a", a);
        drives.MakeFile('C', "b", b);
        FaultInjector::CountCalls();
        CompareFileBytes("C:\\a", "C:\\b");
        const int n = FaultInjector::Calls();
        FaultInjector::Reset();
        return n;
    };
    const int large = calls(Bytes(4 * block), Bytes(4 * block + 1));
    EXPECT_EQ(large, calls("a", "ab"));
    EXPECT_LT(large, calls("a", "b"));
}

TEST_F(CompareFilesTest, CompareProgramGetsHostPathsAndItsCodesAreReported) {
    drives.MakeDir('C', "WORK");
    drives.MakeFile('C', "WORK/a b.txt", "one");
    drives.MakeFile('D', "b.txt", "two");
    Log('C');
    gTree.pdiCurrent->savedPath[0] = "C:\\WORK";
    struct Case {
        int code;
        const char* message;  // on bar row 3 while the key is awaited
    } cases[] = {
        {0, nullptr},
        {1, nullptr},
        {2, "Error: (QDX) File not found"},
        {3, "Error: (QDX) Out of memory"},
    };
    for (const Case& c : cases) {
        ForgetRecord();
        ExitWith(c.code);
        if (c.message) {
            WhenIdle([&] {
                EXPECT_EQ(vt->Text(kRow3, 0, static_cast<int>(std::string(c.message).size())),
                          c.message);
                Keys({kKeyEnter});
            });
        }
        vt->ResetCounters();
        EXPECT_EQ(RunCompareProgram("C:\\WORK\\a b.txt", "D:\\b.txt"), c.code);
        EXPECT_EQ(Recorded(), (std::vector<std::string>{Real('C', "WORK"), "-z", "-d",
                                                        drives.Host('C', "WORK/a b.txt"),
                                                        drives.Host('D', "b.txt")}));
        EXPECT_EQ(vt->BeepCount(), c.message ? 1 : 0);
    }
    // The terminal was handed over and taken back each time, the screen as it was.
    EXPECT_EQ(vt->SuspendCount(), 4);
    EXPECT_EQ(vt->ResumeCount(), 4);

    // No compare program anywhere: said on bar row 3, which is given back afterwards.
    std::filesystem::remove(config + "/qdx");
    const std::string path = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", "/nonexistent", 1);
    WriteTextUtf8(kRow3, 0, "the bar before", 0x07);
    WhenIdle([&] {
        EXPECT_EQ(vt->Text(kRow3, 0, 25), "Error: Unable to find QDX");
        EXPECT_EQ(vt->Text(kRow3, 73, 6), "\u25C4\u2500\u2518 ok");
        EXPECT_EQ(vt->AttrAt(kRow3, 73), gColours.hotColour);
        Keys({'x'});
    });
    ForgetRecord();
    vt->ResetCounters();
    EXPECT_EQ(RunCompareProgram("C:\\WORK\\a b.txt", "D:\\b.txt"), 0);
    setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(vt->BeepCount(), 1);
    EXPECT_TRUE(Recorded().empty());
    EXPECT_EQ(vt->Text(kRow3, 0, 14), "the bar before");
}

class JuxTest : public CompareTest {
  protected:
    // C:\DOC holds README.TXT and its namesakes; C:\DIR.X holds NOTES.
    void SetUp() override {
        CompareTest::SetUp();
        drives.MakeFile('C', "DOC/README.TXT", "text");
        drives.MakeFile('C', "DOC/README.BAK", "text");
        drives.MakeFile('C', "DIR.X/NOTES", "notes");
        drives.MakeFile('D', "SAVE/README.TXT", "other text");
        drives.MakeFile('D', "SAVE/LONGER.TXT", "texts");
        Log('C');
        Log('D');
    }
    const FileEntry& Entry(std::string_view dir, std::string_view name) {
        const FileEntry* e = Record(Node(dir), name);
        EXPECT_NE(e, nullptr) << name;
        return *e;
    }
};

TEST_F(JuxTest, PartnerPathFromTheField) {
    const FileEntry& readme = Entry("C:\\DOC", "README.TXT");
    struct Case {
        const char* field;
        bool prompted;
        const char* partner;
    } cases[] = {
        {"", true, "C:\\DOC\\README.BAK"},
        {"C:\\DOC\\", true, "C:\\DOC\\README.BAK"},
        {"c:\\doc\\", true, "C:\\DOC\\README.BAK"},
        {"D:\\SAVE\\", true, "D:\\SAVE\\README.TXT"},
        {"D:\\SAVE\\OTHER.TXT", true, "D:\\SAVE\\OTHER.TXT"},
        {"D:\\SAVE\\", false, "C:\\DOC\\README.BAK"},  // Ctrl+J and Alt+J ask nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(JuxPartnerPath(readme, c.field, c.prompted), c.partner) << c.field;
    // A name without an extension gets one, whatever dots its directory has.
    EXPECT_EQ(JuxPartnerPath(Entry("C:\\DIR.X", "NOTES"), "", false), "C:\\DIR.X\\NOTES.BAK");

    // The default partner: the entry's own directory, or in the split screen the other pane's,
    // with the entry's name when a file of that name is there.
    EXPECT_EQ(JuxDefaultPartner(readme), "C:\\DOC\\");
    gPanes.split = true;
    gPanes.pane[1].path = "D:\\SAVE";
    EXPECT_EQ(JuxDefaultPartner(readme), "D:\\SAVE\\README.TXT");
    EXPECT_EQ(JuxDefaultPartner(Entry("C:\\DIR.X", "NOTES")), "D:\\SAVE\\");
    gPanes.pane[1].path = "D:\\";
    EXPECT_EQ(JuxDefaultPartner(readme), "D:\\");
}

TEST_F(JuxTest, IdenticalFilesAreSaidDifferentOnesShown) {
    OpenList(Node("C:\\DOC"));
    const int readme = IndexOf("README.TXT");
    // Ctrl+J: README.BAK holds the same bytes.
    WhenIdle([&] {
        EXPECT_EQ(vt->Text(kRow2, 14, 17), "C:\\DOC\\README.BAK");
        EXPECT_EQ(vt->Text(kRow3, 0, 19), "Files are identical");
        EXPECT_EQ(vt->Text(kRow3, 73, 6), "\u25C4\u2500\u2518 ok");
        Keys({kKeyEnter});
    });
    CompareWithFile(kJuxBackup, readme);
    EXPECT_TRUE(Recorded().empty());

    // j with the prompt: the other directory's file of the same name differs.
    WhenIdle([&] {
        EXPECT_EQ(vt->Text(kRow1, 0, 31), "COMPARE file: C:\\DOC\\README.TXT");
        EXPECT_EQ(vt->AttrAt(kRow1, 14), gColours.hotColour);
        EXPECT_EQ(vt->Text(kRow2, 8, 20), "with: C:\\DOC\\       ");
        EXPECT_EQ(vt->Text(kRow3, 0, 39), "Enter file spec      Tab Dupe  F2 point");
        EXPECT_EQ(vt->AttrAt(kRow3, 21), gColours.hotColour);
        EXPECT_EQ(vt->AttrAt(kRow3, 31), gColours.hotColour);
        Keys({kKeyCtrlBackspace});
        Type("D:\\SAVE\\");
        Keys({kKeyTab});  // the name is added to a directory
    });
    WhenIdle([&] {
        EXPECT_EQ(vt->Text(kRow2, 14, 19), "D:\\SAVE\\README.TXT ");
        Keys({kKeyEnter});
    });
    CompareWithFile(kJuxPrompt, readme);
    EXPECT_EQ(Recorded(),
              (std::vector<std::string>{Real('C'), "-z", "-d", drives.Host('C', "DOC/README.TXT"),
                                        drives.Host('D', "SAVE/README.TXT")}));
    EXPECT_EQ(HistoryOf(kHistComparePartner).entries[0].text, "D:\\SAVE\\README.TXT");

    // Files of different lengths start the compare program at once.
    ForgetRecord();
    Keys({kKeyCtrlBackspace});
    Type("D:\\SAVE\\LONGER.TXT");
    Keys({kKeyEnter});
    CompareWithFile(kJuxPrompt, readme);
    ASSERT_EQ(Recorded().size(), 5u);
    EXPECT_EQ(Recorded()[4], drives.Host('D', "SAVE/LONGER.TXT"));
}

TEST_F(JuxTest, MissingPartnerAsksAgainOnEnter) {
    OpenList(Node("C:\\DIR.X"));
    const int notes = IndexOf("NOTES");
    // Alt+J: NOTES.BAK is missing; the message ends the command.
    WhenIdle([&] {
        EXPECT_EQ(vt->Text(kRow3, 0, 27), "Error: (QDX) File not found");
        Keys({kKeyEnter});
    });
    vt->ResetCounters();
    CompareWithFile(kJuxBackupAlt, notes);
    EXPECT_EQ(vt->BeepCount(), 1);

    // With the prompt Enter on the message shows it again with the partner in the field.
    Keys({kKeyCtrlBackspace});
    Type("D:\\NONE\\");
    Keys({kKeyEnter});
    WhenIdle([&] { Keys({kKeyEnter}); });
    WhenIdle([&] {
        EXPECT_EQ(vt->Text(kRow2, 14, 14), "D:\\NONE\\NOTES ");
        Keys({kKeyCtrlBackspace, kKeyTab});  // an empty field takes the default
    });
    WhenIdle([&] {
        EXPECT_EQ(vt->Text(kRow2, 14, 15), "C:\\DIR.X\\NOTES ");
        Keys({kKeyEsc});
    });
    CompareWithFile(kJuxPrompt, notes);
    EXPECT_TRUE(Recorded().empty());
}

TEST_F(JuxTest, ReplacePromptShowsDifferingFiles) {
    FileStatus target;
    ASSERT_EQ(QueryPathInfo("D:\\SAVE\\README.TXT", target), kNoError);
    WhenIdle([&] {
        EXPECT_EQ(vt->Text(kRow3, 0, 29), "Files are different, replace?");
        Keys({'n'});
    });
    Keys({'j'});
    EXPECT_EQ(AskReplace(9, "C:\\DOC\\README.TXT", "D:\\SAVE\\README.TXT", 0, target, 42), 'N');
    ASSERT_EQ(Recorded().size(), 5u);
    EXPECT_EQ(Recorded()[3], drives.Host('C', "DOC/README.TXT"));
    EXPECT_EQ(Recorded()[4], drives.Host('D', "SAVE/README.TXT"));
}

}  // namespace
