// Each archive type, made by its real archiver (or from the format for LZH and RAR), opened
// from the file window: its tree and labels, the whole archive extracted with and without its
// paths, tagged members one by one, one member extracted, one deleted; every byte checked and
// no work directory left behind.

#include <cstring>

#include "archive_session.h"

using namespace archive_session;

namespace {

const archive_fixtures::DosStamp kStamp{2021, 6, 15, 8, 9, 10};

std::vector<FixtureMember> MembersFor(const ArchiveKind& kind) {
    std::vector<FixtureMember> members = {
        {"DOCS/README.TXT", "readme\n", kStamp},
        {"DOCS/SUB/DEEP.TXT", "deep\n", kStamp},
        {"TOP.TXT", "top\n", kStamp},
        {"-DASH.TXT", "dash\n", kStamp},
    };
    if (kind.patternNames) members.push_back({"A[1].TXT", "bracket\n", kStamp});
    return members;
}

class ArchiveKindTest : public ArchiveSessionTest,
                        public ::testing::WithParamInterface<ArchiveKind> {};

TEST_P(ArchiveKindTest, OpensExtractsAndDeletes) {
    const ArchiveKind kind = GetParam();
    MakeArchive(kind, MembersFor(kind));
    const std::string archive = drives.Host('C', std::string("ARC/") + kind.file);
    // The Showall list in name order: "-DASH.TXT" first, then "A[1].TXT" where it is.
    const std::string second = kind.patternNames ? "A[1].TXT" : "DOCS/SUB/DEEP.TXT";
    Run({"C:\\ARC"},
        {{{}, {kKeyEnter}},
         {{}, {kKeyAltF5}},
         {[](VirtualTerminal& t) {
              EXPECT_EQ(t.Text(22, 0, 7), "ARC DIR") << t.Dump();
              EXPECT_EQ(t.Text(4, 59, 7), "ARCHIVE");
              EXPECT_EQ(t.Text(8, 59, 19), "ARC Statistics     ");
              EXPECT_NE(t.RowText(3).find("DOCS"), std::string::npos);
          },
          {kKeyDown, kKeyDown}},
         {[](VirtualTerminal& t) {
              // DOCS\SUB: its one member in the small window.
              EXPECT_NE(t.RowText(17).find("DEEP"), std::string::npos) << t.Dump();
          },
          {'s'}},
         {[kind](VirtualTerminal& t) {
              EXPECT_EQ(t.Text(8, 59, 17), "ARC Showall Stats") << t.Dump();
              EXPECT_EQ(t.Text(22, 0, 8), "ARC FILE");
              // The archive's name and size where the drive's stand.
              EXPECT_EQ(t.Text(5, 61, static_cast<int>(strlen(kind.file))), kind.file);
              EXPECT_NE(t.Text(6, 65, 13), "            0");
          },
          {kKeyCtrlT, kKeyAltE}},
         {[](VirtualTerminal& t) {
              EXPECT_EQ(Row(t, 22), "Duplicate paths and EXTRACT all tagged files") << t.Dump();
          },
          Destination("D:\\P", {'Y'})},
         {{}, {kKeyCtrlE}},
         {{}, Destination("D:\\F", {'Y'})},
         {{}, {kKeyCtrlU, kKeyHome, 't', 't', kKeyAltE}},
         {{}, Destination("D:\\S", {'Y'})},
         {{}, {kKeyEnd, 'e'}},
         {[](VirtualTerminal& t) {
              EXPECT_EQ(Row(t, 22).substr(0, 24), "EXTRACT file: TOP.TXT as") << t.Dump();
          },
          Destination("D:\\")},
         {{}, {'d'}},
         {[kind](VirtualTerminal& t) {
              if (kind.canDelete) {
                  EXPECT_EQ(Row(t, 24).substr(0, 17), "Delete this file?") << t.Dump();
              } else {
                  EXPECT_NE(Row(t, 24).find("cannot delete members"), std::string::npos)
                      << t.Dump();
              }
          },
          {kind.canDelete ? 'Y' : kKeyEnter}},
         {[kind](VirtualTerminal& t) {
              // The list follows the archive: TOP.TXT gone where it could be deleted.
              EXPECT_EQ(ScreenHas(t, "TOP"), !kind.canDelete) << t.Dump();
          },
          {kKeyEsc, kKeyEsc}},
         {[](VirtualTerminal& t) {
              // Back in the real file window.
              EXPECT_EQ(t.Text(22, 0, 4), "FILE") << t.Dump();
              EXPECT_EQ(t.Text(4, 59, 4), "DISK");
          },
          {kKeyEsc, 'q'}}});

    for (const FixtureMember& m : MembersFor(kind)) {
        SCOPED_TRACE(m.name);
        EXPECT_EQ(drives.ReadFile('D', "P/" + m.name), m.data);
        const std::string flat = m.name.substr(m.name.rfind('/') + 1);
        EXPECT_EQ(drives.ReadFile('D', "F/" + flat), m.data);
    }
    EXPECT_FALSE(drives.Exists('D', "F/DOCS"));
    EXPECT_EQ(drives.ReadFile('D', "S/-DASH.TXT"), "dash\n");
    EXPECT_TRUE(drives.Exists('D', "S/" + second));
    EXPECT_FALSE(drives.Exists('D', "S/TOP.TXT"));
    EXPECT_EQ(drives.ReadFile('D', "TOP.TXT"), "top\n");
    const std::string listed = ListedNames(archive);
    EXPECT_NE(listed.find("README.TXT"), std::string::npos) << listed;
    EXPECT_EQ(listed.find("TOP.TXT") == std::string::npos, kind.canDelete) << listed;
    EXPECT_TRUE(LeftoverWorkDirs().empty());
}

INSTANTIATE_TEST_SUITE_P(Archivers, ArchiveKindTest,
                         ::testing::Values(ArchiveKind{"Zip", "T.ZIP", true, true},
                                           ArchiveKind{"SevenZip", "T.7Z", true, true},
                                           ArchiveKind{"Arj", "T.ARJ", true, false},
                                           ArchiveKind{"Lzh", "T.LZH", false, false},
                                           ArchiveKind{"Rar", "T.RAR", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
