// Stepping through the tagged files of the current list: the counter and the last-file mark,
// next and previous with and without Shift and round the ends, first and last, untagging in the
// viewer, a search that goes on into the next tagged file, a file that cannot be opened, and a
// program file of the list opening in Dump.

#include "manager/filewin/display/file_window_fixture.h"
#include "manager/filewin/tagging.h"
#include "manager/viewer/viewer_fixture.h"

namespace {

struct Step {
    std::function<void(VirtualTerminal&)> check = {};
    std::vector<int> keys = {};
    std::string text = {};
};

class ViewTaggedTest : public FileWindowTest {
  protected:
    void SetUp() override {
        FileWindowTest::SetUp();
        OpenKeyboard();
    }
    void TearDown() override {
        vt->SetOnEmpty(nullptr);
        FileWindowTest::TearDown();
    }

    // The files on C: and in the current list, in this order; those named in `tagged` tagged.
    void List(const std::vector<std::pair<std::string, std::string>>& files,
              const std::string& tagged) {
        DiskInfo* disk = MakeDisk('C');
        for (const auto& [name, text] : files) {
            if (text != "-") drives.MakeFile('C', name, text);
            AddFile(disk->root, name, text.size());
        }
        ListFiles({disk->root}, ViewMode::kDirectory);
        for (size_t i = 0; i < files.size(); ++i)
            if (tagged.find(files[i].first[0]) != std::string::npos) TagEntry(nullptr, i);
    }

    int RunTagged(int start, std::vector<Step> steps) {
        size_t next = 0;
        vt->SetOnEmpty([&](VirtualTerminal& t) {
            if (next >= steps.size()) return;
            Step& step = steps[next++];
            if (step.check) step.check(t);
            t.PushText(step.text);
            for (int key : step.keys) t.PushKeyCode(key);
        });
        const int index = ViewTaggedFiles(start);
        EXPECT_EQ(next, steps.size()) << "the viewer left early\n" << vt->Dump();
        vt->SetOnEmpty(nullptr);
        return index;
    }

    // The file shown and the counter at the end of bar row 1.
    static std::function<void(VirtualTerminal&)> Shows(const std::string& name,
                                                       const std::string& counter) {
        return [name, counter](VirtualTerminal& t) {
            EXPECT_EQ(t.Text(0, 0, 9 + static_cast<int>(name.size())), "FILE: C:\\" + name)
                << t.Dump();
            EXPECT_EQ(
                t.Text(22, 79 - static_cast<int>(counter.size()), static_cast<int>(counter.size())),
                counter);
        };
    }

    TempDrives drives{"C"};
};

TEST_F(ViewTaggedTest, StepsRoundTheTaggedFilesInBothDirections) {
    List({{"A.TXT", "a"}, {"X.TXT", "x"}, {"B.TXT", "b"}, {"P.COM", "plain text"}}, "ABP");
    const int index =
        RunTagged(1,  // an untagged entry before the second tagged one: that one comes first
                  {{[](VirtualTerminal& t) {
                        Shows("B.TXT", "2/3")(t);
                        EXPECT_EQ(t.Text(22, 0, 15), "VIEW ALL  ASCII");
                        EXPECT_EQ(t.Text(23, 10, 32), "Next/Previous Tagged File  Untag");
                        EXPECT_EQ(t.AttrAt(23, 10), gColours.normalColour);
                        EXPECT_EQ(t.AttrAt(23, 15), gColours.normalColour);
                        EXPECT_EQ(t.AttrAt(23, 37), gColours.normalColour);
                        EXPECT_EQ(t.AttrAt(23, 11), gColours.framesColour);
                    },
                    {'n'}},
                   {[](VirtualTerminal& t) {
                        Shows("P.COM", "3/3")(t);
                        EXPECT_EQ(t.Text(0, 63, 15), "DUMP  (masked )");  // a program of the list
                    },
                    {'n'}},
                   {Shows("A.TXT", "1/3"), {'P'}},  // round to the first; Shift+P goes forward
                   {Shows("B.TXT", "2/3"), {'p'}},
                   {Shows("A.TXT", "1/3"), {'N'}},  // Shift+N goes back, round to the last
                   {Shows("P.COM", "3/3"), {kKeyCtrlHome}},
                   {Shows("A.TXT", "1/3"), {kKeyCtrlEnd}},
                   {Shows("P.COM", "3/3"), {kKeyEsc}}});
    EXPECT_EQ(index, 3);
}

TEST_F(ViewTaggedTest, UntagInTheViewerShrinksTheCount) {
    List({{"A.TXT", "a"}, {"B.TXT", "b"}, {"C.TXT", "c"}}, "ABC");
    RunTagged(0, {{Shows("A.TXT", "1/3"), {'u', 'n'}},
                  {Shows("B.TXT", "1/2"), {'n'}},
                  {Shows("C.TXT", "2/2"), {'u', 'U', 'N'}},
                  {Shows("B.TXT", "1/1"), {'u', 'n'}}});  // no tagged file left: the stepper stops
    EXPECT_EQ(CurrentFileList().tag[0].count, 0u);
    EXPECT_EQ(gTree.pdiCurrent->tag[0].count, 0u);
}

TEST_F(ViewTaggedTest, ASearchRunningOutGoesOnInTheNextTaggedFile) {
    List({{"A.TXT", "one needle here\n"}, {"B.TXT", "nothing\n"}, {"C.TXT", "x\nneedle two\n"}},
         "ABC");
    const uint8_t bar = gColours.barColour;
    RunTagged(0,
              {{Shows("A.TXT", "1/3"), {'s'}},
               {{}, {kKeyEnter}, "needle"},
               {[&](VirtualTerminal& t) { EXPECT_EQ(t.AttrAt(2, 4), bar); }, {kKeySpace}},
               {[&](VirtualTerminal& t) {
                    // B had no match and is not the last: the search went on into C.
                    Shows("C.TXT", "3/3")(t);
                    EXPECT_EQ(t.AttrAt(3, 0), bar);
                    EXPECT_EQ(t.Text(22, 0, 8), "VIEW ALL");
                },
                {kKeySpace}},
               {[&](VirtualTerminal& t) { EXPECT_EQ(t.Text(22, 0, 13), "End of Search"); }, {'x'}},
               {{}, {kKeySpace}},  // after the end, the next search goes round to the first
               {[&](VirtualTerminal& t) {
                    Shows("A.TXT", "1/3")(t);
                    EXPECT_EQ(t.AttrAt(2, 4), bar);
                },
                {kKeyEsc}}});
}

TEST_F(ViewTaggedTest, AFileThatCannotBeOpenedStillLetsNAndPMoveOn) {
    List({{"A.TXT", "a"}, {"GONE.TXT", "-"}}, "AG");
    RunTagged(1, {{[](VirtualTerminal& t) {
                       EXPECT_NE(t.RowText(10).find("ERROR [2] - Cannot be opened!"),
                                 std::string::npos);
                   },
                   {'n'}},
                  {Shows("A.TXT", "1/2"), {'p'}},
                  {{}, {kKeyEsc}}});
}

}  // namespace
