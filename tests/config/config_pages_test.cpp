/*
 * Drives the configuration program through whole sessions of queued keys, then checks the screen
 * it leaves behind, the settings file and the record in memory. Enter on a page writes the file
 * and ends the program, while Esc ends it without writing; edits stay in the record in memory
 * either way, which lets a test check them after Esc. Keys must be queued before Run, and a test
 * that needs to look at the screen midway does so in the callback for an empty queue. Failed saves
 * and the edit box for program paths are covered too.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "config/config_items.h"
#include "config_fixture.h"
#include "platform/fault_injection.h"
#include "platform/fs.h"
#include "screen/error_report.h"
#include "screen/key_codes.h"

namespace {

// The default record as the test expects it on disk, built byte by byte.
std::string DefaultFileImage() {
    return DefaultSettingsFileImage();
}

// Characters of a UTF-8 text.
int CharCount(const std::string& utf8) {
    int count = 0;
    for (unsigned char c : utf8) count += (c & 0xC0) != 0x80;
    return count;
}

// Trailing blanks in the text count: they check that a shorter value has wiped out a longer one.
struct RowText {
    int row;
    int col;
    const char* text;
};

void ExpectTexts(ConfigScreenTest& t, std::initializer_list<RowText> texts) {
    for (const RowText& e : texts) {
        const std::string want = e.text;
        // Text takes a number of screen cells, so the length in bytes would read too far for
        // line-drawing characters.
        EXPECT_EQ(t.vt().Text(e.row, e.col, CharCount(want)), want)
            << "row " << e.row << " col " << e.col << "\n"
            << t.vt().Dump();
    }
}

// The virtual terminal keeps its contents after the program ends, so the page can be read once Run
// returns.
TEST_F(ConfigScreenTest, PageOneShowsTheDefaults) {
    vt().PushKeyCode(kKeyEsc);
    EXPECT_EQ(Run(), kConfigExitQuit);
    EXPECT_FALSE(SettingsFileExists());  // Esc writes nothing

    ExpectTexts(*this, {
                           {1, 3, "VorlaPeak - Configuration"},
                           {1, 70, "(Page 1)"},
                           {4, 3, "Directories"},
                           {5, 7, "1 Editor program:"},
                           {5, 40, "E.EXE   "},
                           {6, 7, "2 Viewer program: (or Internal)"},
                           {8, 3, "Disk logging"},
                           {9, 7, "3 Disk logging method"},
                           {9, 40, "(root only)"},
                           {10, 7, "4 Log files in Disk root"},
                           {10, 40, "YES"},
                           {12, 3, "Display"},
                           {13, 7, "5 Number of lines"},
                           {13, 40, "25 Lines (25/34/43/50/60)"},
                           {14, 7, "6 Date format"},
                           {14, 40, "mm-dd-yy  "},
                           {15, 40, "23:14   "},
                           {16, 7, "8 Scroll bars"},
                           {16, 40, "\u2591"},
                           {17, 7, "9 Number Separator"},
                           {17, 40, ","},
                           {18, 7, "A File Display"},
                           {18, 40, "3 Columns"},
                           {19, 7, "B Sort Method"},
                           {19, 40, "Name     "},
                           {20, 7, "C Sort Order"},
                           {20, 40, "Ascending "},
                           {21, 7, "D Small File Window Access"},
                           {21, 40, "Bypassed  "},
                       });
    EXPECT_EQ(vt().RowText(24),
              "  Select item   Enter Save and exit     F4 Colour setup   "
              "PgDn Next   Esc Quit  ");
    // The frame spans rows 0 to 23, with a dividing line at row 2 under the title; row 24 below it
    // is the key line.
    EXPECT_EQ(vt().Text(0, 0, 3), "\u250c\u2500\u2500");
    EXPECT_EQ(vt().Text(2, 0, 1), "\u251c");
    EXPECT_EQ(vt().Text(2, 79, 1), "\u2524");
    EXPECT_EQ(vt().Text(23, 79, 1), "\u2518");
    EXPECT_EQ(vt().Text(12, 79, 1), "\u2502");

    EXPECT_EQ(vt().AttrAt(0, 0), 0x17);    // frame
    EXPECT_EQ(vt().AttrAt(1, 3), 0x1F);    // title
    EXPECT_EQ(vt().AttrAt(4, 3), 0x1F);    // section title
    EXPECT_EQ(vt().AttrAt(13, 7), 0x1F);   // item key
    EXPECT_EQ(vt().AttrAt(13, 9), 0x17);   // label
    EXPECT_EQ(vt().AttrAt(13, 40), 0x17);  // value
    EXPECT_EQ(vt().AttrAt(24, 2), 0x17);
    // Enter, F4, PgDn and Esc start at these columns and are bright; their descriptions, checked
    // next, are plain.
    for (int col : {16, 40, 58, 70}) EXPECT_EQ(vt().AttrAt(24, col), 0x1F) << col;
    for (int col : {22, 43, 63, 74}) EXPECT_EQ(vt().AttrAt(24, col), 0x17) << col;
}

// Values start at column 50 here, not 40 as on page 1, because the labels are longer: the one for
// Q runs from column 7 to 46.
TEST_F(ConfigScreenTest, PageTwoShowsTheDefaults) {
    vt().PushKeyCodes({kKeyPgDn, kKeyEsc});
    EXPECT_EQ(Run(), kConfigExitQuit);
    ExpectTexts(*this, {
                           {1, 70, "(Page 2)"},
                           {4, 3, "Misc."},
                           {5, 7, "E Enter key invokes View"},
                           {5, 50, "No "},
                           {6, 7, "F Space key inverts files tag"},
                           {7, 7, "G Print Headers"},
                           {7, 50, "OFF"},
                           {8, 7, "H Confirm Quit"},
                           {9, 7, "I Treat \".\" as \"*.\" in filespec"},
                           {10, 7, "J Display lines between filenames"},
                           {11, 7, "K Tree Window Highlight Bar"},
                           {11, 50, "SCROLLING "},
                           {12, 7, "L Prune Confirmation"},
                           {12, 50, "PRUNE         "},
                           {13, 7, "M Filespec < & > include specified date"},
                           {14, 7, "N Skip Alt-Copy/Move sorting by Path"},
                           {15, 7, "O Brief eXecute command headings"},
                           {15, 50, "Yes"},
                           {16, 7, "P Hide System/Hidden Directories"},
                           {17, 7, "Q Leading '@' omits command from history"},
                           {17, 50, "No "},
                           {24, 58, "PgUp Prev"},
                       });
    // Nothing of page 1 is left inside the frame.
    EXPECT_EQ(vt().Text(18, 1, 78), std::string(78, ' '));
    // Items on this page end at row 17 while those of page 1 reach row 21, so a page change has to
    // clear the rows between.
    EXPECT_EQ(vt().Text(21, 1, 78), std::string(78, ' '));
    EXPECT_EQ(vt().AttrAt(17, 7), 0x1F);
    EXPECT_EQ(vt().AttrAt(17, 50), 0x17);
}

struct KeyCase {
    const char* name;
    std::vector<int> keys;  // Esc follows
    // Changes the defaults before they are written as the settings file; when null, the run starts
    // without a file.
    std::function<void(SettingsRecord&)> prepare;
    int row;
    int col;
    // Read at row and col after the last key, so the keys must end on the page that holds that
    // cell.
    const char* shown;
};

// Test output names a case by its name, not by its bytes.
void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

class ConfigKeyTest : public ConfigScreenTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ConfigKeyTest, KeyChangesTheShownValue) {
    const KeyCase& c = GetParam();
    // A std::function made from nullptr is empty and tests false.
    if (c.prepare) {
        SettingsRecord record = DefaultSettingsRecord();
        c.prepare(record);
        ASSERT_EQ(WriteConfigRecord(record), kNoError);
    }
    for (int key : c.keys) vt().PushKeyCode(key);
    vt().PushKeyCode(kKeyEsc);
    // Taken after the prepared file is written and before the run, so that the last check shows
    // that leaving with Esc did not change the file.
    const std::string before = SettingsFileExists() ? SettingsFile() : "";
    EXPECT_EQ(Run(), kConfigExitQuit);
    EXPECT_EQ(Text(c.row, c.col, CharCount(c.shown)), c.shown) << vt().Dump();
    EXPECT_EQ(SettingsFileExists() ? SettingsFile() : "", before);
}

// The press counts come from the length of each cycle. Lines go 25, 34, 43, 50, 60 and back to 25,
// so five presses of 5 return to the start. The log method returns after three. The file display
// steps down from 3 columns and shows Longnames at the third press; one more gives 3 columns
// again. Dates differ: the fifth press gives dd-mm-yy, not the default mm-dd-yy.
const KeyCase kKeyCases[] = {
    {"FiveOnce", {'5'}, nullptr, 13, 40, "34"},
    {"FiveFiveTimesReturns", {'5', '5', '5', '5', '5'}, nullptr, 13, 40, "25"},
    {"FiveFourTimes", {'5', '5', '5', '5'}, nullptr, 13, 40, "60"},
    {"LogMethodCycles", {'3', '3'}, nullptr, 9, 40, "(full disk)"},
    {"LogMethodWraps", {'3', '3', '3'}, nullptr, 9, 40, "(root only)"},
    {"LogFilesToggles", {'4'}, nullptr, 10, 40, "NO "},
    {"DateFormatFourDigits", {'6', '6', '6', '6'}, nullptr, 14, 40, "yyyy-mm-dd"},
    {"DateFormatWraps", {'6', '6', '6', '6', '6'}, nullptr, 14, 40, "dd-mm-yy  "},
    {"TwelveHour", {'7'}, nullptr, 15, 40, "11:14 pm"},
    {"ScrollBarLine", {'8'}, nullptr, 16, 40, "\u2502"},
    {"SeparatorDot", {'9'}, nullptr, 17, 40, "."},
    {"FileDisplayStepsDown", {'A'}, nullptr, 18, 40, "2 Columns"},
    {"FileDisplayLowerCase", {'a', 'a', 'a'}, nullptr, 18, 40, "Longnames"},
    {"ALongnamesGivesThreeColumns",
     {'A'},
     [](SettingsRecord& r) { r.fileDisplay = kFileDisplayLongNames; },
     18,
     40,
     "3 Columns"},
    {"SortMethod", {'b', 'b', 'b', 'b'}, nullptr, 19, 40, "Unsorted "},
    {"SortOrder", {'C'}, nullptr, 20, 40, "Descending"},
    {"SmallFileWindow", {'d'}, nullptr, 21, 40, "Selectable"},
    {"PageTwoKeysIgnoredOnPageOne", {'H'}, nullptr, 1, 70, "(Page 1)"},
    {"PruneOnce", {kKeyPgDn, 'L'}, nullptr, 12, 50, "Directory name"},
    {"PruneTwice", {kKeyPgDn, 'l', 'L'}, nullptr, 12, 50, "Y             "},
    {"PruneWraps", {kKeyPgDn, 'L', 'L', 'L'}, nullptr, 12, 50, "PRUNE         "},
    {"HighlightBarFixed", {kKeyPgDn, 'k'}, nullptr, 11, 50, "FIXED    "},
    {"PrintHeadersOn", {kKeyPgDn, 'G'}, nullptr, 7, 50, "ON "},
    {"ConfirmQuit", {kKeyPgDn, 'h'}, nullptr, 8, 50, "Yes"},
    {"LeadingAt", {kKeyPgDn, 'Q'}, nullptr, 17, 50, "Yes"},
    {"PageOneKeysIgnoredOnPageTwo", {kKeyPgDn, '5', kKeyPgUp}, nullptr, 13, 40, "25"},
    {"ValuesFromTheFile",
     {},
     [](SettingsRecord& r) {
         r.screenLines = 50;
         // The viewer is empty by default and no key is pressed, so this text can reach the page
         // only from the file.
         SetProgramField(r.viewer, "less");
     },
     6,
     40,
     "less "},
};

INSTANTIATE_TEST_SUITE_P(Items, ConfigKeyTest, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConfigScreenTest, EnterWritesTheRecord) {
    // The 5 is pressed on page 1 and the H on page 2, so the save must gather changes from both
    // pages.
    vt().PushKeyCodes({'5', kKeyPgDn, 'H', kKeyEnter});
    EXPECT_EQ(Run(), kConfigExitSaved);
    std::string expected = DefaultFileImage();
    // Offsets are into the raw file, which pins its layout: byte 4 holds the number of lines, now
    // 34, and byte 17 the quit confirmation.
    expected[4] = 34;
    expected[17] = 1;
    EXPECT_EQ(SettingsFile(), expected);
}

TEST_F(ConfigScreenTest, EnterWithoutChangesWritesTheDefaults) {
    vt().PushKeyCode(kKeyEnter);
    EXPECT_EQ(Run(), kConfigExitSaved);
    EXPECT_EQ(SettingsFile(), DefaultFileImage());
}

// The file in the path directory serves only as input. The save goes to the home directory with
// the repaired bytes, and the input file must keep its own bytes, damaged ones included.
TEST_F(ConfigScreenTest, SavingReplacesAFileFoundOnPathInTheConfigurationDirectory) {
    std::string onPath = DefaultFileImage();
    onPath[35] = ';';  // repaired when read
    onPath[38] = 0;
    drives_.MakeFile('C', "path/VORPAK.INI", onPath);
    vt().PushKeyCode(kKeyEnter);
    EXPECT_EQ(Run(), kConfigExitSaved);
    EXPECT_EQ(SettingsFile(), DefaultFileImage());
    EXPECT_EQ(drives_.ReadFile('C', "path/VORPAK.INI"), onPath);
}

TEST_F(ConfigScreenTest, FailedSaveShowsTheErrorAndTheFileAndEndsWithNothingSaved) {
    const std::string path = drives_.Host('C', "home/VORPAK.INI");
    struct Case {
        const char* what;
        std::function<void()> prepare;
        std::string shown;
    };
    const Case cases[] = {
        {"a directory where the file should go", [&] { drives_.MakeDir('C', "home/VORPAK.INI"); },
         "Error: [05] Access Denied - " + path},
        {"a read-only file system", [] { FaultInjector::FailNth(1, EROFS, 1000); },
         "Error: [19] " + std::string(ErrorText(19)) + " - " + path},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first case leaves a directory named VORPAK.INI behind, which would block the second
        // case as well, so the home directory is built anew each time. The preparation runs last,
        // so a fault is armed only once the directory is in place.
        std::filesystem::remove_all(drives_.Host('C', "home"));
        drives_.MakeDir('C', "home");
        c.prepare();
        vt().PushKeyCodes({kKeyEnter, 'x'});  // the key that takes the message away
        // Beeps are counted from here, so the single beep expected below belongs to this case's
        // error message.
        vt().ResetCounters();
        EXPECT_EQ(Run(), kConfigExitQuit);
        FaultInjector::Reset();
        // No key is left, so the run took both: Enter started the save and x dismissed the
        // message, after which the program ended without asking for more.
        EXPECT_EQ(vt().PendingKeys(), 0u);
        EXPECT_EQ(vt().BeepCount(), 1);
        const std::string row = vt().RowText(24);
        EXPECT_EQ(row.substr(0, c.shown.size()), c.shown) << vt().Dump();
        EXPECT_EQ(vt().AttrAt(24, 0), kConfigBrightColour);
        // A plain existence test would not do, since in the first case a directory of this name is
        // there.
        EXPECT_FALSE(std::filesystem::is_regular_file(path));
    }
}

TEST_F(ConfigScreenTest, SaveWithoutAConfigurationDirectorySaysWhy) {
    const char* variables[] = {"VPK_HOME", "XDG_CONFIG_HOME", "HOME"};
    std::vector<std::optional<std::string>> saved;
    for (const char* v : variables) {
        const char* value = std::getenv(v);
        // The value is copied before unsetenv, which may invalidate the pointer from getenv. An
        // empty optional marks a variable that was not set, as distinct from one set to an empty
        // text.
        saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        unsetenv(v);
    }
    const std::string shared = drives_.Host('C', "tmp");
    drives_.MakeDir('C', "tmp/vorlapeak-" + std::to_string(geteuid()));
    // The mode is set explicitly because the one given at creation depends on the umask. With 0755
    // other users can read the directory, so it does not count as private and the save is refused.
    chmod((shared + "/vorlapeak-" + std::to_string(geteuid())).c_str(), 0755);
    ResetConfigDir(shared);
    vt().PushKeyCodes({kKeyEnter, 'x'});
    const int code = Run();
    const std::string row = vt().RowText(24);
    // The exit code and the row are already stored, so the environment can be put back before the
    // checks. A variable that was unset at the start stays unset.
    for (size_t i = 0; i < saved.size(); ++i) {
        if (saved[i]) setenv(variables[i], saved[i]->c_str(), 1);
    }
    ResetConfigDir();
    EXPECT_EQ(code, kConfigExitQuit);
    EXPECT_NE(row.find("is not a private directory of this user"), std::string::npos) << row;
}

// ---- The edit box ---------------------------------------------------------------------------

TEST_F(ConfigScreenTest, EditBoxReplacesTheEditor) {
    const std::vector<int> keys = {'1', kKeyEnd};
    for (int key : keys) vt().PushKeyCode(key);
    // Five presses erase exactly the default E.EXE, since End has put the cursor behind it.
    for (int i = 0; i < 5; ++i) vt().PushKeyCode(kKeyBackspace);
    vt().PushText("vim -p");
    bool seen = false;
    vt().SetOnEmpty([&](VirtualTerminal& v) {
        // A later call must not repeat the checks, because the two Enter keys queued below close
        // the box and then save.
        if (seen) return;
        seen = true;
        EXPECT_EQ(v.Text(20, 3, 52), "Enter full path and file name of your editor program");
        EXPECT_EQ(v.Text(21, 3, 9), "->vim -p ");
        EXPECT_EQ(v.Text(19, 1, 2), "\u2554\u2550");
        EXPECT_EQ(v.Text(22, 78, 1), "\u255d");
        EXPECT_EQ(v.CursorRow(), 21);
        // The arrow takes columns 3 and 4, the text starts at 5, and its six characters put the
        // cursor at 11.
        EXPECT_EQ(v.CursorCol(), 11);
        EXPECT_EQ(v.CursorShape(), kCursorUnderline);
        v.PushKeyCodes({kKeyEnter, kKeyEnter});
    });
    EXPECT_EQ(Run(), kConfigExitSaved);
    EXPECT_TRUE(seen);
    EXPECT_EQ(ProgramFieldText(gConfig.record.editor), "vim -p");
    // The explicit length keeps the closing zero byte, so the check covers the six characters at
    // offset 119 and the byte that ends them.
    EXPECT_EQ(SettingsFile().substr(119, 7), std::string("vim -p\0", 7));
    EXPECT_EQ(Text(5, 40, 8), "vim -p  ");
    // The page under the box is back.
    EXPECT_EQ(Text(19, 7, 13), "B Sort Method");
    EXPECT_EQ(Text(21, 9, 24), "Small File Window Access");
}

TEST_F(ConfigScreenTest, EditBoxInsertAndDelete) {
    // Overwrite "E.EXE" to "X.EXE", insert "Y" in front, delete the ".".
    vt().PushKeyCodes({'1', 'X', kKeyHome, kKeyIns, 'Y', kKeyRight, kKeyDel, kKeyEnter});
    // A box opens in overwrite mode, even if the previous one was left in insert mode. Ins
    // therefore turns inserting on here: a and b are typed, two Left presses go to the front, and
    // c makes "cab". Had the mode been kept, Ins would have turned it off and c would have
    // replaced the a. F2 accepts the text just as Enter does.
    vt().PushKeyCodes({'2', kKeyIns, 'a', 'b', kKeyLeft, kKeyLeft, 'c', kKeyF2});
    vt().PushKeyCode(kKeyEsc);
    EXPECT_EQ(Run(), kConfigExitQuit);
    EXPECT_EQ(ProgramFieldText(gConfig.record.editor), "YXEXE");
    EXPECT_EQ(ProgramFieldText(gConfig.record.viewer), "cab");
}

TEST_F(ConfigScreenTest, EscInTheEditBoxKeepsTheOldPath) {
    vt().PushKeyCodes({'2', 'x', 'y'});
    // Esc closes the box and not the program: the keys after it still open the editor's box, and
    // the last Enter still saves.
    vt().PushKeyCodes({kKeyEsc, '1', kKeyDel, kKeyDel, kKeyEsc, kKeyEnter});
    EXPECT_EQ(Run(), kConfigExitSaved);
    EXPECT_EQ(ProgramFieldText(gConfig.record.viewer), "");
    EXPECT_EQ(ProgramFieldText(gConfig.record.editor), "E.EXE");
    EXPECT_EQ(SettingsFile(), DefaultFileImage());
}

TEST_F(ConfigScreenTest, EditBoxRefusesKeysAndStaysInsideTheField) {
    // Left has nowhere to go in the empty field and F5 means nothing in the box, so each of them
    // beeps; Ins does not.
    vt().PushKeyCodes({'2', kKeyLeft, kKeyF5, kKeyIns});
    vt().PushText(std::string(60, 'z'));  // the field holds 50
    vt().PushKeyCodes({kKeyEnter, kKeyEsc});
    vt().ResetCounters();
    EXPECT_EQ(Run(), kConfigExitQuit);
    EXPECT_EQ(ProgramFieldText(gConfig.record.viewer), std::string(50, 'z'));
    // Two beeps come from the refused keys and ten from the characters beyond the 50 that fit, 60
    // - 50.
    EXPECT_EQ(vt().BeepCount(), 2 + 10);
}

TEST_F(ConfigScreenTest, LongPathFromTheFileSurvivesTheBoxUnedited) {
    SettingsRecord record = DefaultSettingsRecord();
    // The path has 5 + 55 = 60 characters, more than the 50 that can be typed into the box.
    // Opening the box and pressing Enter without an edit must not cut it to that limit.
    const std::string longPath = "/opt/" + std::string(55, 'p');
    SetProgramField(record.editor, longPath);
    ASSERT_EQ(WriteConfigRecord(record), kNoError);
    vt().PushKeyCodes({'1', kKeyEnd, kKeyEnter, kKeyEsc});
    EXPECT_EQ(Run(), kConfigExitQuit);
    EXPECT_EQ(ProgramFieldText(gConfig.record.editor), longPath);
    // Shown inside the frame only.
    EXPECT_EQ(vt().Text(5, 79, 1), "\u2502");
}

}  // namespace
