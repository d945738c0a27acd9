/*
 * Builds the argument vector an archiver is started with, out of a template, a password, the
 * archive's path and stored member names. ArchiverCommand splits the template and appends the rest
 * in order; PasswordWords and MemberWords shape their parts by what RulesOfProgram says for the
 * template's program. Splitting and quoting are inverses, so a line made by JoinCommandWords
 * splits back into the same words. No state is kept between calls.
 */
#include "manager/arcwin/archiver_args.h"

#include <algorithm>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// For "  /usr/bin/7z a -spd" the result is "7z". An empty or blank template gives an empty name,
// which matches no program. The result points into `templ` and lives no longer than it.
std::string_view ProgramName(std::string_view templ) {
    size_t start = 0;
    while (start < templ.size() && IsBlank(templ[start])) ++start;
    size_t end = start;
    while (end < templ.size() && !IsBlank(templ[end])) ++end;
    std::string_view word = templ.substr(start, end - start);
    const size_t slash = word.find_last_of('/');
    return slash == std::string_view::npos ? word : word.substr(slash + 1);
}

bool HasWord(std::string_view templ, std::string_view word) {
    for (const std::string& w : SplitCommandWords(templ))
        if (w == word) return true;
    return false;
}

}  // namespace

std::vector<std::string> SplitCommandWords(std::string_view line) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    char quote = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // Checked only outside quotes, since inside them a backslash is an ordinary character. So
        // 'it'\''s' is read as it, a literal quote, then s, and gives the one word it's.
        if (!quote && c == '\\' && i + 1 < line.size() &&
            (line[i + 1] == '\'' || line[i + 1] == '"')) {
            // A quote written as \' between quoted parts, as QuoteCommandWord writes it.
            word += line[++i];
            inWord = true;
        } else if (quote) {
            if (c == quote) {
                quote = 0;
            } else {
                word += c;
            }
        } else if (c == '\'' || c == '"') {
            quote = c;
            inWord = true;
        } else if (IsBlank(c)) {
            // `inWord` decides, not whether `word` holds text: '' sets it without adding a
            // character, so an empty quoted word is still pushed, while a run of blanks adds
            // nothing.
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    // A quote left open is no error: everything after it, blanks included, ends up in this last
    // word.
    if (inWord) words.push_back(word);
    return words;
}

std::string QuoteCommandWord(std::string_view word) {
    // An empty word is not plain: written as '' it survives the next split, where nothing at all
    // would be lost.
    const bool plain = !word.empty() && word.find_first_of(" \t'\"") == std::string_view::npos;
    if (plain) return std::string(word);
    std::string out = "'";
    for (char c : word) {
        if (c == '\'') {
            out += "'\\''";
        } else {
            out += c;
        }
    }
    return out + "'";
}

std::string JoinCommandWords(const std::vector<std::string>& words) {
    std::string line;
    for (const std::string& w : words) {
        if (!line.empty()) line += ' ';
        line += QuoteCommandWord(w);
    }
    return line;
}

ArchiverProgramRules RulesOfProgram(std::string_view templ) {
    const std::string_view program = ProgramName(templ);
    // A program not named below keeps the defaults: names may be taken as patterns, and the
    // password switch comes from the definition.
    ArchiverProgramRules rules;
    if (program == "unzip") {
        // unzip takes "--" for a member name and matches names as patterns unless escaped.
        rules.backslashEscapes = true;
        rules.literalNames = true;
        rules.passwordSwitch = "-P";
        rules.separatePassword = true;
    } else if (program == "7z" || program == "7za" || program == "7zr") {
        // Here the template decides: only with this switch as a whole word are names literal, and
        // RunDelete relies on that before it passes a name with wildcards.
        rules.literalNames = HasWord(templ, "-spd");
        rules.passwordSwitch = "-p";
    } else if (program == "arj") {
        // The garble password, for every command.
        rules.passwordSwitch = "-g";
    } else if (program == "unar" || program == "lsar") {
        rules.passwordSwitch = "-p";
        rules.separatePassword = true;
    } else if (program == "lha") {
        rules.lowersDosNames = true;
    } else if (program == "zip") {
        rules.literalNames = HasWord(templ, "-nw");
        rules.passwordSwitch = "-P";
        rules.separatePassword = true;
    }
    return rules;
}

