// The menu window: the file found only by the program-file search, every key of the window
// and of the script editor with the file's contents after each change, undo, the messages,
// and running an item through VPK_MENU.CMD.

#include <unistd.h>

#include <fstream>

#include "manager/menu/menu_file.h"
#include "manager/menu/menu_run.h"
#include "manager/menu/menu_window.h"
#include "manager/tools/run_command.h"
#include "manager/tools/tools_fixture.h"
#include "platform/fault_injection.h"
#include "screen/history.h"
#include "screen/key_codes.h"
#include "settings/colour_scheme.h"

namespace {

using namespace std::string_literals;

// An outline written as levels and descriptions, "0T 1A 2a": each item a level digit and a
// one-letter name (scripts as given separately).
std::string Outline(const std::vector<MenuItem>& items) {
    // Items are joined by single spaces with no trailing one, so kBase becomes "0T 1A 2a 1B".
    // Scripts are left out, which is why the script test looks at the items themselves.
    std::string out;
    for (const MenuItem& item : items)
        out += (out.empty() ? "" : " ") + std::to_string(item.level) + item.description;
    return out;
}

// Each test prepares the file at menuPath, hands the virtual terminal a callback that supplies
// keys, and calls ApplicationMenu, which returns once those keys have closed the window. The
// results are then read from the file, not from the window's memory.
class MenuWindowTest : public ToolsTest {
  protected:
    void SetUp() override {
        ToolsTest::SetUp();
        menuPath = config + "/VPK_MENU.DAT";
    }
    void WriteMenu(const std::vector<MenuItem>& items, int top = 0, int row = 0) {
        std::ofstream(menuPath, std::ios::binary) << SerializeMenu(items, top, row);
    }
    std::string FileBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Parsing the bytes on disk means a change that was shown but not saved fails the test.
    MenuContents Saved() { return ParseMenu(FileBytes(menuPath)); }
    // Keys given one at a time, each when the window asks for the next.
    void Keys(std::vector<std::vector<int>> steps) {
        // The terminal keeps the callback after Keys has returned, so the queue is owned through a
        // shared pointer captured by value. A local deque captured by reference would be gone by
        // the first key request.
        auto left = std::make_shared<std::deque<std::vector<int>>>(steps.begin(), steps.end());
        vt->SetOnEmpty([left](VirtualTerminal& t) {
            // When the steps have run out, nothing more is pushed, so a list of steps has to end
            // with the key that closes the window.
            if (left->empty()) return;
            for (int key : left->front()) {
                // Values from 0x10000 upward stand for typed text and lower ones for key codes.
                // The 'N' of Typed("N") is 0x1004E here and goes in as the text "N", while a bare
                // 'a' goes in as a key code.
                if (key >= 0x10000) {
                    t.PushText(std::string(1, static_cast<char>(key - 0x10000)));
                } else {
                    t.PushKeyCode(key);
                }
            }
            left->pop_front();
        });
    }
    static std::vector<int> Typed(const std::string& text) {
        std::vector<int> keys;
        // Without the cast a byte above 0x7F could be negative where char is signed; -1 would give
        // 0xFFFF, below the mark, and be taken for a key code.
        for (char c : text) keys.push_back(0x10000 + static_cast<unsigned char>(c));
        // Enter confirms the entry field, so a case that cancels gives its characters and Esc
        // directly instead of using Typed.
        keys.push_back(kKeyEnter);
        return keys;
    }

