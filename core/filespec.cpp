// File specifications: parsing the typed text into elements, matching names and dates, and
// recomputing the match bits and counters.

#include "core/filespec.h"

#include <cstring>

#include "core/tree.h"
#include "platform/text_cells.h"

// Turns a typed list of name patterns and date conditions into an element list per pane, decides
// whether a record passes it, and stores the answer as a match bit per pane with totals on
// directory and drive. Typed text is upper-cased, split and checked for bad dates before elements
// are built, so a refused text leaves the pane as it was. Date conditions must hold, one matching
// inclusion is enough, an exclusion vetoes, and an invert switch shared by the panes flips the
// outcome. Setting a specification does not touch the records: ApplyFilespec or
// ApplyFilespecEverywhere has to run afterwards to bring bits and counters into line.
FilespecState gFilespec;

namespace {

constexpr std::string_view kSelectAll = "*.*";
// Compared exactly, which works for typed text because SplitFilespec has upper-cased it.
constexpr std::string_view kToday = "TODAY";
constexpr std::string_view kContinuationMark = "\u25BA";  // the system's 0x10 arrow
constexpr int kFormatYearFirstLong = 5;                   // yyyy-mm-dd

// Changes a to z only, so the bytes of multi-byte UTF-8 characters pass through intact.
char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

bool IsDateOperator(char c) {
    return c == '<' || c == '=' || c == '>';
}

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// ---- Dates --------------------------------------------------------------------------------

struct DateParts {
    int day = 0, month = 0, year = 0;  // year with its century
};

// The limit of four digits keeps the value at 9999 or less, so the sum cannot overflow. On failure
// `out` may hold a partial number.
bool ParseNumber(std::string_view digits, int& out) {
    if (digits.empty() || digits.size() > 4) return false;
    out = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    return true;
}

// A date text in the user's date format, with "-", "." or "/" between the numbers or none
// (then two digits each, four for the year of yyyy-mm-dd). `separated` gets the text with
// separators.
bool ParseDateText(std::string_view text, int dateFormat, DateParts& out, std::string* separated) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    // Whatever follows a blank or comma, such as a time after the date, is dropped.
    size_t cut = text.find_first_of(" ,");
    if (cut != std::string_view::npos) text = text.substr(0, cut);
    const bool yearFirstLong = dateFormat == kFormatYearFirstLong;
    if (text.size() < (yearFirstLong ? 8u : 6u)) return false;
    std::string_view parts[3];
    bool positional = text.find_first_of("-./") == std::string_view::npos;
    if (positional) {
        // Without separators only the position tells the numbers apart, so the length must be
        // exact: "20240315" splits into 2024, 03 and 15, and "150324" into 15, 03 and 24.
        size_t first = yearFirstLong ? 4 : 2;
        if (text.size() != first + 4) return false;
        parts[0] = text.substr(0, first);
        parts[1] = text.substr(first, 2);
        parts[2] = text.substr(first + 2, 2);
    } else {
        size_t start = 0;
        for (int i = 0; i < 3; ++i) {
            // The third part takes the whole remainder, so a further separator ends up in it and
            // makes ParseNumber refuse the text.
            size_t end = i < 2 ? text.find_first_of("-./", start) : text.size();
            if (end == std::string_view::npos) return false;
            parts[i] = text.substr(start, end - start);
            start = end + 1;
        }
    }
    int numbers[3];
    for (int i = 0; i < 3; ++i) {
        if (!ParseNumber(parts[i], numbers[i])) return false;
    }
    switch (dateFormat) {
        case 1:
        case 4:
            out.month = numbers[0], out.day = numbers[1], out.year = numbers[2];
            break;
        case 2:
        case 5:
            out.year = numbers[0], out.month = numbers[1], out.day = numbers[2];
            break;
        default:
            out.day = numbers[0], out.month = numbers[1], out.year = numbers[2];
            break;
    }
    // Two-digit years get their century here: 24 becomes 2024 and 95 becomes 1995.
    if (out.year < 1979) out.year += out.year < 80 ? 2000 : 1900;
    if (out.year < 1979 || out.year > 2079 || out.month < 1 || out.month > 12 || out.day < 1 ||
        out.day > 31)
        return false;
    if (separated) {
        if (positional) {
            *separated =
                std::string(parts[0]) + "-" + std::string(parts[1]) + "-" + std::string(parts[2]);
        } else {
            *separated = std::string(text);
        }
    }
    return true;
}

