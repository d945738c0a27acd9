// Archives built to write outside the destination: members named "../x", an absolute path, a
// drive letter, and a link followed by a file written through it, for every archiver that can
// hold them. Extracting everything, with and without paths, writes only the harmless member
// inside the destination, nothing anywhere else, and tells the user what was refused.

#include <cstdlib>

#include "archive_session.h"

using namespace archive_session;

namespace {

const archive_fixtures::DosStamp kStamp{2020, 2, 3, 4, 5, 6};

// Replaces a placeholder name by a hostile one of the same length wherever it is stored.
std::string Patched(std::string data, const std::string& from, const std::string& to) {
    EXPECT_EQ(from.size(), to.size());
    size_t at = 0;
    int count = 0;
    while ((at = data.find(from, at)) != std::string::npos) {
        data.replace(at, from.size(), to);
        at += to.size();
        ++count;
    }
    EXPECT_GT(count, 0) << from;
    return data;
}

// ARJ headers carry a CRC-32 of their basic header: every header is checked again after the
// names were patched.
std::string FixArjCrcs(std::string data) {
    for (size_t at = 0; at + 4 < data.size(); ++at) {
        if (static_cast<unsigned char>(data[at]) != 0x60 ||
            static_cast<unsigned char>(data[at + 1]) != 0xEA)
            continue;
        const size_t size = static_cast<unsigned char>(data[at + 2]) |
                            static_cast<unsigned char>(data[at + 3]) << 8;
        if (size == 0 || at + 4 + size + 4 > data.size()) continue;
        std::string crc;
        archive_fixtures::PutLe32(crc, archive_fixtures::Crc32(data.substr(at + 4, size)));
        data.replace(at + 4 + size, 4, crc);
        at += 3 + size;
    }
    return data;
}

struct Hostile {
    const char* name;
    const char* file;
    bool link;  // the archiver can hold a link member
};

class HostileArchiveTest : public ArchiveSessionTest,
                           public ::testing::WithParamInterface<Hostile> {
  protected:
    void SetUp() override {
        ArchiveSessionTest::SetUp();
        drives.MakeDir('C', "ARC");
        drives.MakeDir('C', "OUT");
        outside = drives.Host('C', "OUT");
        absolute = outside + "/EVIL2.TXT";
    }

    // The hostile names and their placeholders of the same length.
    std::vector<std::pair<std::string, std::string>> Names() const {
        const std::string q(absolute.size() - std::string("/EVIL2.TXT").size(), 'Q');
        return {{"zz/EVIL1.TXT", "../EVIL1.TXT"},
                {q + "/EVIL2.TXT", absolute},
                {"CCCEVIL3.TXT", "C:\\EVIL3.TXT"}};
    }

    void Make(const Hostile& kind) {
        const std::string src = drives.Host('C', "SRC");
        const std::string target = drives.Host('C', std::string("ARC/") + kind.file);
        const std::string file(kind.file);
        drives.MakeFile('C', "SRC/GOOD.TXT", "good\n");
        if (file == "T.LZH" || file == "T.RAR") {
            std::vector<FixtureMember> members = {{"GOOD.TXT", "good\n", kStamp}};
            for (const auto& [placeholder, name] : Names()) {
                std::string stored = name;
                for (char& c : stored)
                    if (c == '/') c = '\\';
                members.push_back({stored, "evil\n", kStamp});
            }
            archive_fixtures::WriteHostFile(target, file == "T.LZH"
                                                        ? archive_fixtures::MakeLzh(members)
                                                        : archive_fixtures::MakeRar4(members));
            return;
        }
        std::string names = "GOOD.TXT\n";
        for (const auto& [placeholder, name] : Names()) {
            if (file == "T.7Z") break;
            drives.MakeFile('C', "SRC/" + placeholder, "evil\n");
            names += placeholder + "\n";
        }
        archive_fixtures::WriteHostFile(drives.Host('C', "names.lst"), names);
        const std::string list = Quote(drives.Host('C', "names.lst"));
        if (file == "T.ZIP") {
            ASSERT_EQ(RunIn(src, "zip -q " + Quote(target) + " -@ < " + list), 0);
            if (kind.link) {
                ASSERT_EQ(RunIn(src, "ln -s " + Quote(outside) + " LNK && zip -q -y " +
                                         Quote(target) + " LNK && rm LNK && mkdir LNK && " +
                                         "echo evil > LNK/EVIL4.TXT && zip -q " + Quote(target) +
                                         " LNK/EVIL4.TXT"),
                          0);
            }
        } else if (file == "T.7Z") {
            // 7z keeps the names it is given with -spf (its headers cannot be patched).
            drives.MakeFile('C', "SRC/EVIL1.TXT", "evil\n");
            drives.MakeFile('C', "SRC/W/C:\\EVIL3.TXT", "evil\n");
            drives.MakeFile('C', "OUT/EVIL2.TXT", "evil\n");
            const std::string a = Quote(target);
            ASSERT_EQ(RunIn(src, "7z a -bd " + a + " GOOD.TXT > /dev/null"), 0);
            ASSERT_EQ(RunIn(src + "/W", "7z a -bd -spf " + a + " ../EVIL1.TXT " + Quote(absolute) +
                                            " 'C:\\EVIL3.TXT' > /dev/null"),
                      0);
            RunIn(src, "rm " + Quote(absolute));
            ASSERT_EQ(RunIn(src, "ln -s " + Quote(outside) + " LNK && 7z a -bd -snl " + a +
                                     " LNK > /dev/null && rm LNK && mkdir LNK && " +
                                     "echo evil > LNK/EVIL4.TXT && 7z a -bd " + a +
                                     " LNK/EVIL4.TXT > /dev/null"),
                      0);
            return;
        } else {
            ASSERT_EQ(RunIn(src, "arj a -y " + Quote(target) + " !" + list + " > /dev/null"), 0);
        }
        std::string data = archive_fixtures::ReadHostFile(target);
        for (const auto& [placeholder, name] : Names()) data = Patched(data, placeholder, name);
        if (file == "T.ARJ") data = FixArjCrcs(data);
        archive_fixtures::WriteHostFile(target, data);
    }

    // Every file below the temporary root named EVIL, apart from the sources.
    std::string EvilFilesOutsideSources() {
        const std::string out = drives.Host('D', "found.txt");
        RunIn(drives.Root(), "find . -name 'EVIL*' -not -path './C/SRC/*' > " + Quote(out));
        std::string found = archive_fixtures::ReadHostFile(out);
        RunIn(drives.Root(), "rm -f " + Quote(out));
        return found;
    }

    std::string outside, absolute;
};

TEST_P(HostileArchiveTest, NothingIsWrittenOutsideTheDestination) {
    const Hostile kind = GetParam();
    Make(kind);
    std::string refusedLine;
    Run({"C:\\ARC"},
        {{{}, {kKeyEnter, kKeyAltF5}},
         {[](VirtualTerminal& t) { ASSERT_EQ(t.Text(22, 0, 7), "ARC DIR") << t.Dump(); },
          {'s', kKeyCtrlT, kKeyAltE}},
         {{}, Destination("D:\\WITH", {'Y'})},
         {[&refusedLine](VirtualTerminal& t) { refusedLine = Row(t, 24); }, {kKeyEnter}},
         {{}, {kKeyCtrlE}},
         {{}, Destination("D:\\FLAT", {'Y'})},
         {[](VirtualTerminal& t) { EXPECT_EQ(Row(t, 24).substr(0, 8), "Refused ") << t.Dump(); },
          {kKeyEnter}},
         {{}, {kKeyEsc, kKeyEsc, kKeyEsc, kKeyEsc, 'q'}}});
    // The user was told which members were refused (the count, and the first by name).
    EXPECT_EQ(refusedLine.substr(0, 8), "Refused ") << "[" << refusedLine << "]";
    EXPECT_NE(refusedLine.find(kind.link ? "5 members" : "3 members"), std::string::npos)
        << refusedLine;
    EXPECT_EQ(drives.ReadFile('D', "WITH/GOOD.TXT"), "good\n");
    EXPECT_EQ(drives.ReadFile('D', "FLAT/GOOD.TXT"), "good\n");
    EXPECT_EQ(EvilFilesOutsideSources(), "");
    EXPECT_TRUE(LeftoverWorkDirs().empty());
}

INSTANTIATE_TEST_SUITE_P(Archivers, HostileArchiveTest,
                         ::testing::Values(Hostile{"Zip", "T.ZIP", true},
                                           Hostile{"SevenZip", "T.7Z", true},
                                           Hostile{"Arj", "T.ARJ", false},
                                           Hostile{"Lzh", "T.LZH", false},
                                           Hostile{"Rar", "T.RAR", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A destination whose directory is a link to elsewhere: the member's path would pass through
// it, so the member is refused and the place the link names stays empty.
TEST_F(HostileArchiveTest, NoMemberIsPlacedThroughALinkInTheDestination) {
    drives.MakeFile('C', "SRC/SUB/X.TXT", "x\n");
    ASSERT_EQ(RunIn(drives.Host('C', "SRC"),
                    "zip -q -r " + Quote(drives.Host('C', "ARC/T.ZIP")) + " SUB"),
              0);
    drives.MakeDir('D', "DEST");
    ASSERT_EQ(RunIn(drives.Host('D', "DEST"), "ln -s " + Quote(outside) + " SUB"), 0);
    std::string message;
    Run({"C:\\ARC"}, {{{}, {kKeyEnter, kKeyAltF5, 's', kKeyCtrlT, kKeyAltE}},
                      {{}, Destination("D:\\DEST", {'Y'})},
                      {[&message](VirtualTerminal& t) { message = Row(t, 24); }, {kKeyEnter}},
                      {{}, {kKeyEsc, kKeyEsc, kKeyEsc, kKeyEsc, 'q'}}});
    EXPECT_NE(message.find("SUB/X.TXT (through a link)"), std::string::npos) << message;
    EXPECT_EQ(EvilFilesOutsideSources(), "");
    EXPECT_FALSE(drives.Exists('C', "OUT/X.TXT"));
}

}  // namespace
