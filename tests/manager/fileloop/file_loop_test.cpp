// The file command loop opened from the tree and driven by scripted keys: each kind of list,
// tagging with the statistics panel's counters, invert, the tagged-only view, Autoview, split
// panes with different filespecs, result codes, speed search and the keys still to be wired.

#include <functional>
#include <vector>

#include "core/file_sort.h"
#include "manager/fileloop/file_loop.h"
#include "manager/filewin/display/file_window_fixture.h"
#include "manager/filewin/tagging.h"
#include "screen/command_bar.h"

namespace {

// One step of a session: look at the screen, then give the next keys.
struct Step {
    std::function<void(VirtualTerminal&)> check;
    std::vector<int> keys;
};

int gTreeRedraws = 0;
void CountTreeRedraw() {
    ++gTreeRedraws;
}

std::string Number(const std::string& digits) {
    return std::string(11 - digits.size(), ' ') + digits;
}

class FileLoopTest : public FileWindowTest {
  protected:
    void SetUp() override {
        FileWindowTest::SetUp();
        OpenKeyboard();
        gFileLoop.hooks.redrawTree = CountTreeRedraw;
        gTreeRedraws = 0;
        disk = MakeDisk();
        sub = AddDir(disk->root, "SUB");
        deep = AddDir(sub, "DEEP");
        for (const char* name : {"ALPHA.TXT", "BETA.C", "GAMMA.TXT", "DELTA.C", "RHO.TXT"})
            AddFile(disk->root, name, 100);
        AddFile(sub, "SUBA.TXT", 10);
        AddFile(sub, "SUBB.C", 20);
        AddFile(deep, "DEEP.TXT", 1000);
        SortDirFiles(disk->root);  // ALPHA BETA DELTA GAMMA RHO
        gTree.diskCount = 1;
        DrawMainFrame(false, true);
    }
    void TearDown() override {
        gTree.diskCount = 0;
        FileWindowTest::TearDown();
    }

    // Opens the window from the tree; the steps run whenever the loop waits for a key, then Esc
    // follows (the virtual keyboard's answer when the script is empty).
    KeyCode Run(ViewMode view, std::vector<Step> steps, bool taggedOnly = false,
                bool autoview = false) {
        size_t next = 0;
        vt->SetOnEmpty([&](VirtualTerminal& t) {
            if (next >= steps.size()) return;
            Step& step = steps[next++];
            if (step.check) step.check(t);
            for (int key : step.keys) t.PushKeyCode(key);
        });
        KeyCode result = OpenFileWindowFromTree(view, taggedOnly, autoview, 0);
        EXPECT_EQ(next, steps.size()) << "the window closed early\n" << vt->Dump();
        vt->SetOnEmpty(nullptr);
        return result;
    }

    static std::string Row(VirtualTerminal& t, int row) { return t.RowText(row); }
    static std::string Tagged(VirtualTerminal& t) { return t.Text(16, 67, 11); }
    static std::string TaggedBytes(VirtualTerminal& t) { return t.Text(17, 67, 11); }