// Packs the day into bits 0-4, the month into bits 5-8 and the two-digit year above them, the
// layout of a record's date. 15 March 2024 gives 24 * 512 + 3 * 32 + 15 = 12399.
uint16_t RecordDateOf(const DateParts& d) {
    int twoDigit = d.year > 99 ? d.year - (d.year < 2000 ? 1900 : 2000) : d.year;
    return static_cast<uint16_t>((d.day & 0x1F) | (d.month & 0x0F) << 5 | (twoDigit & 0x7F) << 9);
}

// Dates of the records compared as dates: the two-digit year widened first.
uint32_t DateOrderKey(uint16_t recordDate) {
    // Packed dates cannot be compared directly, since 1999 is stored as 99 and 2024 as 24.
    // Widening the year puts them in order, and the low nine bits already rank month above day.
    uint32_t twoDigit = recordDate >> 9;
    uint32_t year = twoDigit >= 80 ? 1900 + twoDigit : 2000 + twoDigit;
    return year << 9 | (recordDate & 0x1FF);
}

// `inclusive` lets the named day itself satisfy "<" and ">"; "=" ignores it.
bool DateSatisfied(const FilespecElement& element, uint16_t entryDate, bool inclusive) {
    uint32_t entry = DateOrderKey(entryDate), wanted = DateOrderKey(element.date);
    switch (element.op) {
        case '=':
            return entry == wanted;
        case '<':
            return inclusive ? entry <= wanted : entry < wanted;
        default:
            return inclusive ? entry >= wanted : entry > wanted;
    }
}

// The text after a date element's operator, and whether it is TODAY.
std::string_view DateOperand(std::string_view element) {
    return element.substr(1);
}

// ---- Patterns -------------------------------------------------------------------------------

// Failed states of the star runs, so that patterns with several stars stay linear in the
// name's length: bit (run * (name length + 1) + name position).
struct StarMemo {
    // Borrowed storage: the caller provides it zeroed, with at least (star runs * width) bits, and
    // keeps it alive during the match.
    uint64_t* bits = nullptr;
    size_t width = 0;

    bool Failed(int run, size_t pos) const {
        // With a name of 12 characters the width is 13, so run 1 at position 4 is bit 17 of the
        // first word.
        size_t i = static_cast<size_t>(run) * width + pos;
        return bits[i / 64] >> (i % 64) & 1;
    }
    void MarkFailed(int run, size_t pos) {
        size_t i = static_cast<size_t>(run) * width + pos;
        bits[i / 64] |= uint64_t{1} << (i % 64);
    }
};

// Walks the length of `a` only, so the caller must pass a `b` of at least that length.
bool EqualFolded(std::string_view a, std::string_view b) {
    for (size_t i = 0; i < a.size(); ++i) {
        if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
    }
    return true;
}

// Expects `c` already upper-cased; the members of the set are folded here. A leading "!" or "^"
// reverses the answer, so "!A-C" accepts D and refuses B.
bool InSet(std::string_view set, char c) {
    bool negate = !set.empty() && (set[0] == '!' || set[0] == '^');
    if (negate) set.remove_prefix(1);
    bool found = false;
    for (size_t i = 0; i < set.size() && !found; ++i) {
        // A range needs a letter at both ends; elsewhere "-" is a member like any other character.
        // The extra step of 2 together with the loop's own passes over all three characters.
        if (i + 2 < set.size() && set[i + 1] == '-' && IsLetter(set[i]) && IsLetter(set[i + 2])) {
            char low = UpperAscii(set[i]), high = UpperAscii(set[i + 2]);
            found = c >= low && c <= high;
            i += 2;
        } else {
            found = UpperAscii(set[i]) == c;
        }
    }
    return found != negate;
}

