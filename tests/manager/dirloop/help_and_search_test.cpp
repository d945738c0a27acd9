// F1 and Ctrl+S through the whole file manager: the shipped help opened at the section of
// each window and prompt, and the search through the tagged files narrowing the tags, stopped
// with Esc, and continued by the viewer's Ctrl+V and Space.

#include <fstream>
#include <sstream>

#include "support/vpk_session.h"

namespace {

using Step = SessionStep;

// Turns the text into one key code per character and appends `after`. The default Enter accepts
// the prompt; a test that needs more keys behind the text passes its own list, Enter included.
std::vector<int> Typed(const std::string& text, std::vector<int> after = {kKeyEnter}) {
    std::vector<int> keys(text.begin(), text.end());
    keys.insert(keys.end(), after.begin(), after.end());
    return keys;
}
// Row 22, counted from 0, is the first of the bar rows; it shows which window or prompt is open.
std::string Bar(VirtualTerminal& t) {
    return t.RowText(22);
}
// Looks the name up in the list of the current pane and reads the tag of that pane. A name missing
// from the list fails the test, so an EXPECT_FALSE cannot pass merely because the file was not
// there.
bool Tagged(const std::string& name) {
    for (const FileEntry* e : gPanes.pane[gPanes.current].fileList.entries) {
        if (e->Name() == name) return e->IsTagged(gPanes.current);
    }
    ADD_FAILURE() << name << " is not in the list";
    return false;
}
// Tests the second tag bit, which Ctrl+S clears file by file as it goes. Unlike Tagged, a name
// that is not listed just gives false, so check the same name with Tagged first.
bool Pending(const std::string& name) {
    for (const FileEntry* e : gPanes.pane[gPanes.current].fileList.entries) {
        if (e->Name() == name) return e->flags[gPanes.current] & kSecondTagBit;
    }
    return false;
}

class HelpAndSearchTest : public VpkSessionTest {
  protected:
    void SetUp() override {
        VpkSessionTest::SetUp();
        // Binary mode keeps the bytes of the shipped help unchanged. If the file cannot be opened
        // the copy is simply empty, and nothing fails at this point.
        std::ifstream help(std::string(VPK_SOURCE_TREE) + "/share/VORPAK.HLP", std::ios::binary);
        std::ostringstream text;
        text << help.rdbuf();
        drives.MakeFile('C', "../home/VORPAK.HLP", text.str());
    }
};

TEST_F(HelpAndSearchTest, F1OpensTheSectionOfEachWindowAndPrompt) {
    drives.MakeFile('C', "WORK/a.txt", "a");
    // F1 where the bar row 1 starts with `where`, then Esc back there.
    auto help = [](const std::string& where, const std::string& section, int next) {
        // The lambdas capture the strings by value because the steps run later, inside Run, when
        // the parameters of this call are gone.
        return std::vector<Step>{
            {[where](VirtualTerminal& t) { EXPECT_EQ(Bar(t).substr(0, where.size()), where); },
             {kKeyF1}},
            {[section](VirtualTerminal& t) {
                 EXPECT_NE(t.RowText(0).find("VORPAK.HLP"), std::string::npos) << t.Dump();
                 // Only the start of the row is compared, but the heading must stand exactly on
                 // row 2, so help opened at another section fails even if the heading is further
                 // down.
                 EXPECT_EQ(t.RowText(2).substr(0, section.size()), section);
             },
             {kKeyEsc}},
            {[where](VirtualTerminal& t) {
                 EXPECT_EQ(Bar(t).substr(0, where.size()), where) << t.Dump();
             },
             {next}}};
    };
    std::vector<Step> steps;
    // The `next` key of each part opens the place the following part expects: Enter goes from the
    // tree to the file window, `f` from there to the Filespec prompt, and Esc leaves that prompt
    // again.
    for (const auto& part : {help("DIR ", " 1. THE DIRECTORY WINDOW", kKeyEnter),
                             help("FILE ", " 2.5 FILE WINDOW COMMANDS", 'f'),
                             help("Filespec:", " 1.4 FILE SPECIFICATIONS", kKeyEsc)})
        steps.insert(steps.end(), part.begin(), part.end());
    // A null check only sends keys; the first check of the following part confirms that the prompt
    // opened.
    steps.push_back({nullptr, {kKeyAltB}});
    for (const Step& s : help("Batch file line:", " 3.1 BATCH FILE LINES", kKeyEsc))
        steps.push_back(s);
    steps.push_back(
        {[](VirtualTerminal& t) { EXPECT_EQ(Bar(t).substr(0, 5), "FILE "); }, {kKeyEsc, 'q'}});
    EXPECT_EQ(Run({"/LF", "C:\\WORK"}, steps), 0);
}

TEST_F(HelpAndSearchTest, CtrlSKeepsTheTaggedFilesHoldingTheText) {
    // Each file covers one case: two matches, none, a match in other letter case, the text broken
    // by a space, and a match in a file that will be untagged.
    drives.MakeFile('C', "WORK/f1.txt", "say hello twice: hello");
    drives.MakeFile('C', "WORK/f2.txt", "nothing here");
    drives.MakeFile('C', "WORK/f3.txt", "HELLO in capitals");
    drives.MakeFile('C', "WORK/f4.txt", "hel lo");
    drives.MakeFile('C', "WORK/f5.txt", "hello, but not tagged");
    const uint8_t bar = gColours.barColour;
    // Ctrl+T tags all five files, End moves to f5.txt and `u` untags it, so the search starts with
    // four tagged files.
    int code =
        Run({"/LF", "C:\\WORK"},
            {{nullptr, {kKeyEnter}},
             {nullptr, {kKeyCtrlT, kKeyEnd, 'u', kKeyCtrlS}},
             {[](VirtualTerminal& t) {
                  EXPECT_EQ(Bar(t).substr(0, 33), "SEARCH all tagged files for text:") << t.Dump();
                  // Case sensitivity is off, which is why HELLO in f3.txt counts as a match for
                  // the typed hello.
                  EXPECT_EQ(t.Text(23, 56, 23), "F2 Case sensitive (no )");
                  EXPECT_EQ(t.Text(24, 0, 21), "Enter a search string");
              },
              Typed("hello")},
             {[](VirtualTerminal& t) {
                  EXPECT_TRUE(Tagged("f1.txt"));
                  EXPECT_FALSE(Tagged("f2.txt"));
                  EXPECT_TRUE(Tagged("f3.txt"));
                  EXPECT_FALSE(Tagged("f4.txt"));
                  EXPECT_FALSE(Tagged("f5.txt"));   // was not tagged, so not searched
                  EXPECT_FALSE(Pending("f1.txt"));  // processed
                  // End had moved the cursor to the last file; after the search it stands on the
                  // first.
                  EXPECT_EQ(gPanes.pane[0].cursor, 0);
                  EXPECT_EQ(Bar(t).substr(0, 5), "FILE ") << t.Dump();
                  EXPECT_EQ(t.Text(16, 67, 11), "          2");  // tagged files in the panel
              },
              {kKeyCtrlV}},
             {[](VirtualTerminal& t) {
                  EXPECT_EQ(t.Text(0, 0, 20), "FILE: C:\\WORK\\f1.txt") << t.Dump();
                  // The viewer counts only the files still tagged: f1.txt is the first of two.
                  EXPECT_EQ(t.Text(22, 76, 3), "1/2");
              },
              {kKeySpace}},
             {[&](VirtualTerminal& t) {
                  // The search text is the one Ctrl+S looked for.
                  EXPECT_EQ(t.AttrAt(2, 4), bar) << t.Dump();
                  EXPECT_NE(t.AttrAt(2, 17), bar);
              },
              {kKeySpace}},
             {[&](VirtualTerminal& t) { EXPECT_EQ(t.AttrAt(2, 17), bar); }, {kKeySpace}},
             {[&](VirtualTerminal& t) {
                  // No further match here: Space goes on in the next tagged file.
                  EXPECT_EQ(t.Text(0, 0, 20), "FILE: C:\\WORK\\f3.txt") << t.Dump();
                  EXPECT_EQ(t.Text(22, 76, 3), "2/2");
                  // HELLO starts f3.txt, so its match at column 0 is already highlighted on
                  // arrival, without another Space.
                  EXPECT_EQ(t.AttrAt(2, 0), bar);
              },
              {kKeyEsc}},
             {[](VirtualTerminal& t) { EXPECT_EQ(Bar(t).substr(0, 5), "FILE ") << t.Dump(); },
              {kKeyEsc, 'q'}}});
    EXPECT_EQ(code, 0);
}

TEST_F(HelpAndSearchTest, EscBetweenFilesKeepsTheRestTaggedAndPending) {
    drives.MakeFile('C', "WORK/f1.txt", "hello");
    for (const char* name : {"WORK/f2.txt", "WORK/f3.txt", "WORK/f4.txt", "WORK/f5.txt"})
        drives.MakeFile('C', name, "other");
    // Keys typed during the search: dropped before the first and the second file, Esc
    // before the third.
    int code =
        Run({"/LF", "C:\\WORK"}, {{nullptr, {kKeyEnter}},
                                  {nullptr, {kKeyCtrlT, kKeyCtrlS}},
                                  {nullptr, Typed("hello", {kKeyEnter, 'x', 'x', kKeyEsc})},
                                  {[](VirtualTerminal& t) {
                                       // One key is taken before each file: the first x lets
                                       // f1.txt be searched and keep its tag, the second lets
                                       // f2.txt be searched and lose it, and Esc stops before
                                       // f3.txt.
                                       EXPECT_TRUE(Tagged("f1.txt")) << t.Dump();
                                       EXPECT_FALSE(Tagged("f2.txt"));
                                       for (const char* name : {"f3.txt", "f4.txt", "f5.txt"}) {
                                           EXPECT_TRUE(Tagged(name)) << name;
                                           // Files not reached keep both bits, which tells them
                                           // apart from a file that was searched and matched.
                                           EXPECT_TRUE(Pending(name)) << name;
                                       }
                                   },
                                   {kKeyEsc, 'q'}}});
    EXPECT_EQ(code, 0);
}

}  // namespace