    std::string menuPath;
};

// A has both a script and a child, so the tests can tell whether a change to A leaves the item
// beneath it in place.
const std::vector<MenuItem> kBase = {
    {"T", 0, {}},
    {"A", 1, {"echo a"}},
    {"a", 2, {}},
    {"B", 1, {}},
};

// The highlight starts on T, so one Down reaches A at index 1. Deleting A leaves its child at
// level 2 directly under the title, while moving A down past B takes the child along. Moving "a"
// right is refused because level 3 would be two deeper than A above it; B may go to level 2
// because the item above it is already there.
TEST_F(MenuWindowTest, EachKeyAndTheFileAfterIt) {
    struct Case {
        const char* name;
        std::vector<std::vector<int>> keys;
        const char* outline;
        // Index into the saved items, counted from the title at 0.
        int highlighted;
    } cases[] = {
        {"add after A", {{kKeyDown, 'a'}, Typed("N"), {'q'}}, "0T 1A 2N 2a 1B", 2},
        {"add cancelled", {{kKeyDown, 'A'}, {'x', kKeyEsc}, {'q'}}, "0T 1A 2a 1B", 1},
        {"rename", {{kKeyDown, 'r'}, {kKeyCtrlBackspace}, Typed("Z"), {'q'}}, "0T 1Z 2a 1B", 1},
        {"rename cancelled", {{kKeyDown, 'R'}, {'x', kKeyEsc}, {'q'}}, "0T 1A 2a 1B", 1},
        {"delete keeps children", {{kKeyDown, 'd'}, {'y'}, {'q'}}, "0T 2a 1B", 1},
        {"delete refused", {{kKeyDown, 'D'}, {'n'}, {kKeyEsc}}, "0T 1A 2a 1B", 1},
        {"title stays", {{'d'}, {'q'}}, "0T 1A 2a 1B", 0},
        {"move down", {{kKeyDown, 'm'}, {kKeyDown}, {kKeyEnter}, {'q'}}, "0T 1B 1A 2a", 2},
        {"move left and up",
         {{kKeyDown, kKeyDown, 'M'}, {kKeyLeft}, {kKeyUp}, {kKeyEnter}, {'q'}},
         "0T 1a 1A 1B",
         1},
        {"move right refused",
         {{kKeyEnd, kKeyUp, 'm'}, {kKeyRight}, {kKeyEnter}, {'q'}},
         "0T 1A 2a 1B",
         2},
        {"move right", {{kKeyEnd, 'm'}, {kKeyRight}, {kKeyEnter}, {kKeyEsc}}, "0T 1A 2a 2B", 3},
        {"undo", {{kKeyDown, 'd'}, {'y'}, {'u'}, {'y'}, {kKeyEnd, 'q'}}, "0T 1A 2a 1B", 3},
    };
    for (const Case& c : cases) {
        // The previous case has changed the file, so both the outline and the cursor are put back
        // first.
        WriteMenu(kBase);
        Keys(c.keys);
        ApplicationMenu(-1);
        const MenuContents saved = Saved();
        EXPECT_EQ(Outline(saved.items), c.outline) << c.name;
        // The file stores the first visible item and the cursor's row below it; their sum is the
        // item's index, whatever the scrolling.
        EXPECT_EQ(saved.top + saved.row, c.highlighted) << c.name;
        // Serializing the parsed contents again has to give the same bytes, which shows that
        // parsing lost nothing of what was saved.
        EXPECT_EQ(FileBytes(menuPath), SerializeMenu(saved.items, saved.top, saved.row));
    }
}

TEST_F(MenuWindowTest, ScriptEditor) {
    WriteMenu(kBase);
    // The first step opens the editor on A. Tab and Shift+Tab go to another item's script without
    // leaving the editor, Esc goes back to the menu window, and q closes that and saves.
    Keys({{kKeyDown, 'e'},
          {'i'},
          Typed("first"),
          {kKeyEnd, 'E'},
          Typed("last"),
          {kKeyHome, kKeyDown, kKeyEnter},
          {kKeyCtrlBackspace, kKeyEnter},
          {kKeyTab, 'i'},
          Typed("for a"),
          {kKeyShiftTab, kKeyShiftTab, kKeyShiftTab, 'i'},
          Typed("title"),
          {kKeyDown, 'd'},
          {kKeyHome, 'd'},
          {kKeyEsc},
          {'q'}});
    ApplicationMenu(-1);
    const MenuContents saved = Saved();
    ASSERT_EQ(saved.items.size(), 4u);
    EXPECT_TRUE(saved.items[0].script.empty());  // "title" added, then deleted
    // "first" went in before "echo a" and "last" after it. The line between them was then cleared
    // and confirmed empty, which removed it instead of leaving a blank line.
    EXPECT_EQ(saved.items[1].script, (std::vector<std::string>{"first", "last"}));
    EXPECT_EQ(saved.items[2].script, (std::vector<std::string>{"for a"}));
}

TEST_F(MenuWindowTest, DrawingAndGraphics) {
    // The saved position is top 0, row 2, so the window must open with the cursor on "a", at
    // screen row 3 + 2 = 5.
    WriteMenu(kBase, 0, 2);
    std::vector<std::string> rows;
    int step = 0;
    vt->SetOnEmpty([&](VirtualTerminal& t) {
        // The same checks run before and after 'g', so switching the line graphics must leave the
        // title, the colours and the command line as they were.
        if (step == 0 || step == 1) {
            rows.push_back(t.Text(3, 11, 20) + "|" + t.Text(4, 11, 20) + "|" + t.Text(5, 11, 20));
            EXPECT_EQ(t.Text(0, 36, 9), "VorlaMenu");
            EXPECT_EQ(t.AttrAt(5, 11), gColours.barColour);  // the saved cursor row
            EXPECT_EQ(t.AttrAt(4, 11), gColours.normalColour);
            EXPECT_EQ(t.Text(22, 0, 20), "MENU      Add item  ");
            EXPECT_EQ(t.AttrAt(22, 10), gColours.hotColour);
            EXPECT_EQ(t.AttrAt(22, 11), gColours.framesColour);
        }
        // The first request is answered with 'g' and later ones with 'q', so the window is drawn
        // once in each style before it closes.
        t.PushKeyCode(step++ == 0 ? 'g' : 'q');
    });
    ApplicationMenu(-1);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], " T                  |    A               |       a            ");
    // A gets a branch with a continuing line because B follows at the same level, and that line
    // runs on past "a". "a" gets the closing corner as the last child of A.
    EXPECT_EQ(rows[1], " T                  | ├──A               | │  └──a            ");
    EXPECT_TRUE(RememberedFlag(9));  // kept in the history file's settings
}