// Matches pattern `p` from `pi` against name `n` from `ni`. Plain characters, "?" and sets are
// handled in the loop; only a star run recurses, once for each possible start of what follows it.
// `run` counts the star runs already passed and serves as the memo's row.
bool WildFrom(std::string_view p, std::string_view n, size_t pi, size_t ni, int run,
              StarMemo* memo) {
    while (pi < p.size()) {
        char pc = p[pi];
        if (pc == '*') {
            // Further stars add nothing; a "?" right after the run takes exactly one character.
            while (pi < p.size() && (p[pi] == '*' || p[pi] == '?')) {
                if (p[pi] == '?') {
                    if (ni >= n.size()) return false;
                    ++ni;
                }
                ++pi;
            }
            if (pi == p.size()) return true;
            std::string_view rest = p.substr(pi);
            // Lets "*.*" accept names without a dot, such as README.
            if (rest == ".*") return true;
            if (rest == "." && n.find('.', ni) == std::string_view::npos) return true;
            if (rest.find_first_of("*?[") == std::string_view::npos && rest.back() != '.') {
                // Only literal characters follow: they must be the end of the name.
                if (n.size() - ni < rest.size()) return false;
                return EqualFolded(n.substr(n.size() - rest.size()), rest);
            }
            // A literal next character rules out every start where the name differs.
            const char next = rest[0];
            const bool literal = next != '?' && next != '[' && next != '.';
            // The end of the name is tried as well, because a remainder made of "." or "?" can
            // match nothing there.
            for (size_t k = ni; k <= n.size(); ++k) {
                if (literal && (k == n.size() || UpperAscii(n[k]) != UpperAscii(next))) continue;
                // The run number fixes the pattern position, so run and start describe the state
                // completely and a failure once recorded holds for the rest of this match.
                if (memo && memo->Failed(run, k)) continue;
                if (WildFrom(p, n, pi, k, run + 1, memo)) return true;
                if (memo) memo->MarkFailed(run, k);
            }
            return false;
        }
        if (ni >= n.size()) {
            // At the end of the name "?" matches nothing and a "." is passed over.
            if (pc == '?' || pc == '.') {
                ++pi;
                continue;
            }
            return false;
        }
        char c = UpperAscii(n[ni]);
        if (pc == '?') {
            if (c != '.' || ni == 0) ++ni;  // before a dot it matches nothing
            ++pi;
            continue;
        }
        if (pc == '[') {
            size_t close = p.find(']', pi + 1);
            if (close == std::string_view::npos) return false;  // an unclosed set never matches
            if (!InSet(p.substr(pi + 1, close - pi - 1), c)) return false;
            pi = close + 1;
            ++ni;
            continue;
        }
        if (UpperAscii(pc) != c) return false;
        ++pi;
        ++ni;
    }
    // The pattern is used up, so leftover characters mean failure: "AB" does not match "ABC".
    return ni == n.size();
}

}  // namespace

// Also hooks EntryMatchesPane into the tree as its matcher.
void ResetFilespec() {
    gFilespec = FilespecState();
    gTree.matcher = EntryMatchesPane;
}

// ---- Parsing --------------------------------------------------------------------------------

std::vector<std::string> SplitFilespec(std::string_view typed) {
    std::string work;
    for (char c : typed) work += UpperAscii(c);
    if (work.find_first_not_of(' ') == std::string::npos) work = kSelectAll;
    // Everything up to the first colon is dropped as a drive prefix: "C: *.TXT" leaves "*.TXT".
    size_t colon = work.find(':');
    if (colon != std::string::npos) {
        size_t start = work.find_first_not_of(' ', colon + 1);
        work = start == std::string::npos ? std::string() : work.substr(start);
        if (work.empty()) work = kSelectAll;  // "C:" alone: every file
    }
    std::vector<std::string> elements(1);
    bool quoted = false;
    for (char c : work) {
        // Separators between quotes stay part of the name. The quotes themselves are kept here and
        // removed by ParseFilespecElement.
        if (c == '"') quoted = !quoted;
        if (!quoted && (c == ' ' || c == ',')) {
            elements.emplace_back();
        } else {
            elements.back() += c;
        }
    }
    return elements;
}