    DiskInfo* disk = nullptr;
    SubdirInfo* sub = nullptr;
    SubdirInfo* deep = nullptr;
};

TEST_F(FileLoopTest, DirectoryListTagsAndUntagsWithTheCountersInStep) {
    KeyCode result =
        Run(ViewMode::kDirectory,
            {{[](VirtualTerminal& t) {
                  EXPECT_EQ(Row(t, 22).substr(0, 20), "FILE      Attributes") << t.Dump();
                  EXPECT_EQ(t.Text(8, 59, 15), "DIRECTORY Stats");
                  EXPECT_EQ(t.Text(18, 68, 9), "File     ");
                  EXPECT_EQ(t.Text(16, 58, 1), "\u2502");  // the large window has no divider
                  EXPECT_EQ(t.Text(2, 2, 5), "ALPHA");
                  EXPECT_EQ(Tagged(t), Number("0"));
              },
              {'t', 't', 't'}},
             {[](VirtualTerminal& t) {
                  for (int row = 2; row <= 4; ++row) EXPECT_EQ(t.Text(row, 1, 1), kTag) << row;
                  EXPECT_EQ(t.Text(5, 1, 1), " ");
                  EXPECT_EQ(Tagged(t), Number("3"));
                  EXPECT_EQ(TaggedBytes(t), Number("300"));
                  // The cursor went down after each tag.
                  EXPECT_EQ(gPanes.pane[0].cursor, 3);
              },
              {kKeyUp, 't', 'u', kKeyUp, kKeyUp, 'u'}},
             {[&](VirtualTerminal& t) {
                  // t on tagged DELTA only moved down; u on untagged GAMMA too; then DELTA went.
                  EXPECT_EQ(Tagged(t), Number("2"));
                  EXPECT_EQ(TaggedBytes(t), Number("200"));
                  EXPECT_EQ(disk->tag[0].count, 2u);
                  EXPECT_EQ(disk->root->Tag(0).count, 2u);
                  EXPECT_FALSE(disk->root->files[2].IsTagged(0));
                  EXPECT_EQ(disk->tag[1].count, 0u);
              },
              {kKeyEnd, 't', 't'}},
             {[&](VirtualTerminal& t) {
                  // t on the last entry tags it and the cursor stays there.
                  EXPECT_EQ(gPanes.pane[0].cursor, 4);
                  EXPECT_EQ(Tagged(t), Number("3"));
              },
              {kKeyCtrlT}},
             {[](VirtualTerminal& t) { EXPECT_EQ(Tagged(t), Number("5")); }, {kKeyCtrlU}},
             {[](VirtualTerminal& t) { EXPECT_EQ(TaggedBytes(t), Number("0")); }, {kKeyEsc}}});
    EXPECT_EQ(result, kKeyRefresh);  // back to the tree, drawn; its bar still to show
    EXPECT_TRUE(gPanes.pane[0].fileList.entries.empty());
    EXPECT_EQ(gPanes.pane[0].cursor, 0);
    EXPECT_EQ(gPanes.pane[0].viewMode, ViewMode::kDirectory);
    EXPECT_EQ(gKeyboard.barContext, BarContext::kDir);
    EXPECT_EQ(gTree.psiCurrent, disk->root);
    EXPECT_EQ(gTreeRedraws, 1);
    EXPECT_EQ(vt->RowText(22).substr(0, 3), "DIR");
    EXPECT_EQ(vt->Text(16, 58, 1), "\u2524");  // the tree's divider is back
}

TEST_F(FileLoopTest, BranchShowallAndGlobalLists) {
    gTree.psiCurrent = sub;
    KeyCode result =
        Run(ViewMode::kBranch, {{[&](VirtualTerminal& t) {
                                     EXPECT_EQ(t.Text(8, 59, 18), "BRANCH Statistics ") << t.Dump();
                                     EXPECT_EQ(CurrentFileCount(), 3u);  // SUB and DEEP
                                     EXPECT_EQ(t.Text(2, 2, 4), "DEEP");
                                     // The entry's directory on the title row.
                                     EXPECT_NE(Row(t, 0).find("C:\\SUB\\DEEP"), std::string::npos);
                                     EXPECT_EQ(t.AttrAt(3, 5), gColours.globalColour);
                                 },
                                 {'t', kKeyCtrlT}},
                                {[&](VirtualTerminal& t) {
                                     EXPECT_EQ(Tagged(t), Number("3"));
                                     EXPECT_EQ(TaggedBytes(t), Number("1,030"));
                                     EXPECT_EQ(deep->Tag(0).count, 1u);
                                     EXPECT_EQ(sub->Tag(0).count, 2u);
                                 },
                                 {kKeyHome, '\\'}}});
    // "\" hands the tree the highlighted entry's directory.
    EXPECT_EQ(result, kFileResultShowTreeAt);
    EXPECT_EQ(gTree.psiCurrent, deep);

    gTree.psiCurrent = disk->root;
    result = Run(ViewMode::kShowall, {{[](VirtualTerminal& t) {
                                           EXPECT_EQ(t.Text(8, 59, 18), "SHOWALL Statistics");
                                           EXPECT_EQ(CurrentFileCount(), 8u);
                                           EXPECT_EQ(Tagged(t), Number("3"));
                                       },
                                       {kKeyCtrlU}}});
    EXPECT_EQ(result, kKeyRefresh);  // back to the tree, drawn; its bar still to show
    EXPECT_EQ(disk->tag[0].count, 0u);

    DiskInfo* d = MakeDisk('D');
    gTree.diskCount = 2;
    AddFile(d->root, "OTHER.BIN", 5000);
    result = Run(ViewMode::kGlobal, {{[](VirtualTerminal& t) {
                                          EXPECT_EQ(t.Text(8, 59, 18), "GLOBAL Statistics ");
                                          EXPECT_EQ(CurrentFileCount(), 9u);
                                          EXPECT_EQ(t.Text(10, 67, 11), Number("9"));
                                      },
                                      {kKeyCtrlT, '>'}}});
    EXPECT_EQ(result, '>');  // two drives: the next drive
    EXPECT_EQ(d->tag[0].bytes, 5000u);
    EXPECT_EQ(disk->tag[0].count, 8u);
}

TEST_F(FileLoopTest, ListsThatCannotOpen) {
    // A branch without files: back to the Directory view, refreshed.
    gTree.psiCurrent = AddDir(disk->root, "EMPTY");
    EXPECT_EQ(OpenFileWindowFromTree(ViewMode::kBranch, false, false, 0), kKeyRefresh);
    EXPECT_EQ(gPanes.pane[0].viewMode, ViewMode::kDirectory);
    // A directory whose files all fail the filespec: nothing happens.
    ASSERT_TRUE(SetPaneFilespec(0, "*.XYZ"));
    ApplyFilespecEverywhere();
    gTree.psiCurrent = disk->root;
    EXPECT_EQ(OpenFileWindowFromTree(ViewMode::kDirectory, false, false, 0), 0);
    // Showall tagged-only with nothing tagged.
    ASSERT_TRUE(SetPaneFilespec(0, "*.*"));
    ApplyFilespecEverywhere();
    EXPECT_EQ(OpenFileWindowFromTree(ViewMode::kShowall, true, false, 0), kKeyRefresh);
    EXPECT_FALSE(gPanes.pane[0].taggedOnly);
}

TEST_F(FileLoopTest, TaggedOnlyViewAndInvert) {
    Run(ViewMode::kDirectory,
        {{nullptr, {kKeyCtrlF4}},
         {[](VirtualTerminal& t) {
              // Nothing tagged: the message, and the list stays.
              EXPECT_EQ(Row(t, 24).substr(0, 48),
                        "Error: There are no tagged files to operate with");
          },
          {kKeyEnter}},
         {[](VirtualTerminal& t) {
              EXPECT_EQ(CurrentFileCount(), 5u);
              EXPECT_FALSE(gPanes.pane[0].taggedOnly);
              EXPECT_EQ(Row(t, 22).substr(0, 4), "FILE");  // the bar is back
          },
          {'t', kKeyDown, 't', kKeyCtrlF4}},
         {[](VirtualTerminal& t) {
              EXPECT_EQ(CurrentFileCount(), 2u);
              EXPECT_TRUE(gPanes.pane[0].taggedOnly);
              EXPECT_EQ(t.Text(8, 77, 1), kTag);
              EXPECT_EQ(t.Text(2, 2, 5), "ALPHA");
              EXPECT_EQ(t.Text(3, 2, 5), "DELTA");
              EXPECT_EQ(gPanes.pane[0].cursor, 0);
          },
          {kKeyCtrlF4}},
         {[](VirtualTerminal& t) {
              EXPECT_EQ(CurrentFileCount(), 5u);
              EXPECT_EQ(t.Text(8, 77, 1), " ");
              EXPECT_EQ(t.Text(3, 2, 4), "BETA");  // sorted again
          },
          {kKeyCtrlI, 'T'}},
         {[](VirtualTerminal& t) {
              // The whole list inverted: BETA, DELTA and RHO.
              EXPECT_EQ(Tagged(t), Number("3"));
              EXPECT_EQ(t.Text(2, 1, 1), " ");
              EXPECT_EQ(t.Text(3, 1, 1), kTag);
          },
          {'i', 'T'}},
         {[](VirtualTerminal& t) {
              // i inverted the highlighted ALPHA and went down.
              EXPECT_EQ(Tagged(t), Number("4"));
              EXPECT_EQ(t.Text(2, 1, 1), kTag);
              EXPECT_EQ(gPanes.pane[0].cursor, 1);
          },
          {'i', kKeyEsc}},
         {[](VirtualTerminal& t) { EXPECT_EQ(Tagged(t), Number("4")); }, {kKeyEsc}}});
    EXPECT_FALSE(gPanes.pane[0].taggedOnly);
    EXPECT_EQ(disk->root->Tag(0).count, 4u);
}

TEST_F(FileLoopTest, InvertedFilespecShowsTheOtherEntries) {
    ASSERT_TRUE(SetPaneFilespec(0, "*.TXT"));
    ApplyFilespecEverywhere();
    Run(ViewMode::kDirectory,
        {{[](VirtualTerminal&) { EXPECT_EQ(CurrentFileCount(), 3u); }, {'i', 'F'}},
         {[](VirtualTerminal& t) {
              EXPECT_EQ(CurrentFileCount(), 2u);
              EXPECT_EQ(t.Text(2, 2, 4), "BETA");
              EXPECT_EQ(t.Text(3, 2, 5), "DELTA");
          },
          {kKeyEsc}}});
    EXPECT_TRUE(gFilespec.invert);
}

TEST_F(FileLoopTest, AutoviewRefusesKeysAndEnterLeavesIt) {
    Run(ViewMode::kDirectory, {{nullptr, {kKeyDown, kKeyF7}},
                               {[](VirtualTerminal& t) {
                                    EXPECT_EQ(Row(t, 22).substr(0, 8), "AUTOVIEW") << t.Dump();
                                    EXPECT_TRUE(gFileWindow.autoviewOn);
                                    EXPECT_EQ(gPanes.pane[0].cursor, 1);
                                    EXPECT_EQ(t.Text(3, 2, 4), "BETA");
                                },
                                {'l', kKeyF8, kKeyTab, kKeyDown, kKeyEnter}},
                               {[](VirtualTerminal& t) {
                                    // l, F8 and Tab did nothing; Enter left Autoview, not the
                                    // window.
                                    EXPECT_FALSE(gFileWindow.autoviewOn);
                                    EXPECT_FALSE(gPanes.split);
                                    EXPECT_EQ(Row(t, 22).substr(0, 4), "FILE");
                                    EXPECT_EQ(gPanes.pane[0].cursor, 2);
                                    EXPECT_EQ(gPanes.pane[0].viewMode, ViewMode::kDirectory);
                                    // The large window's frame again, without the divider.
                                    EXPECT_EQ(t.Text(16, 58, 1), "\u2502");
                                },
                                {kKeyEsc}}});
    // Started in Autoview: Esc leaves Autoview and the window with it.
    KeyCode result = Run(ViewMode::kDirectory,
                         {{[](VirtualTerminal& t) {
                               EXPECT_TRUE(gFileWindow.autoviewOn);
                               EXPECT_EQ(Row(t, 22).substr(0, 8), "AUTOVIEW");
                           },
                           {kKeyEsc}}},
                         false, true);
    EXPECT_EQ(result, kKeyRefresh);  // back to the tree, drawn; its bar still to show
    EXPECT_FALSE(gFileWindow.autoviewOn);
}

TEST_F(FileLoopTest, TheArchiveWindowAndAutoviewLetOnlyTheirKeysThrough) {
    // What a key becomes before the dispatch (0: nothing happens).
    struct Case {
        KeyCode key;
        KeyCode inArchive;
        KeyCode inAutoview;
    };
    const Case cases[] = {
        {kKeyDown, kKeyDown, kKeyDown},
        {'t', 't', 't'},
        {'q', kKeyEsc, 'q'},
        {kKeyAltQ, 0, kKeyAltQ},
        {'c', 'e', 'c'},
        {kKeyCtrlC, kKeyCtrlE, kKeyCtrlC},
        {kKeyAltC, kKeyAltE, kKeyAltC},
        {kKeyF1, kKeyF1, kKeyF1},
        {'\\', '\\', 0},
        {';', ';', ';'},
        {kKeyCtrlBackslash, 0, 0},
        {'l', 0, 0},
        {kKeyTab, 0, 0},
        {kKeyAltF, kKeyAltF, 0},
        {kKeyCtrlF8, 0, 0},
        {kKeyAltF4, 0, 0},
        {kKeyAltF10, 0, 0},
        {'a', 0, 'a'},
        {'$', 0, '$'},
        {'Z', kKeyFileSpeedSearch, kKeyFileSpeedSearch},
    };
    gTree.psiCurrent = disk->root;
    ASSERT_EQ(BuildDirFileList(false), 5u);
    FileLoopRun run;
    for (const Case& c : cases) {
        gTreeWindow.archiveWindowOpen = true;
        EXPECT_EQ(TranslateFileKey(run, c.key), c.inArchive) << "archive window, key " << c.key;
        gTreeWindow.archiveWindowOpen = false;
        gFileWindow.autoviewOn = true;
        EXPECT_EQ(TranslateFileKey(run, c.key), c.inAutoview) << "Autoview, key " << c.key;
        gFileWindow.autoviewOn = false;
    }
}

TEST_F(FileLoopTest, SplitPanesKeepTheirOwnFilespecsAndTags) {
    // F8 splits; Tab leaves the pane with its window open.
    KeyCode result =
        Run(ViewMode::kDirectory, {{nullptr, {'t', kKeyF8}},
                                   {[](VirtualTerminal& t) {
                                        EXPECT_TRUE(gPanes.split);
                                        EXPECT_EQ(t.Text(1, 1, 12), "<directory: ");
                                        EXPECT_EQ(t.Text(1, 41, 12), "<directory: ");
                                        EXPECT_EQ(t.Text(16, 39, 1), "\u2502");
                                        EXPECT_EQ(gPanes.pane[1].fileList.tag[1].count, 1u);
                                    },
                                    {kKeyTab}}});
    EXPECT_EQ(result, kKeyTab);
    EXPECT_TRUE(gPanes.pane[0].fileWindowOpen);
    EXPECT_EQ(disk->tag[1].count, 1u);  // pane 1 started with pane 0's tags
    // Pane 1 gets its own filespec and tags all its C files.
    gPanes.current = 1;
    ASSERT_TRUE(SetPaneFilespec(1, "*.C"));
    ApplyFilespecEverywhere();
    result = Run(ViewMode::kDirectory, {{[](VirtualTerminal& t) {
                                             EXPECT_EQ(CurrentFileCount(), 2u);
                                             EXPECT_EQ(t.Text(2, 42, 4), "BETA");
                                         },
                                         {kKeyCtrlT, kKeyCtrlF6, kKeyEsc}}});
    EXPECT_EQ(result, kKeyRefresh);     // back to the tree, drawn; its bar still to show
    EXPECT_EQ(disk->tag[1].count, 3u);  // ALPHA and the two C files
    EXPECT_EQ(disk->tag[1].bytes, 300u);
    // The merge gave pane 0 the C files too; pane 0 still has ALPHA.
    EXPECT_EQ(disk->tag[0].count, 3u);
    EXPECT_EQ(disk->root->Tag(0).count, 3u);
    EXPECT_TRUE(disk->root->files[1].IsTagged(0));
}

TEST_F(FileLoopTest, TheLargeWindowKeepsThePathLineAndTheSplitCornersMeet) {
    gTree.psiCurrent = sub;
    ShowPathLine();
    KeyCode result =
        Run(ViewMode::kDirectory, {{[](VirtualTerminal& t) {
                                        EXPECT_EQ(t.Text(0, 0, 8), " C:\\SUB ") << t.Dump();
                                        EXPECT_EQ(t.Text(21, 38, 4), "────");
                                    },
                                    {kKeyF8}},
                                   {[](VirtualTerminal& t) {
                                        // Split: both windows' bottom corners at columns 39-40.
                                        EXPECT_EQ(t.Text(21, 38, 4), "─┘└─") << t.Dump();
                                        EXPECT_EQ(t.Text(0, 0, 8), " C:\\SUB ");
                                    },
                                    {kKeyF8}},
                                   {[](VirtualTerminal& t) {
                                        EXPECT_EQ(t.Text(0, 0, 8), " C:\\SUB ") << t.Dump();
                                        EXPECT_EQ(t.Text(21, 38, 4), "────");
                                    },
                                    {kKeyEsc}}});
    EXPECT_EQ(result, kKeyRefresh);
}

TEST_F(FileLoopTest, ResultCodesAndKeysStillToBeWired) {
    // One drive: "<" and ">" do nothing; Alt+F re-opens with the next format.
    gSettings.fileDisplay = 3;
    vt->ResetCounters();
    KeyCode result = Run(ViewMode::kDirectory,
                         {{nullptr, {'<', '>', kKeyAltF}},
                          {[](VirtualTerminal& t) {
                               EXPECT_EQ(gSettings.fileDisplay, 2);
                               EXPECT_EQ(Row(t, 22).substr(0, 4), "FILE");
                               EXPECT_EQ(t.BeepCount(), 0);
                           },
                           {kKeyAltF2}},
                          {[](VirtualTerminal& t) { EXPECT_EQ(t.BeepCount(), 1); }, {'q'}}});
    EXPECT_EQ(result, 'q');
    // Every key has one row; the rows of commands still to come beep and do nothing else.
    size_t count = 0;
    const FileKeyBinding* table = FileKeyBindings(count);
    FileLoopRun idle;
    for (size_t i = 0; i < count; ++i) {
        EXPECT_EQ(FindFileKeyBinding(table[i].key), &table[i]) << "key bound twice";
        if (table[i].handler) continue;
        vt->ResetCounters();
        EXPECT_EQ(DispatchFileKey(idle, table[i].key), 0) << table[i].key;
        EXPECT_EQ(vt->BeepCount(), 1) << table[i].key;
    }
    // Alt+Q hands the highlighted entry's directory to the tree.
    gTree.psiCurrent = sub;
    result = Run(ViewMode::kBranch, {{nullptr, {kKeyHome, kKeyAltQ}}});
    EXPECT_EQ(result, kKeyAltQ);
    EXPECT_EQ(gTree.psiCurrent, deep);
}

TEST_F(FileLoopTest, SortCriteriaSortTheListAndTheDirectoriesOnLeaving) {
    Run(ViewMode::kDirectory,
        {{nullptr, {kKeyEnd, kKeyAltS}},
         {[](VirtualTerminal& t) {
              EXPECT_EQ(Row(t, 22).substr(0, 63),
                        "SORT FILE DISPLAY BY: Name  Ext  Date & Time  Size  Unsorted  (");
              EXPECT_EQ(t.Text(22, 63, 5), "Name)");
              EXPECT_EQ(t.Text(23, 29, 11), "ascending) ");
          },
          {'O'}},
         {[](VirtualTerminal& t) { EXPECT_EQ(t.Text(23, 29, 11), "descending)"); }, {kKeyEsc}},
         {[](VirtualTerminal& t) {
              // Esc put the order back and changed nothing.
              EXPECT_FALSE(gSort.descending);
              EXPECT_EQ(gPanes.pane[0].cursor, 4);
              EXPECT_EQ(Row(t, 22).substr(0, 4), "FILE");
          },
          {kKeyAltS, 'E'}},
         {[](VirtualTerminal& t) {
              EXPECT_EQ(gSort.sortBy, kSortCriterionExtension);
              EXPECT_EQ(gPanes.pane[0].cursor, 0);
              EXPECT_EQ(t.Text(2, 2, 4), "BETA");
              EXPECT_EQ(t.Text(4, 2, 5), "ALPHA");
          },
          {kKeyEsc}}});
    // Leaving re-sorted the directories' arrays.
    EXPECT_EQ(EntryName(disk->root->files[0]), "BETA.C");
    EXPECT_EQ(EntryName(disk->root->files[1]), "DELTA.C");
}

TEST_F(FileLoopTest, SelectableSmallWindowAndEnterInvokesView) {
    gSettings.smallFileWindowSelectable = true;
    gSettings.enterInvokesView = true;
    // The large window: Enter views (these records have no file on disk, so the viewer says it
    // cannot open it); Esc makes the window small.
    Run(ViewMode::kDirectory,
        {{[](VirtualTerminal&) { EXPECT_EQ(gPanes.pane[0].topRow, 2); }, {kKeyEnter}},
         {[](VirtualTerminal& t) {
              EXPECT_EQ(t.Text(0, 0, 18), "FILE: C:\\ALPHA.TXT");
              EXPECT_NE(t.RowText(10).find("Cannot be opened!"), std::string::npos);
          },
          {kKeyEsc}},
         {[](VirtualTerminal& t) { EXPECT_EQ(t.Text(2, 2, 5), "ALPHA"); }, {kKeyEsc}}});
    EXPECT_TRUE(gPanes.pane[0].smallWindow);
    // The small window: Enter enlarges it and the loop goes on in the large one.
    Run(ViewMode::kDirectory, {{[](VirtualTerminal& t) {
                                    EXPECT_EQ(gPanes.pane[0].topRow, 17);
                                    EXPECT_EQ(t.Text(17, 2, 5), "ALPHA");
                                    // The root's tree line: the mark after "C:\\".
                                    EXPECT_EQ(t.Text(2, 5, 1), "\u2190");
                                    EXPECT_EQ(Row(t, 24).substr(9, 5), " more");
                                },
                                {kKeyDown, kKeyEnter}},
                               {[](VirtualTerminal& t) {
                                    EXPECT_EQ(gPanes.pane[0].topRow, 2);
                                    EXPECT_FALSE(gPanes.pane[0].smallWindow);
                                    EXPECT_EQ(t.Text(2, 2, 5), "ALPHA");
                                },
                                {kKeyEsc}}});
    EXPECT_TRUE(gPanes.pane[0].smallWindow);
}

int gTaggedCommandRuns = 0;
KeyCode CountTaggedCommand(FileLoopRun&) {
    ++gTaggedCommandRuns;
    return '$';
}

TEST_F(FileLoopTest, TaggedCommandsRunOnlyWithTaggedEntries) {
    gTaggedCommandRuns = 0;
    Run(ViewMode::kDirectory,
        {{[](VirtualTerminal& t) {
              t.PushKeyCode(kKeyEnter);  // for the no-tags message
              EXPECT_EQ(RunTaggedCommand(*gFileLoop.run, CountTaggedCommand), 0);
              EXPECT_EQ(gTaggedCommandRuns, 0);
              EXPECT_EQ(Row(t, 22).substr(0, 4), "FILE");
          },
          {kKeyEnd, 't'}},
         {[](VirtualTerminal&) {
              EXPECT_EQ(RunTaggedCommand(*gFileLoop.run, CountTaggedCommand), '$');
              EXPECT_EQ(gTaggedCommandRuns, 1);
              EXPECT_EQ(gPanes.pane[0].cursor, 0);  // the cursor back on the first entry
          },
          {kKeyEsc}}});
}

TEST_F(FileLoopTest, SpeedSearchWrapsAndStaysWhenNothingFits) {
    Run(ViewMode::kDirectory,
        {{nullptr, {kKeyEnd, 'R'}},
         {[](VirtualTerminal&) {
              // RHO is the cursor already: nothing else starts with R.
              EXPECT_EQ(gPanes.pane[0].cursor, 4);
          },
          {'B'}},
         {[](VirtualTerminal&) { EXPECT_EQ(gPanes.pane[0].cursor, 1); }, {'G', 'Z'}},
         {[](VirtualTerminal&) { EXPECT_EQ(gPanes.pane[0].cursor, 3); }, {kKeyEsc}}});
}

TEST_F(FileLoopTest, FilespecPromptRebuildsTheList) {
    Run(ViewMode::kDirectory, {{nullptr, {'f'}},
                               {[](VirtualTerminal& t) {
                                    EXPECT_EQ(Row(t, 22).substr(0, 9), "Filespec:");
                                    t.PushText("*.c");
                                },
                                {kKeyEnter}},
                               {[](VirtualTerminal& t) {
                                    EXPECT_EQ(CurrentFileCount(), 2u);
                                    EXPECT_EQ(t.Text(2, 2, 4), "BETA");
                                    EXPECT_EQ(Row(t, 22).substr(0, 4), "FILE");
                                },
                                {'f'}},
                               {[](VirtualTerminal& t) { t.PushText("*.XYZ"); }, {kKeyEnter}}});
    // Nothing matched: the window closed.
    EXPECT_EQ(gKeyboard.barContext, BarContext::kDir);
}

}  // namespace
