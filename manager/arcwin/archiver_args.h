#pragma once
// How the command templates of the archiver definitions become argument vectors. Archivers
// are fixed programs run without a shell: a template is split into words, and every value the
// file manager adds (the archive, a password, a member, a list file) fills one word of its
// own, never splitting or joining words.

#include <string>
#include <string_view>
#include <vector>

#include "manager/archive/archiver_def.h"

// Words of a template or of an edited command line: blanks separate words; text in single or
// double quotes is taken as it stands without the quotes (and \' or \" between them is the
// quote itself), so a quoted path with blanks stays one word.
std::vector<std::string> SplitCommandWords(std::string_view line);
// A word as an edited command line shows it: unchanged when it holds no blank and no quote,
// otherwise in single quotes (a single quote inside written as '\'' as a shell would).
std::string QuoteCommandWord(std::string_view word);
std::string JoinCommandWords(const std::vector<std::string>& words);

// What the file manager knows of an archiver program beyond its definition, by the name of
// the program (the template's first word without its directory).
struct ArchiverProgramRules {
    // Names beginning with "-", and wildcard characters, are escaped with "\" (the program
    // takes "--" for a name); otherwise "--" goes before a name beginning with "-".
    bool backslashEscapes = false;
    // Names are matched exactly as given (after the escapes); otherwise the program may take
    // a name as a wildcard pattern that matches other members too.
    bool literalNames = false;
    // The program's own password switch ("" for the rule of the definition's name), and
    // whether the password is a word of its own after it.
    std::string_view passwordSwitch;
    bool separatePassword = false;
    // The program shows (and matches) a name without lower-case letters in lower case, as
    // names from DOS archives are taken.
    bool lowersDosNames = false;
};
// `templ` is the whole template: a switch in it can make names literal ("-spd").
ArchiverProgramRules RulesOfProgram(std::string_view templ);

// The words that pass a password to the template's program.
std::vector<std::string> PasswordWords(const ArchiverDef& def, std::string_view templ,
                                       std::string_view password);
// The member as its program is given it: the stored name with "\" turned into "/" (a leading
// "/" for definitions named "LH..."), escaped or preceded by "--" when it begins with "-".
std::vector<std::string> MemberWords(const ArchiverDef& def, std::string_view templ,
                                     std::string_view storedName);
// Whether a stored name holds characters a program could take as a wildcard.
bool HasWildcardCharacters(std::string_view name);

// A whole command: the template's words, the password words (when a password is given), the
// archive's host path, then the words of each member.
std::vector<std::string> ArchiverCommand(const ArchiverDef& def, std::string_view templ,
                                         std::string_view password, std::string_view archiveHost,
                                         const std::vector<std::string>& storedNames = {});

// The list file of an add template: the word holding "list" (as "@list", "!list" or "<list")
// names the list file; the character before "list" is its prefix, "<" meaning standard input.
struct ListFileWord {
    bool present = false;
    char prefix = 0;       // 0 when "list" starts the word
    std::string fileName;  // the word from "list" to its end, with ".$$$" appended
    size_t wordIndex = 0;  // which word of the template it is
};
ListFileWord FindListFileWord(const std::vector<std::string>& words);