// Looks only at date elements and skips a leading "-" as the parser does. A name pattern cannot
// make it fail.
bool ValidateFilespec(const std::vector<std::string>& elements, int dateFormat) {
    for (std::string_view e : elements) {
        if (!e.empty() && e[0] == '-') e.remove_prefix(1);
        if (e.empty() || !IsDateOperator(e[0])) continue;
        if (DateOperand(e) == kToday) continue;
        DateParts parts;
        if (!ParseDateText(DateOperand(e), dateFormat, parts, nullptr)) return false;
    }
    return true;
}

// Builds one element and updates the totals in `spec`. It has no way to report a bad date, so
// ValidateFilespec must have accepted the text first.
FilespecElement ParseFilespecElement(std::string_view text, const FilespecOptions& options,
                                     Filespec& spec) {
    FilespecElement element;
    if (!text.empty() && text[0] == '-') {
        element.exclude = true;
        text.remove_prefix(1);
    }
    if (!text.empty() && IsDateOperator(text[0])) {
        element.kind = kElementDate;
        element.op = text[0];
        element.text = std::string(text);
        DateParts parts;
        std::string separated;
        if (DateOperand(text) == kToday) {
            // TODAY becomes a fixed date at this point; a specification kept past midnight still
            // means the day it was parsed.
            ParseDateText(options.todayText, options.dateFormat, parts, nullptr);
        } else if (ParseDateText(DateOperand(text), options.dateFormat, parts, &separated)) {
            element.text = std::string(1, element.op) + separated;
        }
        element.date = RecordDateOf(parts);
        spec.selectsEverything = false;
        return element;
    }
    std::string pattern;
    if (!text.empty() && text[0] == '"') {
        size_t close = text.find('"', 1);
        pattern =
            std::string(text.substr(1, close == std::string_view::npos ? text.npos : close - 1));
    } else {
        pattern = std::string(text);
    }
    // With this option ".TXT" is read as "*.TXT".
    if (options.dotMeansStarDot && !pattern.empty() && pattern[0] == '.')
        pattern = std::string(1, '*') + pattern;
    element.kind = pattern.find('*') != std::string::npos ? kElementStarPattern : kElementPattern;
    // `lastDot` is the position after the last dot, so 0 means no dot and any other value is where
    // the extension starts. Adjacent stars count once. "A*.B*" gives one dot, `lastDot` 3 and two
    // star runs.
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '.') {
            ++element.dotCount;
            element.lastDot = static_cast<int>(i + 1);
        }
        if (pattern[i] == '*' && (i == 0 || pattern[i - 1] != '*')) ++element.starCount;
    }
    element.text = std::move(pattern);
    if (!element.exclude) ++spec.includePatterns;
    // One element other than a plain "*.*" or "*" is enough to end the shortcut that skips
    // matching.
    if (element.exclude || (element.text != "*.*" && element.text != "*"))
        spec.selectsEverything = false;
    return element;
}

bool ParseFilespec(std::string_view typed, const FilespecOptions& options, Filespec& out) {
    std::vector<std::string> texts = SplitFilespec(typed);
    if (!ValidateFilespec(texts, options.dateFormat)) return false;
    Filespec spec;
    spec.elements.reserve(texts.size());
    for (const std::string& text : texts)
        spec.elements.push_back(ParseFilespecElement(text, options, spec));
    // `out` is replaced only on success, so a refused text leaves the caller's specification
    // intact.
    out = std::move(spec);
    return true;
}

