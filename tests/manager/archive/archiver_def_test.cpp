// Reading ARCHIVER.BB2: line rules, escapes, entry layout, the search, the program check.

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "archive_fixtures.h"
#include "manager/archive/archiver_def.h"
#include "support/file_manager_test.h"
#include "support/temp_drive.h"

using namespace archive_fixtures;

namespace {

// One entry of 21 lines; fields given by line number override the defaults.
std::string Entry(const std::string& name, std::vector<std::pair<int, std::string>> fields = {}) {
    std::vector<std::string> lines = {name,
                                      "ZIP",
                                      "0",
                                      "unzip -l",
                                      "unzip -o -j",
                                      "unzip -o",
                                      "",
                                      "zip -q",
                                      "zip -q -r",
                                      "",
                                      "",
                                      "",
                                      "zip -d",
                                      "PK\\x03\\x04",
                                      "------ start",
                                      "------ end",
                                      "0",
                                      "0",
                                      "1",
                                      "0",
                                      "3"};
    // Field numbers are 1-based, as in the definition file, so {4, "..."} replaces lines[3]. A
    // number must lie between 1 and 21.
    for (auto& [line, text] : fields) lines[line - 1] = text;
    std::string out;
    for (auto& l : lines) out += l + "\n";
    return out;
}

// Sets an environment variable for the length of a scope, then puts back the earlier value or
// removes the variable if there was none. Declare it after the TempDrives it points into, so that
// the variable is restored before the directory object is destroyed.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        // The old value is copied before setenv, which may invalidate the pointer from getenv.
        // had_ keeps a variable that was set but empty apart from one that was not set.
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    // Kept as a pointer and used again in the destructor, so the name must outlive the object; the
    // tests pass string literals.
    const char* name_;
    std::string old_;
    bool had_ = false;
};

}  // namespace

using ArchiverDefs = FileManagerTest;

TEST_F(ArchiverDefs, SignatureEscapesAndComments) {
    struct Case {
        std::string line, bytes;
    } cases[] = {
        {"a/b", "ab"},
        {"\\x2F", "/"},
        {"\\x2f\\x2F", "//"},
        {"\\65", "A"},
        {"\\xg", "xg"},
        {"/* zip */PK", "PK"},
        {"/* a /* nested */ still */PK\\x03\\x04", "PK\x03\x04"},
        {"\\\\\\\"\\'", "\\\"'"},
        {"\\a\\b\\n\\r\\t", "\a\b\n\r\t"},
        {"\\q", "q"},
        {"\\x14B", "\x4B"},   // all hex digits, kept to 8 bits
        {"\\321", "A"},       // decimal 321 kept to 8 bits is 65
        {"PK\\0rest", "PK"},  // a zero ends the signature
        {"60 EA;x\r\n", "60 EA;x"},
        {std::string(100, 'S'), std::string(79, 'S')},
    };
    // Some rows fix less obvious rules: a lone slash is dropped, so a real one is written \x2F; \x
    // without a hex digit leaves the x; comments nest; a semicolon is signature text, not a
    // comment; and the result is cut at 79 bytes.
    for (const auto& c : cases) EXPECT_EQ(DecodeSignatureLine(c.line), c.bytes) << c.line;
}

TEST_F(ArchiverDefs, CleanAndRawLineRules) {
    // A cleaned line loses everything from the semicolon on and the blanks at both ends. A raw
    // line loses its line ending alone, which markers such as "  ;Name  Size" depend on.
    EXPECT_EQ(CleanDefinitionLine("  \tZIP  ; the type\r\n"), "ZIP");
    EXPECT_EQ(CleanDefinitionLine("; only a comment\n"), "");
    EXPECT_EQ(RawDefinitionLine("  ;Name ;  \r\n"), "  ;Name ;  ");
    // Reading stops at the first character that is not a digit. Text without a leading number
    // gives 0, and a value too large is held at INT32_MAX rather than wrapping.
    EXPECT_EQ(ParseDefinitionNumber(" -12abc"), -12);
    EXPECT_EQ(ParseDefinitionNumber("+7"), 7);
    EXPECT_EQ(ParseDefinitionNumber("x1"), 0);
    EXPECT_EQ(ParseDefinitionNumber("99999999999"), INT32_MAX);
}

