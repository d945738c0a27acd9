// The archive commands around the window: the ARCHIVE command adding tagged files to a new and
// an existing archive (and a failed run leaving it as it was), the masked password that no
// file keeps, an archive's listing viewed, an archive without directories, and the archive
// file removed with its last member.

#include <cstdlib>

#include "archive_session.h"

using namespace archive_session;

namespace {

struct Adder {
    const char* name;
    int nexts;            // "a" presses from the first archiver
    const char* shown;    // the archiver's name on the options panel
    const char* created;  // the file the archiver makes of "NEW"
};

class ArchiveAddTest : public ArchiveSessionTest, public ::testing::WithParamInterface<Adder> {
  protected:
    void SetUp() override {
        ArchiveSessionTest::SetUp();
        drives.MakeFile('C', "SRC/A.TXT", "alpha\n");
        drives.MakeFile('C', "SRC/B.TXT", "beta\n");
        drives.MakeFile('C', "SRC/C.TXT", "gamma\n");
    }
    // Ctrl+F5 to "NEW" with the archiver chosen, the command as offered.
    // The archiver chosen stays chosen: `choose` only the first time.
    std::vector<SessionStep> AddSteps(const Adder& adder, bool choose = true,
                                      std::function<void()> beforeRun = {}) {
        std::vector<int> keys = {kKeyEnter};
        for (int i = 0; choose && i < adder.nexts; ++i) keys.push_back('a');
        const std::string shown = adder.shown;
        return {{{}, {kKeyCtrlF5}},
                {[](VirtualTerminal& t) {
                     EXPECT_EQ(Row(t, 22).substr(0, 28), "ARCHIVE all tagged files to:")
                         << t.Dump();
                 },
                 Typed("NEW", keys)},
                {[shown](VirtualTerminal& t) {
                     EXPECT_EQ(Row(t, 23).substr(10, shown.size()), shown) << t.Dump();
                 },
                 {kKeyEnter}},
                {[beforeRun](VirtualTerminal& t) {
                     EXPECT_EQ(Row(t, 24).substr(0, 9), "Command: ") << t.Dump();
                     if (beforeRun) beforeRun();
                 },
                 {kKeyEnter}}};
    }
};

TEST_P(ArchiveAddTest, TaggedFilesMakeANewArchiveAndJoinAnExistingOne) {
    const Adder adder = GetParam();
    std::vector<SessionStep> steps = {{{}, {kKeyEnter, 't', 't'}}};
    for (SessionStep& s : AddSteps(adder)) steps.push_back(std::move(s));
    // The directory was read again: the new archive is listed; the third file joins it.
    steps.push_back({[](VirtualTerminal& t) { EXPECT_TRUE(ScreenHas(t, "NEW")) << t.Dump(); },
                     {kKeyCtrlU, 'C', 't'}});
    for (SessionStep& s : AddSteps(adder, false)) steps.push_back(std::move(s));
    steps.push_back({{}, {kKeyEsc, 'q'}});
    Run({"C:\\SRC"}, steps);
    const std::string listed = ListedNames(drives.Host('C', std::string("SRC/") + adder.created));
    for (const char* name : {"A.TXT", "B.TXT", "C.TXT"})
        EXPECT_NE(listed.find(name), std::string::npos) << name << " in " << listed;
    EXPECT_TRUE(LeftoverWorkDirs().empty());
}

INSTANTIATE_TEST_SUITE_P(Archivers, ArchiveAddTest,
                         ::testing::Values(Adder{"Zip", 0, "Zip/Unzip", "NEW.zip"},
                                           Adder{"Arj", 1, "ARJ", "NEW.arj"},
                                           Adder{"SevenZip", 2, "7-Zip", "NEW.7z"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The archivers that cannot add are never offered: "a" goes round the three that can.
TEST_F(ArchiveAddTest, OnlyArchiversThatAddAreOffered) {
    std::vector<std::string> names;
    auto name = [&names](VirtualTerminal& t) { names.push_back(Row(t, 23).substr(10, 9)); };
    Run({"C:\\SRC"}, {{{}, {kKeyEnter, 't', kKeyCtrlF5}},
                      {{}, Typed("NEW", {kKeyEnter})},
                      {name, {'a'}},
                      {name, {'a'}},
                      {name, {'a'}},
                      {name, {'A'}},
                      {name, {kKeyEsc}},
                      {{}, {kKeyEsc, 'q'}}});
    EXPECT_EQ(names, (std::vector<std::string>{"Zip/Unzip", "ARJ (Arj ", "7-Zip/p7z", "Zip/Unzip",
                                               "7-Zip/p7z"}));
    EXPECT_FALSE(drives.Exists('C', "SRC/NEW.zip"));
}

// 7z adds what it finds and warns about a file that went missing: the run failed, so the
// archive is put back as it was.
TEST_F(ArchiveAddTest, AFailedRunLeavesTheArchiveAsItWas) {
    ASSERT_EQ(RunIn(drives.Host('C', "SRC"), "7z a -bd NEW.7z A.TXT > /dev/null"), 0);
    const std::string before = drives.ReadFile('C', "SRC/NEW.7z");
    std::string message;
    std::vector<SessionStep> steps = {{{}, {kKeyEnter, kKeyDown, 't', 't'}}};
    for (SessionStep& s : AddSteps({"", 2, "7-Zip", ""}, true,
                                   [this] { RunIn(drives.Host('C', "SRC"), "rm C.TXT"); }))
        steps.push_back(std::move(s));
    steps.push_back({[&message](VirtualTerminal& t) { message = Row(t, 24); }, {kKeyEnter}});
    steps.push_back({{}, {kKeyEsc, 'q'}});
    Run({"C:\\SRC"}, steps);
    EXPECT_EQ(message.substr(0, 28), "Error: Archiver returned [1]") << message;
    EXPECT_EQ(drives.ReadFile('C', "SRC/NEW.7z"), before);
    EXPECT_TRUE(LeftoverWorkDirs().empty());
}

class ArchiveUseTest : public ArchiveSessionTest {};

TEST_F(ArchiveUseTest, ThePasswordIsMaskedAskedAgainAfterAFailureAndKeptNowhere) {
    drives.MakeFile('C', "SRC/TOP.TXT", "top secret text\n");
    drives.MakeDir('C', "ARC");
    ASSERT_EQ(RunIn(drives.Host('C', "SRC"), "zip -q -P hush ../ARC/T.ZIP TOP.TXT"), 0);
    RunIn(drives.Host('C', "SRC"), "rm TOP.TXT");
    std::string wrong;
    Run({"C:\\ARC"},
        {{{}, {kKeyEnter, kKeyAltF5}},
         {[](VirtualTerminal& t) {
              // Every member at the root: the file window at once.
              EXPECT_EQ(t.Text(22, 0, 8), "ARC FILE") << t.Dump();
          },
          {'e'}},
         {{}, Destination("D:\\")},
         {[](VirtualTerminal& t) { EXPECT_EQ(t.Text(24, 4, 9), "Password:") << t.Dump(); },
          Typed("nope")},
         {[](VirtualTerminal& t) {
              EXPECT_EQ(t.Text(24, 14, 4), "****") << t.Dump();
              EXPECT_FALSE(ScreenHas(t, "nope"));
          },
          {kKeyEnter}},
         {[&wrong](VirtualTerminal& t) { wrong = Row(t, 24); }, {kKeyEnter, 'e'}},
         {{}, Destination("D:\\")},
         {[](VirtualTerminal& t) { EXPECT_EQ(t.Text(24, 4, 9), "Password:") << t.Dump(); },
          Typed("hush", {kKeyEnter})},
         {{}, {kKeyEsc, kKeyEsc, 'q'}}});
    EXPECT_EQ(wrong.substr(0, 27), "Error - Incorrect password?");
    EXPECT_EQ(drives.ReadFile('D', "TOP.TXT"), "top secret text\n");
    // No file below the temporary root (history and settings included) holds the password.
    const std::string found = drives.Host('D', "grep.txt");
    RunIn(drives.Root(), "grep -rl -e hush -e nope . > " + Quote(found) + "; true");
    EXPECT_EQ(archive_fixtures::ReadHostFile(found), "");
    EXPECT_TRUE(LeftoverWorkDirs().empty());
}

TEST_F(ArchiveUseTest, ViewShowsAnArchivesListingAndAnyOtherFile) {
    drives.MakeFile('C', "SRC/TOP.TXT", "top\n");
    drives.MakeFile('C', "ARC/PLAIN.TXT", "just text\n");
    ASSERT_EQ(RunIn(drives.Host('C', "SRC"), "zip -q ../ARC/T.ZIP TOP.TXT"), 0);
    Run({"C:\\ARC"},
        {{{}, {kKeyEnter, kKeyEnd, 'v'}},
         {[](VirtualTerminal& t) {
              // The archiver's listing, from the private work directory.
              EXPECT_TRUE(ScreenHas(t, "VPK.$$$")) << t.Dump();
              EXPECT_TRUE(ScreenHas(t, "TOP.TXT"));
          },
          {kKeyEsc, kKeyHome, 'v'}},
         {[](VirtualTerminal& t) { EXPECT_EQ(Row(t, 2), "just text") << t.Dump(); }, {kKeyEsc}},
         {{}, {kKeyEsc, 'q'}}});
    EXPECT_TRUE(LeftoverWorkDirs().empty());
}

TEST_F(ArchiveUseTest, DeletingTheLastMemberRemovesTheArchive) {
    drives.MakeFile('C', "SRC/ONLY.TXT", "only\n");
    drives.MakeFile('C', "ARC/KEEP.TXT", "keep\n");
    ASSERT_EQ(RunIn(drives.Host('C', "SRC"), "zip -q ../ARC/T.ZIP ONLY.TXT"), 0);
    Run({"C:\\ARC"},
        {{{}, {kKeyEnter, kKeyEnd, kKeyAltF5}},
         {{}, {'d'}},
         {{}, {'Y'}},
         {[](VirtualTerminal& t) {
              EXPECT_EQ(Row(t, 24).substr(0, 41), "Archive file empty.  Press Enter to exit.")
                  << t.Dump();
          },
          {kKeyEnter}},
         {[](VirtualTerminal& t) {
              // The real directory read again: the archive is gone from it.
              EXPECT_EQ(t.Text(22, 0, 4), "FILE") << t.Dump();
              EXPECT_FALSE(ScreenHas(t, "T       .ZIP"));
          },
          {kKeyEsc, 'q'}}});
    EXPECT_FALSE(drives.Exists('C', "ARC/T.ZIP"));
    EXPECT_TRUE(drives.Exists('C', "ARC/KEEP.TXT"));
}

TEST_F(ArchiveUseTest, TaggedMembersAreDeletedAndTheWindowShowsWhatIsLeft) {
    for (const char* name : {"A.TXT", "B.TXT", "C.TXT"})
        drives.MakeFile('C', std::string("SRC/") + name, name);
    drives.MakeDir('C', "ARC");
    ASSERT_EQ(RunIn(drives.Host('C', "SRC"), "zip -q ../ARC/T.ZIP A.TXT B.TXT C.TXT"), 0);
    Run({"C:\\ARC"}, {{{}, {kKeyEnter, kKeyAltF5}},
                      {{}, {'t', 't', kKeyCtrlD}},
                      {[](VirtualTerminal& t) {
                           EXPECT_EQ(Row(t, 24).substr(0, 29), "Confirm delete for each file?")
                               << t.Dump();
                       },
                       {'N'}},
                      {[](VirtualTerminal& t) {
                           EXPECT_FALSE(ScreenHas(t, "A       .TXT")) << t.Dump();
                           EXPECT_FALSE(ScreenHas(t, "B       .TXT"));
                           EXPECT_TRUE(ScreenHas(t, "C       .TXT"));
                           EXPECT_EQ(t.Text(10, 67, 11), "          1");
                       },
                       {kKeyEsc, kKeyEsc, 'q'}}});
    const std::string listed = ListedNames(drives.Host('C', "ARC/T.ZIP"));
    EXPECT_EQ(listed.find("A.TXT"), std::string::npos) << listed;
    EXPECT_EQ(listed.find("B.TXT"), std::string::npos) << listed;
    EXPECT_NE(listed.find("C.TXT"), std::string::npos) << listed;
}

}  // namespace