std::string ShortFilespecText(std::string_view typed) {
    // Columns, not bytes: the text is UTF-8 and may hold wide characters.
    if (TextWidth(typed) <= kShortFilespecWidth) return std::string(typed);
    // One column is kept back for the mark.
    return FitText(typed, kShortFilespecWidth - 1) + std::string(kContinuationMark);
}

// Returns false without changing anything when a date is malformed. The options that shape parsing
// are applied now, so changing them later affects only specifications set afterwards.
bool SetPaneFilespec(int pane, std::string_view typed) {
    Filespec spec;
    if (!ParseFilespec(typed, gFilespec.options, spec)) return false;
    std::string text(typed);
    if (text.find_first_not_of(' ') == std::string::npos) text = kSelectAll;
    gFilespec.pane[pane] = std::move(spec);
    // The switch belongs to both panes, so a new specification in one also ends inversion in the
    // other.
    gFilespec.invert = false;
    gPanes.pane[pane].fileSpec = text;
    gPanes.pane[pane].fileSpecDisplay = ShortFilespecText(text);
    return true;
}

// Exchanges the parsed specifications only; the texts in gPanes and the match bits of the records
// are not touched here.
void SwapPaneFilespecs() {
    std::swap(gFilespec.pane[0], gFilespec.pane[1]);
}

// ---- Matching -------------------------------------------------------------------------------

std::string_view EntryNameView(const FileEntry& entry, char (&)[16]) {
    return entry.Name();
}

namespace {

int DotsIn(std::string_view name) {
    int dots = 0;
    for (char c : name) dots += c == '.';
    return dots;
}

// Compares dot counts before matching characters, because WildFrom passes over a "." at the end of
// a name. Without this check "ABC.?" would accept "ABC".
bool MatchPatternWithDots(const FilespecElement& element, std::string_view name, int nameDots) {
    std::string_view pattern = element.text;
    int wantedDots = element.dotCount;
    bool anyExtension = false, noExtension = false;
    if (element.lastDot > 0) {
        std::string_view tail = pattern.substr(static_cast<size_t>(element.lastDot));
        if (tail == "*") {
            anyExtension = true;
        } else if (tail.empty()) {
            // A final dot asks for a name without extension instead of a real dot: "*." accepts
            // README and refuses A.TXT.
            --wantedDots;
            if (element.dotCount == 1) noExtension = true;
        }
    } else if (element.kind == kElementPattern) {
        noExtension = true;
    }
    // The exception lets "READ.*" accept a plain "READ".
    if (nameDots < wantedDots && !(anyExtension && nameDots == 0)) return false;
    if (noExtension && nameDots > 0) return false;
    // A single star run never revisits a state, so the memo is needed only from two runs on.
    if (element.starCount < 2) return WildFrom(pattern, name, 0, 0, 0, nullptr);
    size_t width = name.size() + 1;
    // Rounded up to whole words: two runs and a name of 12 characters need 26 bits, one word. The
    // local array covers 4096 bits, and longer cases go to the heap.
    size_t words = (static_cast<size_t>(element.starCount) * width + 63) / 64;
    uint64_t local[64];
    std::vector<uint64_t> heap;
    uint64_t* bits = local;
    if (words > std::size(local)) {
        heap.assign(words, 0);
        bits = heap.data();
    } else {
        std::memset(local, 0, words * sizeof(uint64_t));
    }
    StarMemo memo{bits, width};
    return WildFrom(pattern, name, 0, 0, 0, &memo);
}

}  // namespace

bool MatchPattern(const FilespecElement& element, std::string_view name) {
    return MatchPatternWithDots(element, name, DotsIn(name));
}

