// Parsing a list command's output. Columns are character positions taken from the words of
// the definition's start-marker line; each field is found by moving to the start of the word
// at its column, so a line shifted by a wider number still reads.

#include "manager/archive/archive_listing.h"

#include <algorithm>

#include "platform/file.h"
#include "platform/fs.h"

namespace {

constexpr size_t kMarkerCompare = 8;
constexpr size_t kMaxSizeDigits = 19;  // fits 64 bits
constexpr size_t kNumberedShift = 5;   // "001) " in front of every name
constexpr size_t kTimeText = 10;
constexpr char kCabinetSignature[] = "MSCF";
constexpr char kInstallerSignature[] = "ISc(";

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

class ListingLines {
  public:
    explicit ListingLines(std::string_view text) : text_(text) {}
    // The next line without its line end; false at the end of the text.
    bool Next(std::string_view& line) {
        if (pos_ >= text_.size()) return false;
        size_t end = text_.find('\n', pos_);
        size_t next = end == std::string_view::npos ? text_.size() : end + 1;
        if (end == std::string_view::npos) end = text_.size();
        line = text_.substr(pos_, end - pos_);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        pos_ = next;
        return true;
    }
    void Rewind() { pos_ = 0; }

  private:
    std::string_view text_;
    size_t pos_ = 0;
};

// The first eight characters compared as C strings: a shorter marker must end where the line
// ends.
bool MarkerMatches(std::string_view line, std::string_view marker) {
    for (size_t i = 0; i < kMarkerCompare; ++i) {
        char a = i < line.size() ? line[i] : '\0';
        char b = i < marker.size() ? marker[i] : '\0';
        if (a != b) return false;
        if (a == '\0') return true;
    }
    return true;
}

// Where word `index` (0 = the first) of the marker line starts.
size_t WordStart(std::string_view marker, int32_t index) {
    size_t p = 0;
    while (p < marker.size() && IsBlank(marker[p])) ++p;
    for (int32_t k = 0; k < index && p < marker.size(); ++k) {
        while (p < marker.size() && !IsBlank(marker[p])) ++p;
        while (p < marker.size() && IsBlank(marker[p])) ++p;
    }
    return p;
}

// From a column: over blanks, or back to the start of the word the column falls in.
size_t LocateWord(std::string_view line, size_t column) {
    size_t start = std::min(column, line.size());
    size_t p = start;
    while (p < line.size() && IsBlank(line[p])) ++p;
    if (p == start && p < line.size()) {
        while (p > 0 && !IsBlank(line[p - 1])) --p;
    }
    return p;
}

// The decimal number at `at` after blanks, as atoi reads it (at most 9 digits).
int NumberAt(std::string_view text, size_t at) {
    size_t p = at;
    while (p < text.size() && IsBlank(text[p])) ++p;
    int value = 0;
    for (int n = 0; p < text.size() && IsDigit(text[p]) && n < 9; ++p, ++n) {
        value = value * 10 + (text[p] - '0');
    }
    return value;
}

std::string Slice(std::string_view text, size_t at, size_t length) {
    if (at >= text.size()) return std::string(length, ' ');
    std::string out(text.substr(at, length));
    out.resize(length, ' ');
    return out;
}

// A date in any of the orders archivers print, with a two- or four-digit year. Returns where
// the time column lies for this line.
size_t ParseDate(std::string_view line, size_t column, size_t timeBase, ArchiveMember& m) {
    size_t p = LocateWord(line, column);
    std::string text;
    bool yearFirst = false;
    size_t timeColumn;
    int lead = NumberAt(line, p);
    if (lead > 1980) {  // yyyy-mm-dd
        text = Slice(line, p + 2, 8);
        yearFirst = true;
        timeColumn = p + 11;
    } else {
        text = Slice(line, p, 8);
        int lastYear = NumberAt(line, p + 6);
        if (lastYear > 1980) {  // mm-dd-yyyy or dd-mm-yyyy
            text[6] = static_cast<char>('0' + lastYear / 10 % 10);
            text[7] = static_cast<char>('0' + lastYear % 10);
            timeColumn = p + 11;
        } else {
            timeColumn = p + 9 + timeBase;
        }
    }
    int a = NumberAt(text, 0), b = NumberAt(text, 3), c = NumberAt(text, 6);
    int month = a, day = b, year = c;
    // A four-digit year first fixes the order even when its last two digits are 31 or less.
    if (yearFirst || a > 31) {
        year = a;
        month = b;
        day = c;
    }
    if (month > 12) std::swap(month, day);
    if (day >= 1 && day <= 31 && month >= 1 && month <= 12 && year >= 0 && year <= 99) {
        m.date = static_cast<uint16_t>(day | month << 5 | (year + kListingYearBias) << 9);
    }
    return timeColumn;
}

// An afternoon mark belongs to the time: inside its word ("1:30p") or as the next word after
// one blank ("1:30 pm"); a name that happens to start with "p" is not one.
bool HasAfternoonMark(std::string_view text) {
    size_t p = 0;
    while (p < text.size() && IsBlank(text[p])) ++p;
    size_t wordEnd = p;
    while (wordEnd < text.size() && !IsBlank(text[wordEnd])) ++wordEnd;
    for (size_t i = p; i < wordEnd; ++i) {
        if (text[i] == 'p' || text[i] == 'P') return true;
    }
    if (wordEnd + 1 >= text.size() || text[wordEnd] != ' ') return false;
    char c = text[wordEnd + 1];
    if (c != 'p' && c != 'P') return false;
    size_t after = wordEnd + 2;
    if (after < text.size() && (text[after] == 'm' || text[after] == 'M')) ++after;
    return after >= text.size() || IsBlank(text[after]);
}

void ParseTime(std::string_view line, size_t column, ArchiveMember& m) {
    size_t p = LocateWord(line, column);
    if (p > 0 && p + 1 < line.size() && line[p + 1] == ':') --p;  // a one-digit hour
    std::string text = Slice(line, p, kTimeText);
    int hour = NumberAt(text, 0), minute = NumberAt(text, 3), second = 0;
    if (text[5] == ':') second = NumberAt(text, 6);
    if (hour < 12 && HasAfternoonMark(text)) hour += 12;
    if (hour <= 23 && minute <= 59 && second <= 59) {
        m.time = static_cast<uint16_t>(second / 2 | minute << 5 | hour << 11);
    }
}

uint64_t ParseSize(std::string_view line, size_t column) {
    size_t p = std::min(column, line.size());
    while (p > 0 && IsDigit(line[p - 1])) --p;
    // Only blanks lie between the column and its digits: a field without a number ("-----"
    // for a directory) is no size, and the next column's numbers are not taken for one.
    while (p < line.size() && IsBlank(line[p])) ++p;
    uint64_t value = 0;
    size_t digits = 0;
    for (; p < line.size() && !IsBlank(line[p]); ++p) {
        if (line[p] == ',') continue;
        if (!IsDigit(line[p]) || digits == kMaxSizeDigits) break;
        value = value * 10 + static_cast<uint64_t>(line[p] - '0');
        ++digits;
    }
    return value;
}

}  // namespace