TEST_F(ArchiverDefs, VersionLineDecidesWhetherTheFileLoads) {
    ArchiverList list;
    // The version must stand on the very first line: a comment above a valid 21 is already a bad
    // version.
    EXPECT_EQ(ParseArchiverDefs("; version below\n21\n" + Entry("A"), list), kDefsBadVersion);
    EXPECT_EQ(ParseArchiverDefs("20\n" + Entry("A"), list), kDefsBadVersion);
    EXPECT_EQ(ParseArchiverDefs("", list), kDefsBadVersion);
    // A valid version with no entry behind it has its own result, and the list stays empty.
    EXPECT_EQ(ParseArchiverDefs("21\n; nothing else\n\n", list), kDefsNoEntry);
    EXPECT_EQ(list.head, nullptr);
    ArchiverList a, b;
    ASSERT_EQ(ParseArchiverDefs("21 ; current\n" + Entry("A"), a), kDefsLoaded);
    // A higher number and CRLF line endings load the same entry as version 21 with plain newlines.
    ASSERT_EQ(ParseArchiverDefs("35\r\n" + Entry("A"), b), kDefsLoaded);
    EXPECT_EQ(a.head->listCommand, b.head->listCommand);
    EXPECT_EQ(a.head->signature, "PK\x03\x04");
}

TEST_F(ArchiverDefs, EntriesKeepTheirLinePositions) {
    std::string text =
        "21\n\n; comment between entries\n   \n" +
        Entry("Zip/Unzip [LFN]",
              {{2, ""}, {15, "  ;Name  Size"}, {13, ""}, {3, "-22 ; from the end"}}) +
        "\n;\n" + Entry("Second", {{2, "ARC ; archive type"}});
    ArchiverList list;
    ASSERT_EQ(ParseArchiverDefs(text, list), kDefsLoaded);
    ASSERT_EQ(list.entries.size(), 2u);
    const ArchiverDef& first = *list.head;
    EXPECT_EQ(first.name, "Zip/Unzip [LFN]");
    EXPECT_FALSE(first.type.has_value());  // an empty field, not a skipped line
    EXPECT_EQ(first.signatureOffset, -22);
    EXPECT_EQ(first.listCommand, "unzip -l");
    // Empty fields are not all alike: the type and this command become nullopt, while the empty
    // delete command stays an empty string.
    EXPECT_FALSE(first.reservedCommand7.has_value());
    EXPECT_EQ(first.addPathsCommand, "zip -q -r");
    EXPECT_EQ(first.deleteCommand, "");
    EXPECT_EQ(first.startMarker, "  ;Name  Size");
    EXPECT_EQ(first.endMarker, "------ end");
    EXPECT_EQ(first.dateColumn, 1);
    EXPECT_EQ(first.nameColumn, 3);
    EXPECT_TRUE(ArchiverAcceptsLongNames(first));
    EXPECT_FALSE(ArchiverQuotesListNames(first));
    const ArchiverDef& second = *first.next;
    EXPECT_EQ(second.type, "ARC");
    EXPECT_TRUE(ArchiverTypeIs(second, "arc"));
    // Forward ends at null; backwards cycles from the head to the last entry.
    EXPECT_EQ(second.next, nullptr);
    // A loop over prev has to stop when it is back at the head, because it meets no null.
    EXPECT_EQ(first.prev, &second);
    EXPECT_EQ(second.prev, &first);
}

