// The viewer from the file window over real files: v, Alt+V with and without a viewer program,
// Ctrl+V through the tagged files, and the Autoview pane's round trip (shifted keys scroll the
// pane, every other key works the file window).

#include <functional>
#include <vector>

#include "core/file_sort.h"
#include "manager/fileloop/file_loop.h"
#include "manager/filewin/display/file_window_fixture.h"
#include "manager/process/process_globals.h"
#include "support/temp_drive.h"

namespace {

struct Step {
    std::function<void(VirtualTerminal&)> check = {};
    std::vector<int> keys = {};
    std::vector<KeyRecord> records = {};  // after the keys: keys with their shift flags
};

KeyRecord Shifted(uint8_t scan) {
    return KeyRecord{kCharExtended, scan, kShiftLeft, 0};
}

class FileLoopViewTest : public FileWindowTest {
  protected:
    void SetUp() override {
        FileWindowTest::SetUp();
        OpenKeyboard();
        disk = MakeDisk('C');
        std::string alpha;
        for (int i = 1; i <= 30; ++i) alpha += "alpha " + std::to_string(i) + "\n";
        for (const auto& [name, text] :
             std::vector<std::pair<std::string, std::string>>{{"ALPHA.TXT", alpha},
                                                              {"BETA.TXT", "beta\n"},
                                                              {"GAMMA.TXT", "gamma\n"},
                                                              {"ZETA.TXT", "zeta\n"}}) {
            drives.MakeFile('C', name, text);
            AddFile(disk->root, name, text.size());
        }
        SortDirFiles(disk->root);
        gTree.diskCount = 1;
        DrawMainFrame(false, true);
    }
    void TearDown() override {
        vt->SetOnEmpty(nullptr);
        gTree.diskCount = 0;
        FileWindowTest::TearDown();
    }

    KeyCode Run(std::vector<Step> steps, bool autoview = false) {
        size_t next = 0;
        vt->SetOnEmpty([&](VirtualTerminal& t) {
            if (next >= steps.size()) return;
            Step& step = steps[next++];
            if (step.check) step.check(t);
            for (int key : step.keys) t.PushKeyCode(key);
            for (const KeyRecord& r : step.records) t.PushRecord(r);
        });
        const KeyCode result = OpenFileWindowFromTree(ViewMode::kDirectory, false, autoview, 0);
        EXPECT_EQ(next, steps.size()) << "the window closed early\n" << vt->Dump();
        vt->SetOnEmpty(nullptr);
        return result;
    }

    static std::string Row(VirtualTerminal& t, int row) {
        std::string text = t.RowText(row);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    }

    TempDrives drives{"C"};
    DiskInfo* disk = nullptr;
};

TEST_F(FileLoopViewTest, VAndCtrlVOpenTheViewer) {
    Run({{{}, {'v'}},
         {[](VirtualTerminal& t) {
              EXPECT_EQ(t.Text(0, 0, 18), "FILE: C:\\ALPHA.TXT") << t.Dump();
              EXPECT_EQ(Row(t, 2), "alpha 1");
          },
          {kKeyEsc}},
         {[](VirtualTerminal& t) {
              EXPECT_EQ(t.Text(2, 2, 5), "ALPHA");  // the file window as it was
              EXPECT_EQ(Row(t, 22).substr(0, 4), "FILE");
          },
          {kKeyAltV, kKeyCtrlV}},  // no viewer program: Alt+V does nothing; nothing tagged
         {[](VirtualTerminal& t) {
              EXPECT_EQ(Row(t, 24).substr(0, 48),
                        "Error: There are no tagged files to operate with");
          },
          {kKeyEnter, 't', kKeyDown, 't', kKeyUp, kKeyUp, kKeyDown, kKeyCtrlV}},
         {[](VirtualTerminal& t) {
              // From BETA (untagged) the next tagged file: GAMMA, the second of two.
              EXPECT_EQ(t.Text(0, 0, 18), "FILE: C:\\GAMMA.TXT");
              EXPECT_EQ(t.Text(22, 76, 3), "2/2");
          },
          {'n'}},
         {[](VirtualTerminal& t) { EXPECT_EQ(t.Text(0, 0, 18), "FILE: C:\\ALPHA.TXT"); },
          {kKeyEsc}},
         {[](VirtualTerminal& t) {
              EXPECT_EQ(gPanes.pane[0].cursor, 0);  // where the viewer ended
              EXPECT_EQ(Row(t, 22).substr(0, 4), "FILE");
          },
          {kKeyEsc}}});
}

TEST_F(FileLoopViewTest, TheViewerProgramOfTheSettingsViewsInstead) {
    const std::string copy = drives.Host('C', "COPY.OUT");
    gProcess.viewer = "sh -c 'cat \"$0\" >> " + copy + "'";
    // Keys typed ahead of a program run are dropped: Alt+V comes after the first run.
    Run({{{}, {kKeyDown, 'v'}}, {{}, {kKeyAltV}}, {{}, {kKeyEsc}}});
    EXPECT_EQ(drives.ReadFile('C', "COPY.OUT"), "beta\nbeta\n");
    EXPECT_EQ(vt->SuspendCount(), 2);
}

TEST_F(FileLoopViewTest, AutoviewPaneScrollsWithShiftAndHandsOtherKeysBack) {
    const uint8_t scan_h = ScanCodeOfChar('h');
    Run({{{}, {kKeyF7}},
         {[](VirtualTerminal& t) {
              EXPECT_EQ(Row(t, 22).substr(0, 8), "AUTOVIEW") << t.Dump();
              EXPECT_EQ(t.Text(2, 16, 7), "alpha 1");
              EXPECT_EQ(t.Text(3, 16, 7), "alpha 2");
          },
          {},
          {Shifted(kScanDown), Shifted(kScanDown)}},
         {[](VirtualTerminal& t) {
              EXPECT_EQ(t.Text(2, 16, 7), "alpha 3");  // the pane scrolled, the list did not
              EXPECT_EQ(gPanes.pane[0].cursor, 0);
          },
          {kKeyDown}},
         {[](VirtualTerminal& t) {
              EXPECT_EQ(gPanes.pane[0].cursor, 1);
              EXPECT_EQ(t.Text(2, 16, 4), "beta");
              EXPECT_EQ(t.Text(3, 16, 10), std::string(10, ' '));
          },
          {},
          {KeyRecord{'H', scan_h, kShiftLeft, U'H'}}},
         {[](VirtualTerminal& t) {
              EXPECT_EQ(t.Text(2, 16, 22), "00000000  62 65 74 61 ");  // Hex in the pane
          },
          {'Z'}},  // no command of the viewer: the speed search of the file window
         {[](VirtualTerminal& t) {
              EXPECT_EQ(gPanes.pane[0].cursor, 3);
              EXPECT_EQ(t.Text(2, 16, 4), "zeta");
          },
          {kKeyEnter}},  // Enter leaves Autoview
         {[](VirtualTerminal& t) {
              EXPECT_FALSE(gFileWindow.autoviewOn);
              EXPECT_EQ(Row(t, 22).substr(0, 4), "FILE");
          },
          {kKeyEsc}}});
}

}  // namespace
