// Argument vectors of the archivers: template words, password words, the archive and members
// each a word of their own, the guard before names beginning with "-", escapes for programs
// that take names as patterns, and the list-file word of add templates.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "manager/arcwin/archiver_args.h"

namespace {

using Words = std::vector<std::string>;

ArchiverDef Def(const std::string& name) {
    ArchiverDef def;
    def.name = name;
    def.listCommand = "list";
    return def;
}

TEST(ArchiverArgs, CommandLinesSplitAndJoinWordForWord) {
    struct Case {
        const char* line;
        Words words;
    };
    const Case cases[] = {
        {"zip -q -j -@ <list", {"zip", "-q", "-j", "-@", "<list"}},
        {"  arj   a\t-y ", {"arj", "a", "-y"}},
        {"7z a '/tmp/a b/c' \"x y\"z", {"7z", "a", "/tmp/a b/c", "x yz"}},
        {"unzip ''", {"unzip", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(SplitCommandWords(c.line), c.words);
    }
    // Whatever a word holds, the joined line splits back into the same words.
    const Words hostile = {"zip", "it's", "a b", "\"q\"", "$(rm -rf x)", "", "-"};
    EXPECT_EQ(SplitCommandWords(JoinCommandWords(hostile)), hostile);
    EXPECT_EQ(JoinCommandWords({"a", "b c"}), "a 'b c'");
}

TEST(ArchiverArgs, MembersAndPasswordsAreWordsOfTheirOwn) {
    struct Case {
        const char* defName;
        const char* templ;
        const char* password;
        Words members;
        Words expected;
    };
    const Case cases[] = {
        // unzip takes "--" for a name: a leading "-" and pattern characters are escaped.
        {"Zip/Unzip [LFN]", "unzip -o -j", "", {"-x"}, {"unzip", "-o", "-j", "/a.zip", "\\-x"}},
        {"Zip/Unzip [LFN]",
         "unzip -o",
         "pw",
         {"DOCS\\a*[1]?.txt"},
         {"unzip", "-o", "-P", "pw", "/a.zip", "DOCS/a\\*\\[1]\\?.txt"}},
        // The others get "--" once, before the first name beginning with "-".
        {"7-Zip/p7zip",
         "7z e -y -spd",
         "pw",
         {"ok", "-x", "-y"},
         {"7z", "e", "-y", "-spd", "-ppw", "/a.zip", "ok", "--", "-x", "-y"}},
        {"ARJ (Arj for Linux)",
         "arj x -y -p",
         "pw",
         {"A\\B"},
         {"arj", "x", "-y", "-p", "-gpw", "/a.zip", "A/B"}},
        {"RAR (unar)",
         "unar -q -f -D",
         "p w",
         {"-r"},
         {"unar", "-q", "-f", "-D", "-p", "p w", "/a.zip", "--", "-r"}},
        // lha matches names without lower-case letters in lower case, as it shows them.
        {"LZH (lhasa)",
         "lha xf",
         "",
         {"DOCS\\READ.ME", "Mixed.TXT"},
         {"lha", "xf", "/a.zip", "docs/read.me", "Mixed.TXT"}},
        // A program of its own: the rules of the definition's name.
        {"Zip/Other", "/opt/x/pk e", "pw", {}, {"/opt/x/pk", "e", "-Ppw", "/a.zip"}},
        {"PKZip 2.50", "pk e", "pw", {}, {"pk", "e", "-pass=pw", "/a.zip"}},
        {"Some archiver", "sa e", "pw", {}, {"sa", "e", "-spw", "/a.zip"}},
        // Definitions named "LH..." give member paths a leading separator.
        {"LHarc",
         "lharc e",
         "",
         {"DOCS\\README", "TOP"},
         {"lharc", "e", "/a.zip", "/DOCS/README", "TOP"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templ);
        EXPECT_EQ(ArchiverCommand(Def(c.defName), c.templ, c.password, "/a.zip", c.members),
                  c.expected);
    }
}

TEST(ArchiverArgs, LiteralNamesFollowTheProgramAndItsSwitches) {
    EXPECT_TRUE(RulesOfProgram("unzip -o").literalNames);
    EXPECT_TRUE(RulesOfProgram("/usr/bin/7z e -spd").literalNames);
    EXPECT_FALSE(RulesOfProgram("7z e").literalNames);
    EXPECT_TRUE(RulesOfProgram("zip -q -nw -d").literalNames);
    EXPECT_FALSE(RulesOfProgram("arj e -p").literalNames);
    EXPECT_FALSE(RulesOfProgram("lha xfi").literalNames);
    EXPECT_TRUE(HasWildcardCharacters("a[1]"));
    EXPECT_FALSE(HasWildcardCharacters("plain-name.txt"));
}

TEST(ArchiverArgs, ListFileWordOfAddTemplates) {
    struct Case {
        const char* templ;
        bool present;
        char prefix;
        const char* file;
        size_t index;
    };
    const Case cases[] = {
        {"zip -q -j -@ <list", true, '<', "list.$$$", 4},
        {"arj a -y -e -i !list", true, '!', "list.$$$", 5},
        {"7z a -y @listfile", true, '@', "listfile.$$$", 3},
        {"zoo a list", true, 0, "list.$$$", 2},
        {"zip -q", false, 0, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templ);
        const ListFileWord w = FindListFileWord(SplitCommandWords(c.templ));
        EXPECT_EQ(w.present, c.present);
        if (!c.present) continue;
        EXPECT_EQ(w.prefix, c.prefix);
        EXPECT_EQ(w.fileName, c.file);
        EXPECT_EQ(w.wordIndex, c.index);
    }
}

}  // namespace