TEST_F(MenuWindowTest, MissingFileAndFilesOutsideTheSearch) {
    // A menu beside the user's files is never read.
    const std::string elsewhere = drives.Host('C', "WORK");
    // The planted file lies in what becomes the working directory, so a lookup by bare name would
    // find it.
    std::ofstream(elsewhere + "/VPK_MENU.DAT", std::ios::binary)
        << SerializeMenu({{"planted", 0, {"touch PWNED"}}}, 0, 0);
    const std::string previous = std::filesystem::current_path();
    ASSERT_EQ(chdir(elsewhere.c_str()), 0);
    std::string message;
    std::string ok;
    // The first request comes from the message, whose row is kept and answered with Enter. The
    // second comes from the menu, where the default title must stand instead of "planted".
    vt->SetOnEmpty([&](VirtualTerminal& t) {
        if (message.empty()) {
            message = t.RowText(24);
            ok = t.Text(24, 73, 6);
            t.PushKeyCode(kKeyEnter);
            return;
        }
        EXPECT_EQ(t.Text(3, 12, 46), std::string(kMenuTitle));
        t.PushKeyCode('q');
    });
    ApplicationMenu(-1);
    // The working directory belongs to the whole process, so it is restored before the remaining
    // checks and the tests that follow.
    ASSERT_EQ(chdir(previous.c_str()), 0);
    EXPECT_EQ(message.substr(0, 23), "VPK_MENU.DAT Not found!");
    EXPECT_EQ(ok, "◄─┘ ok");
    // Leaving made the file in the configuration directory.
    EXPECT_EQ(FileBytes(menuPath), SerializeMenu(DefaultMenu().items, 0, 0));
}