TEST_F(ArchiverDefs, AnEmptyListCommandOrAShortEntryEndsLoading) {
    ArchiverList list;
    std::string text =
        "21\n" + Entry("One") + Entry("Two", {{4, "  ; no list command"}}) + Entry("Three");
    ASSERT_EQ(ParseArchiverDefs(text, list), kDefsLoaded);
    ASSERT_EQ(list.entries.size(), 1u);
    EXPECT_EQ(list.head->name, "One");
    std::string cut = Entry("Cut");
    cut.resize(cut.size() / 2);
    EXPECT_EQ(ParseArchiverDefs("21\n" + Entry("One") + cut, list), kDefsLoaded);
    // The list already held "One" from the call before, so a count of 1 shows that parsing
    // replaces the old entries instead of adding to them.
    EXPECT_EQ(list.entries.size(), 1u);
    EXPECT_EQ(ParseArchiverDefs("21\n" + cut, list), kDefsNoEntry);
}

TEST_F(ArchiverDefs, LongLinesAreSplitIntoTwoLines) {
    // A 300-character name line becomes the name and, as the next line, the type; every later
    // field moves down by one line.
    std::string name(300, 'N');
    // substr(2) removes "x" and its newline, and the long line takes their place.
    std::string text = "21\n" + name + "\n" + Entry("x").substr(2);  // lines 2-21 of an entry
    ArchiverList list;
    // The shift makes "0" the list command, which is not empty, so the entry still loads. The last
    // line, "3", is left over and is too short to become a second entry.
    ASSERT_EQ(ParseArchiverDefs(text, list), kDefsLoaded);
    EXPECT_EQ(list.head->name, std::string(255, 'N'));
    EXPECT_EQ(list.head->type, std::string(45, 'N'));
    EXPECT_EQ(list.head->signatureOffset, 0);  // the old type line "ZIP" reads as 0
}

TEST_F(ArchiverDefs, LoadFindsTheFileAlongTheProgramSearchOnly) {
    TempDrives drives("C");
    drives.MakeDir('C', "home");
    drives.MakeDir('C', "bin");
    // Both variables point into the temporary drive, so an ARCHIVER.BB2 in the user's own
    // directories cannot affect the result.
    ScopedEnv home("VPK_HOME", drives.Host('C', "home"));
    ScopedEnv path("PATH", drives.Host('C', "bin"));
    EXPECT_EQ(LoadArchiverDefs(), kDefsFileNotFound);
    EXPECT_EQ(gArchivers.defs.head, nullptr);
    drives.MakeFile('C', "bin/ARCHIVER.BB2", "21\n" + Entry("From PATH"));
    ASSERT_EQ(LoadArchiverDefs(), kDefsLoaded);
    EXPECT_EQ(gArchivers.defs.head->name, "From PATH");
    drives.MakeFile('C', "home/ARCHIVER.BB2", "20\n" + Entry("Old"));
    // The outdated file in the configuration directory ends the search; the good one on PATH is
    // not tried. The entries loaded before are gone as well.
    EXPECT_EQ(LoadArchiverDefs(), kDefsBadVersion);  // the configuration directory comes first
    EXPECT_EQ(gArchivers.defs.head, nullptr);
}