std::vector<std::string> PasswordWords(const ArchiverDef& def, std::string_view templ,
                                       std::string_view password) {
    const ArchiverProgramRules rules = RulesOfProgram(templ);
    std::string_view sw = rules.passwordSwitch;
    // The definition's switch may start with blanks, which would become part of the argument, as
    // no shell strips them.
    if (sw.empty()) {
        sw = ArchiverPasswordSwitch(def, true);
        while (!sw.empty() && sw.front() == ' ') sw.remove_prefix(1);
    }
    // With the password abc, zip gets the two words "-P" and "abc", while 7z gets the single word
    // "-pabc".
    if (rules.separatePassword) return {std::string(sw), std::string(password)};
    return {std::string(sw) + std::string(password)};
}

bool HasWildcardCharacters(std::string_view name) {
    return name.find_first_of("*?[") != std::string_view::npos;
}

std::vector<std::string> MemberWords(const ArchiverDef& def, std::string_view templ,
                                     std::string_view storedName) {
    std::string name(storedName);
    // This has to come before the escaping below, whose own backslashes would otherwise be turned
    // into slashes too. For unzip, the stored name -a\b*.txt becomes -a/b*.txt and then
    // \-a/b\*.txt.
    std::replace(name.begin(), name.end(), '\\', '/');
    // Only names with a directory get the leading slash: a/b becomes /a/b, while readme stays as
    // it is.
    if (ArchiverWantsRootedMemberPaths(def) && name.find('/') != std::string::npos &&
        name[0] != '/')
        name.insert(name.begin(), '/');
    const ArchiverProgramRules rules = RulesOfProgram(templ);
    // README.TXT becomes readme.txt, but ReadMe is left alone because it already has a lower-case
    // letter. Only A to Z are changed.
    if (rules.lowersDosNames &&
        std::none_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; })) {
        for (char& c : name)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (rules.backslashEscapes) {
        std::string escaped;
        for (size_t i = 0; i < name.size(); ++i) {
            const char c = name[i];
            if ((i == 0 && c == '-') || c == '*' || c == '?' || c == '[') escaped += '\\';
            escaped += c;
        }
        return {escaped};
    }
    // The one case that returns two words; ArchiverCommand recognises it by that size and by the
    // "--".
    if (!name.empty() && name[0] == '-') return {"--", name};
    return {name};
}

std::vector<std::string> ArchiverCommand(const ArchiverDef& def, std::string_view templ,
                                         std::string_view password, std::string_view archiveHost,
                                         const std::vector<std::string>& storedNames) {
    std::vector<std::string> argv = SplitCommandWords(templ);
    if (!password.empty()) {
        for (std::string& w : PasswordWords(def, templ, password)) argv.push_back(std::move(w));
    }
    argv.emplace_back(archiveHost);
    // For the members a, -b and -c the vector ends in a, --, -b, -c: the marker is added once,
    // before the first name that needs it.
    bool guarded = false;
    for (const std::string& stored : storedNames) {
        std::vector<std::string> words = MemberWords(def, templ, stored);
        if (words.size() == 2 && words[0] == "--") {
            // One "--" ends the options for every name after it.
            if (!guarded) argv.push_back("--");
            guarded = true;
            argv.push_back(std::move(words[1]));
            continue;
        }
        argv.push_back(std::move(words[0]));
    }
    return argv;
}

ListFileWord FindListFileWord(const std::vector<std::string>& words) {
    ListFileWord out;
    for (size_t i = 0; i < words.size(); ++i) {
        // The first word holding "list" anywhere wins. In "x a @list" that is word 2, with the
        // prefix '@' and the file name list.$$$.
        const size_t at = words[i].find("list");
        if (at == std::string::npos) continue;
        out.present = true;
        out.prefix = at > 0 ? words[i][at - 1] : 0;
        out.fileName = words[i].substr(at) + ".$$$";
        out.wordIndex = i;
        return out;
    }
    return out;
}