size_t ParseArchiveListing(const ArchiverDef& def, std::string_view text,
                           std::vector<ArchiveMember>& members, bool& found) {
    ListingLines lines(text);
    std::string_view line;
    found = false;
    while (!found && lines.Next(line)) found = MarkerMatches(line, def.startMarker);
    if (!found) {
        if (def.signature != kInstallerSignature) return 0;
        lines.Rewind();
        found = true;
    }

    bool cabinet = def.signature == kCabinetSignature;
    std::string_view endMarker = def.endMarker;
    size_t namePos, nameEnd, datePos, sizePos, timeBase = 0;
    bool nameFirst = false;
    if (cabinet) {
        namePos = 40;
        nameEnd = 0;
        datePos = 0;
        sizePos = 26;
        timeBase = 2;
        endMarker = "        ";
    } else {
        nameFirst = def.nameColumn == 0;
        namePos = WordStart(def.startMarker, std::max(def.nameColumn, 0));
        nameEnd = WordStart(def.startMarker, 1);
        datePos = WordStart(def.startMarker, std::max(def.dateColumn, 0));
        sizePos = WordStart(def.startMarker, std::max(def.sizeColumn, 0));
    }
    bool skipIndented = ArchiverTypeIs(def, "J");
    bool firstLine = true;
    size_t count = 0;
    while (lines.Next(line)) {
        if (skipIndented && line.substr(0, 9) == "         " && !lines.Next(line)) break;
        if (line.empty() && !lines.Next(line)) break;
        if (firstLine) {
            firstLine = false;
            if (line.substr(0, 4) == "001)" || line.substr(0, 2) == "1)") {
                namePos += kNumberedShift;
                nameFirst = false;
            }
        }
        if (MarkerMatches(line, endMarker)) break;

        ArchiveMember m;
        std::string_view details = line;
        if (nameFirst) {
            std::string_view rest = namePos < line.size() ? line.substr(namePos) : "";
            if (rest.find(':') != std::string_view::npos) {
                std::string_view name = rest.substr(0, nameEnd > namePos ? nameEnd - namePos : 0);
                while (!name.empty() && IsBlank(name.back())) name.remove_suffix(1);
                m.name = name;
            } else {
                m.name = rest;
                if (!lines.Next(details)) break;
                if (!details.empty() && !IsBlank(details[0]) && !lines.Next(details)) break;
            }
        } else {
            size_t p = LocateWord(line, namePos);
            if (p < line.size()) m.name = line.substr(p);
        }
        if (m.name.empty()) continue;
        size_t timePos = ParseDate(details, datePos, timeBase, m);
        ParseTime(details, timePos, m);
        m.size = ParseSize(details, sizePos);
        members.push_back(std::move(m));
        ++count;
    }
    return count;
}

size_t ReadArchiveListing(const ArchiverDef& def, std::string_view listingPath,
                          std::vector<ArchiveMember>& members) {
    std::string text;
    if (ReadWholeFile(listingPath, text) != kNoError) return 0;
    bool found = false;
    size_t count = ParseArchiveListing(def, text, members, found);
    if (found) DeleteFile(listingPath);
    return count;
}