TEST_F(ArchiverDefs, ProgramCheckResolvesTheFirstWord) {
    TempDrives drives("C");
    drives.MakeDir('C', "home");
    drives.MakeFile('C', "bin/packer", "#!/bin/sh\nexit 0\n");
    drives.MakeFile('C', "bin/notes", "just text\n");
    drives.MakeFile('C', "bin/script.EXE", "#!/bin/sh\nexit 0\n");
    drives.MakeFile('C', "bin/noexec", "#!/bin/sh\n");
    // noexec is left out of the chmod. The other three files become executable, so notes differs
    // from packer by its missing "#!" line.
    ASSERT_EQ(RunIn(drives.Host('C', "bin"), "chmod 755 packer notes script.EXE"), 0);
    ScopedEnv home("VPK_HOME", drives.Host('C', "home"));
    ScopedEnv path("PATH", drives.Host('C', "bin"));
    struct Case {
        std::optional<std::string> command;
        std::string message;
        uint32_t type;
    } cases[] = {
        {std::nullopt, "Archiver error: [3] - Invalid archiver in ARCHIVER.BB2", 0},
        {"", "Archiver error: [3] - Invalid archiver in ARCHIVER.BB2", 0},
        {"packer -x -y", "", kAppTypeWindowCompatible},
        {"/bin/sh -c", "", kAppTypeWindowCompatible},
        {"missing -x", "Archiver error: [1] - Archiver [missing] not found", 0},
        {"script -x", "Archiver error: [1] - Archiver [script] not found", 0},
        {"notes", "Archiver error: [-2] - Archiver [notes] incompatible", kAppTypeLibrary},
        {"noexec a", "Archiver error: [-2] - Archiver [noexec] incompatible", kAppTypeLibrary},
        {"/nonexistent/tool", "Archiver error: [1] - Archiver [/nonexistent/tool] not found", 0},
    };
    // Code 1 means that no such file was found, -2 that it exists but cannot be run as a program.
    // "script" counts as missing although script.EXE is there, so no extension is tried.
    for (const auto& c : cases) {
        // Starts with old text so that the successful rows prove the message is cleared.
        std::string message = "stale";
        EXPECT_EQ(CheckArchiverProgram(c.command, message), c.type) << c.command.value_or("-");
        EXPECT_EQ(message, c.message);
    }
}

TEST_F(ArchiverDefs, FlagsCarriedInNameAndType) {
    struct Case {
        std::string name, type;
        const char* single;  // password switch for one member, then for tagged members
        const char* tagged;
        bool rooted;
    } cases[] = {
        {"Zip/Unzip [LFN]", "ZIP", " -P", " -P", false},
        {"PKZip 2.50 [LFNQ]", "ZIP", " -pass=", " -pass=", false},
        {"ARJ (Arj for Linux)", "ARJ", " -g", " -s", false},
        {"ARJ", "ARJ", " -s", " -s", false},  // "Arj" is case-sensitive
        {"lha 2.x", "LZH", " -s", " -s", true},
        {"RAR", "RAR", " -s", " -s", false},
    };
    // The name can change the switch while the type stays the same: of the two ARJ rows, only the
    // one with "Arj" in its name gets " -g" for a single member, and both use " -s" for tagged
    // members.
    for (const auto& c : cases) {
        ArchiverDef d;
        d.name = c.name;
        d.type = c.type;
        EXPECT_EQ(ArchiverPasswordSwitch(d, true), c.single) << c.name;
        EXPECT_EQ(ArchiverPasswordSwitch(d, false), c.tagged) << c.name;
        EXPECT_EQ(ArchiverWantsRootedMemberPaths(d), c.rooted) << c.name;
    }
    ArchiverDef d;
    d.name = "x";
    struct Source {
        std::optional<std::string> type;
        const char* archive;
        MemberSource source;
    } sources[] = {
        {"ARJ", "A.ARJ", MemberSource::kArj},
        {"arj", "a.arj", MemberSource::kArj},
        {"ARJ", "SETUP.EXE", MemberSource::kListing},
        {"RAR", "a.rar", MemberSource::kRar},
        {"RAR", "sfx.exe", MemberSource::kListing},
        {"ZIP", "sfx.exe", MemberSource::kZip},
        {"7Z", "a.7z", MemberSource::kListing},
        {std::nullopt, "a.zip", MemberSource::kListing},
    };
    // Type and file name decide together. RAR and ARJ archives ending in .exe fall back to the
    // listing, whereas ZIP keeps its native reader for sfx.exe. Without a type even a.zip is read
    // from the listing. The type is compared without regard to case.
    for (const auto& c : sources) {
        d.type = c.type;
        EXPECT_EQ(ChooseMemberSource(d, c.archive), c.source) << c.archive;
    }
}