TEST_F(MenuWindowTest, UnreadableAndUnwritableFiles) {
    WriteMenu(kBase);
    const std::string before = FileBytes(menuPath);
    std::string message;
    // The fault is set before the window opens, so it strikes the reading of the menu.
    FaultInjector::FailNth(1, EIO, 100);
    vt->SetOnEmpty([&](VirtualTerminal& t) {
        if (message.empty()) message = t.RowText(24);
        t.PushKeyCode(message.empty() ? kKeyEnter : 'q');
    });
    ApplicationMenu(-1);
    FaultInjector::Reset();
    // The prefix "Cannot open: " is 13 characters long. Just that and the path are compared, since
    // the row goes on to the screen's edge.
    EXPECT_EQ(message.substr(0, 13 + menuPath.size()), "Cannot open: " + menuPath);
    EXPECT_EQ(FileBytes(menuPath), before);  // an unread menu is not written over

    message.clear();
    int beeps = 0;
    int step = 0;
    vt->SetOnEmpty([&](VirtualTerminal& t) {
        // The fault is set at the first key request, when the menu has already been read. Set
        // earlier, it would hit the reading again and the save would not be tested.
        if (step++ == 0) {
            FaultInjector::FailNth(1, ENOSPC, 100);
            t.PushKeyCodes({kKeyDown, 'd', 'y', 'q'});
            return;
        }
        message = t.RowText(24);
        beeps = t.BeepCount();
        t.PushKeyCode(kKeyEnter);
    });
    // Beeps from the first half of the test must not count towards the one expected here.
    vt->ResetCounters();
    ApplicationMenu(-1);
    FaultInjector::Reset();
    EXPECT_EQ(message.substr(0, 17 + menuPath.size()), "Cannot write to: " + menuPath);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(FileBytes(menuPath), before);  // the changes are lost, the file as it was
}

TEST_F(MenuWindowTest, RunningAnItem) {
    // The apostrophe would end a single-quoted shell word, so this name shows whether the
    // parameters are quoted properly.
    drives.MakeFile('C', "WORK/it's.txt");
    LogWork();
    WriteMenu({{"T", 0, {}},
               {"Record", 1, {QuoteForShell(recorder) + " %1 %6", "echo done >> %3/log"}},
               {"Empty", 1, {}}});
    const std::string batch = config + "/VPK_MENU.CMD";
    Keys({{kKeyDown, kKeyEnter}, {'q'}});
    ApplicationMenu(IndexOf("it's.txt"));
    const std::string file = drives.Host('C', "WORK/it's.txt");
    // The recorder notes its working directory first and then its arguments: the file for %1 and
    // the directory's name for %6. The apostrophe arrives intact.
    EXPECT_EQ(Recorded(), (std::vector<std::string>{Real(drives.Host('C', "WORK")), file, "WORK"}));
    // The batch is still there after the run, so the substitution can be compared exactly. %3 is
    // replaced by the quoted directory alone, and the "/log" behind it joins on as the same shell
    // word.
    EXPECT_EQ(FileBytes(batch), "#!/bin/sh\n" + QuoteForShell(recorder) + " " +
                                    QuoteForShell(file) + " 'WORK'\necho done >> " +
                                    QuoteForShell(drives.Host('C', "WORK")) + "/log\nexit\n");
    EXPECT_EQ(FileBytes(drives.Host('C', "WORK/log")), "done\n");

    // From the directory window, for the directory; an empty script runs nothing.
    Keys({{kKeyEnd, kKeyEnter}, {'q'}});
    ApplicationMenu(-1);
    EXPECT_EQ(FileBytes(batch), "#!/bin/sh\nexit\n");
    // The count covers both runs, the one with the empty script included.
    EXPECT_EQ(vt->SuspendCount(), 2);
}

}  // namespace