// "*.C -A*" accepts BOOK.C but refuses ABC.C, whatever the order of the two patterns. Inversion is
// applied to the final verdict, not to single elements.
bool MatchFilespec(int pane, const FileEntry& entry) {
    const Filespec& spec = gFilespec.pane[pane];
    char buffer[16];
    std::string_view name = EntryNameView(entry, buffer);
    const int nameDots = DotsIn(name);
    bool includeMatched = false, excluded = false;
    size_t dates = 0;
    bool result;
    for (const FilespecElement& element : spec.elements) {
        if (element.kind == kElementDate) {
            ++dates;
            if (!DateSatisfied(element, entry.date, gFilespec.options.datesInclusive)) {
                // A rejected record is false before inversion, so the invert flag itself is the
                // answer.
                return gFilespec.invert;  // a date that does not hold rejects the record
            }
            continue;
        }
        if (!element.exclude && includeMatched) continue;  // only exclusions can change it now
        if (!MatchPatternWithDots(element, name, nameDots)) continue;
        if (element.exclude) {
            excluded = true;
            break;
        }
        includeMatched = true;
    }
    if (excluded) {
        // Later date elements are not looked at: the record is rejected either way.
        result = false;
    } else if (dates == spec.elements.size()) {
        result = true;
    } else {
        // With exclusions but no inclusion, what is not excluded is accepted: "-*.BAK" alone
        // selects the other files.
        result = includeMatched || spec.includePatterns == 0;
    }
    return result != gFilespec.invert;
}

bool EntryMatchesPane(const FileEntry& entry, int pane) {
    // With inversion on, a specification that selects everything has to select nothing, so the
    // shortcut must not be taken.
    if (gFilespec.pane[pane].selectsEverything && !gFilespec.invert) return true;
    return MatchFilespec(pane, entry);
}

// Recomputes one directory for both the bits and the totals. `disk` may be null, and then only the
// directory's own counters are updated.
void ApplyFilespec(DiskInfo* disk, SubdirInfo* dir) {
    for (int p = 0; p < kPaneCount; ++p) {
        if (disk) {
            Counter& d = disk->match[p];
            // The directory's old share leaves the drive total before its counters are cleared, so
            // repeated calls do not add it twice. The subtraction stops at zero instead of
            // wrapping around.
            d.count = d.count >= dir->Match(p).count ? d.count - dir->Match(p).count : 0;
            d.bytes = d.bytes >= dir->Match(p).bytes ? d.bytes - dir->Match(p).bytes : 0;
        }
        dir->Counters().match[p] = Counter();
    }
    for (int p = 0; p < kPaneCount; ++p) {
        const bool all = gFilespec.pane[p].selectsEverything && !gFilespec.invert;
        Counter& counter = dir->Counters().match[p];
        for (FileEntry& entry : dir->files) {
            // Deleted records are not counted, and their match bit stays as it was.
            if (entry.IsDeleted()) continue;
            if (all || MatchFilespec(p, entry)) {
                entry.flags[p] |= kMatchBit;
                ++counter.count;
                counter.bytes += entry.size;
            } else {
                // Clears this one bit and leaves the record's other flags for the pane alone.
                entry.flags[p] &= static_cast<uint8_t>(~kMatchBit);
            }
        }
        if (disk) {
            disk->match[p].count += counter.count;
            disk->match[p].bytes += counter.bytes;
        }
    }
}

void ApplyFilespecEverywhere() {
    DiskInfo* disk = gTree.firstDisk;
    // The drives are linked in a ring, so the count ends the walk; the null test covers an empty
    // or shorter list.
    for (uint16_t i = 0; i < gTree.diskCount && disk; ++i, disk = disk->next) {
        for (SubdirInfo* dir = disk->root; dir; dir = NextInTreeOrder(dir)) {
            // Directories whose files have not been read are passed over and keep their counters.
            if (dir->filesRead) ApplyFilespec(disk, dir);
        }
    }
    // The archive's pseudo drive, current while the archive window is open, is no drive of
    // the ring.
    DiskInfo* current = gTree.pdiCurrent;
    if (current && current->driveLetter == '$') {
        for (SubdirInfo* dir = current->root; dir; dir = NextInTreeOrder(dir)) {
            if (dir->filesRead) ApplyFilespec(current, dir);
        }
    }
}
