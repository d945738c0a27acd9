/*
 * Checks the colour screen in two ways. The key tests queue a whole session on the virtual
 * terminal, run the configuration program to its end and compare the record left in memory with
 * the defaults plus the expected change. The preview tests skip the program, draw the screen from
 * a prepared record and read single cells back. A colour is one byte, with the background in the
 * high hex digit and the foreground in the low one.
 */
#include "config/colour_setup.h"

#include <ostream>
#include <string>

#include "config_fixture.h"
#include "screen/key_codes.h"

namespace {

class ColourSetupTest : public ConfigScreenTest {
  public:
    // Opens the colour screen from page 1, runs `keys` there, leaves with `leave`, then
    // quits the program; gives the record the program ended with.
    SettingsRecord RunColourKeys(std::initializer_list<int> keys, int leave) {
        vt().PushKeyCode(kKeyF4);
        vt().PushKeyCodes(keys);
        // The first key leaves the colour screen and the Esc after it ends the program; without
        // that Esc the run would have no key to quit on.
        vt().PushKeyCodes({leave, kKeyEsc});
        EXPECT_EQ(Run(), kConfigExitQuit);
        return gConfig.record;
    }
};

std::string Bytes(const SettingsRecord& r) {
    // Comparing whole records also catches a key that changes a field it should leave alone.
    return RecordToBytes(r);
}

// F2 steps the background digit modulo 16: 0x1B, 0x2B and so on to 0xFB, then 0x0B and back to
// 0x1B. The screen is left with Enter, which keeps changes, so the equality comes from the wrap
// and not from a restore.
TEST_F(ColourSetupTest, SixteenPressesReturnAColourToItsStart) {
    const SettingsRecord start = DefaultSettingsRecord();
    // Parentheses give sixteen copies of the key; braces would give a list of two numbers.
    std::vector<int> keys(16, kKeyF2);
    vt().PushKeyCode(kKeyF4);
    for (int key : keys) vt().PushKeyCode(key);
    vt().PushKeyCodes({kKeyEnter, kKeyEsc});
    EXPECT_EQ(Run(), kConfigExitQuit);
    EXPECT_EQ(gConfig.record.framesColour, start.framesColour);
    EXPECT_EQ(Bytes(gConfig.record), Bytes(start));
}

struct ColourCase {
    const char* name;
    std::vector<int> keys;
    std::function<void(SettingsRecord&)> change;  // applied to the defaults: what Enter keeps
};

// Test output names a case by its name, not by its bytes.
void PrintTo(const ColourCase& c, std::ostream* os) {
    *os << c.name;
}

class ColourKeyTest : public ColourSetupTest, public ::testing::WithParamInterface<ColourCase> {};

// The final Esc quits without saving, but the record in memory still holds what Enter kept, and
// that is what gets compared.
TEST_P(ColourKeyTest, EnterKeepsTheChange) {
    const ColourCase& c = GetParam();
    vt().PushKeyCode(kKeyF4);
    for (int key : c.keys) vt().PushKeyCode(key);
    vt().PushKeyCodes({kKeyEnter, kKeyEsc});
    EXPECT_EQ(Run(), kConfigExitQuit);
    SettingsRecord expected = DefaultSettingsRecord();
    c.change(expected);
    EXPECT_EQ(Bytes(gConfig.record), Bytes(expected));
}

// The results follow from the defaults. Frames start at 0x1B, so F1 gives 0x1C and F2 gives 0x2B.
// Normal starts at 0x1E, so two F3 presses go through 0x1F to 0x10: the foreground wraps without
// carrying into the background. The bar starts at 0x70, and F7 with F8 makes it 0x81.
const ColourCase kColourCases[] = {
    {"FramesForeground", {kKeyF1}, [](SettingsRecord& r) { r.framesColour = 0x1C; }},
    {"FramesBackground", {kKeyF2}, [](SettingsRecord& r) { r.framesColour = 0x2B; }},
    {"NormalInNormalMode", {kKeyF3, kKeyF4}, [](SettingsRecord& r) { r.normalColour = 0x2F; }},
    {"ForegroundWrapsAtFifteen",
     {kKeyF3, kKeyF3},
     [](SettingsRecord& r) { r.normalColour = 0x10; }},
    {"NormalIgnoredInGlobalMode", {'G', kKeyF3, kKeyF4}, [](SettingsRecord&) {}},
    {"GlobalIgnoredInNormalMode", {kKeyF5, kKeyF6}, [](SettingsRecord&) {}},
    {"GlobalInGlobalMode", {'g', kKeyF5, kKeyF6}, [](SettingsRecord& r) { r.globalColour = 0x2B; }},
    {"Bar", {kKeyF7, kKeyF8}, [](SettingsRecord& r) { r.barColour = 0x81; }},
    {"Inactive", {kKeyF9, kKeyF10}, [](SettingsRecord& r) { r.inactiveColour = 0x29; }},
    {"TagsOfDirectoryLists", {'t', 'T'}, [](SettingsRecord& r) { r.tagsColour = 0x20; }},
    {"TagsOfGlobalLists",
     {'G', 't', 'N', 'T'},
     [](SettingsRecord& r) {
         // After G, t steps the foreground of the global tags colour from 0x1F round to 0x10. N
         // returns to normal mode, so T then steps the background of the other tags colour from
         // 0x1F to 0x2F.
         r.globalTagsColour = 0x10;
         r.tagsColour = 0x2F;
     }},
    {"WholeNameFlag", {'W'}, [](SettingsRecord& r) { r.wholeNameTags = 1; }},
    {"OtherKeysIgnored", {'x', kKeyPgDn, '5', kKeyF11}, [](SettingsRecord&) {}},
};

INSTANTIATE_TEST_SUITE_P(Keys, ColourKeyTest, ::testing::ValuesIn(kColourCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ColourSetupTest, EscRestoresTheStartingColours) {
    const SettingsRecord start = DefaultSettingsRecord();
    // The keys touch both modes: G comes late so that the F5 and the second t reach the global
    // colours, which Esc must restore as well.
    SettingsRecord end = RunColourKeys(
        {kKeyF1, kKeyF2, kKeyF3, kKeyF7, kKeyF9, 't', 'T', 'W', 'G', kKeyF5, 't'}, kKeyEsc);
    EXPECT_EQ(Bytes(end), Bytes(start));
}

TEST_F(ColourSetupTest, ReturnRestoresThePage) {
    vt().PushKeyCodes({kKeyPgDn});
    std::string page;
    int step = 0;
    // The screen has to be read in the middle of the run, so the checks sit in the callback for an
    // empty key queue. Each of the three calls looks at the screen and queues the keys leading to
    // the next one; the final step count proves that all three took place.
    vt().SetOnEmpty([&](VirtualTerminal& v) {
        if (step == 0) {
            page = v.Dump();
            v.PushKeyCodes({kKeyF4, kKeyF1});
        } else if (step == 1) {
            EXPECT_EQ(v.Text(24, 0, 7), "Frames:");
            v.PushKeyCode(kKeyEnter);
        } else if (step == 2) {
            EXPECT_EQ(v.Dump(), page);
            v.PushKeyCode(kKeyEsc);
        }
        ++step;
    });
    EXPECT_EQ(Run(), kConfigExitQuit);
    EXPECT_EQ(step, 3);
}

// ---- The preview --------------------------------------------------------------------------

class PreviewTest : public ConfigScreenTest {
  public:
    // Each slot gets a different value, none equal to the fixed 0x17 and 0x1F of the key line, so
    // a cell's attribute tells which slot painted it.
    SettingsRecord record = [] {
        SettingsRecord r = DefaultSettingsRecord();
        r.framesColour = 0x31;
        r.normalColour = 0x42;
        r.globalColour = 0x53;
        r.barColour = 0x64;
        r.inactiveColour = 0x75;
        r.tagsColour = 0x16;
        r.globalTagsColour = 0x27;
        return r;
    }();
};

TEST_F(PreviewTest, NormalModePaintsEachSlot) {
    DrawColourSetup(record, PreviewMode::kNormal);
    EXPECT_EQ(vt().RowText(24),
              "Frames:F1/F2  Normal:F3/F4  Global:F5/F6  Bar:F7/F8  Inactive:F9/F10  Tags:Tt W ");
    // The bright cells are the key names and the mode letters N (column 14) and G (column 28);
    // colons, slashes and gaps stay plain.
    for (int col : {7, 8, 10, 14, 21, 28, 35, 46, 62, 65, 66, 67, 75, 76, 78})
        EXPECT_EQ(vt().AttrAt(24, col), 0x1F) << col;
    for (int col : {0, 6, 9, 20, 34, 77}) EXPECT_EQ(vt().AttrAt(24, col), 0x17) << col;
    EXPECT_EQ(vt().AttrAt(24, 15), 0x17);  // "ormal": the active mode
    EXPECT_EQ(vt().AttrAt(24, 19), 0x17);
    EXPECT_EQ(vt().AttrAt(24, 29), 0x53);  // "lobal" in the Global colour
    EXPECT_EQ(vt().AttrAt(24, 33), 0x53);

    // The clock is a fixed sample, so the row doesn't depend on the real time: 11 + 48 + 21
    // characters fill the 80 columns.
    EXPECT_EQ(vt().RowText(0), "  Path: D:\\" + std::string(48, ' ') + "06-22-94 12:34:11    ");
    EXPECT_EQ(vt().AttrAt(0, 2), 0x31);
    EXPECT_EQ(vt().Text(1, 0, 1), "\u250c");
    EXPECT_EQ(vt().Text(1, 58, 1), "\u252c");
    EXPECT_EQ(vt().Text(20, 58, 1), "\u2534");
    EXPECT_EQ(vt().AttrAt(1, 58), 0x31);

    EXPECT_EQ(vt().Text(2, 2, 3), "D:\\");
    EXPECT_EQ(vt().AttrAt(2, 2), 0x42);
    EXPECT_EQ(vt().Text(8, 5, 14), "DESCRIBE      ");
    // The bar covers the 14 cells of the padded name, columns 5 to 18; the neighbours at 4 and 19
    // prove that it stops there.
    for (int col = 5; col <= 18; ++col) EXPECT_EQ(vt().AttrAt(8, col), 0x64) << col;
    EXPECT_EQ(vt().AttrAt(8, 4), 0x42);
    EXPECT_EQ(vt().AttrAt(8, 19), 0x42);

    // Tagged sample files: only the mark in the tags colour while W is off.
    EXPECT_EQ(vt().Text(18, 20, 13), "\u2666CONFIG.SYS  ");
    EXPECT_EQ(vt().AttrAt(18, 20), 0x16);
    EXPECT_EQ(vt().AttrAt(18, 21), 0x42);
    EXPECT_EQ(vt().AttrAt(18, 1), 0x42);  // untagged

    EXPECT_EQ(vt().Text(21, 0, 35), "DIR        Avail   Branch   Compare");
    EXPECT_EQ(vt().Text(21, 11, 1), "A");
    EXPECT_EQ(vt().AttrAt(21, 11), 0x75);  // A: inactive
    EXPECT_EQ(vt().AttrAt(21, 12), 0x31);
    EXPECT_EQ(vt().Text(21, 19, 1), "B");
    EXPECT_EQ(vt().AttrAt(21, 19), 0x42);  // B: window colour
    EXPECT_EQ(vt().Text(21, 28, 1), "C");
    EXPECT_EQ(vt().AttrAt(21, 28), 0x75);

    EXPECT_EQ(vt().Text(11, 60, 17), "Bytes 114,400,301");
    EXPECT_EQ(vt().AttrAt(11, 60), 0x31);  // label
    EXPECT_EQ(vt().AttrAt(11, 66), 0x42);  // figure
}

TEST_F(PreviewTest, GlobalModeAndWholeNameTags) {
    record.wholeNameTags = 1;
    DrawColourSetup(record, PreviewMode::kGlobal);
    EXPECT_EQ(vt().AttrAt(24, 15), 0x42);  // "ormal" in the Normal colour
    EXPECT_EQ(vt().AttrAt(24, 29), 0x17);  // "lobal": the active mode
    EXPECT_EQ(vt().AttrAt(3, 30), 0x53);   // the list in the Global colour
    // The bar covers the 12 name cells and leaves out column 1, where an entry has its tag mark.
    for (int col = 2; col <= 13; ++col) EXPECT_EQ(vt().AttrAt(2, col), 0x64) << col;
    EXPECT_EQ(vt().AttrAt(2, 14), 0x53);
    // A tagged entry (row 3, first column) takes the global tags colour on all 13 cells.
    for (int col = 1; col <= 13; ++col) EXPECT_EQ(vt().AttrAt(3, col), 0x27) << col;
    EXPECT_EQ(vt().AttrAt(3, 14), 0x53);
    EXPECT_EQ(vt().AttrAt(21, 19), 0x53);  // hot letters in the window colour
    EXPECT_EQ(vt().AttrAt(21, 11), 0x75);
    EXPECT_EQ(vt().AttrAt(22, 0), 0x31);

    // Normal mode with W on: the whole directory-list entry.
    DrawColourSetup(record, PreviewMode::kNormal);
    // One mark cell and 12 name cells make the 13 columns from 20 to 32. This second drawing goes
    // over the first, so it must repaint what the global mode left.
    for (int col = 20; col <= 32; ++col) EXPECT_EQ(vt().AttrAt(18, col), 0x16) << col;
}

}  // namespace
