// Reading ARCHIVER.BB2: a version line, then entries of 21 lines each.

#include "manager/archive/archiver_def.h"

#include <climits>

#include "platform/file.h"
#include "platform/fs.h"

// Turns the definitions text into a linked list of archivers and answers questions about single
// entries. Loading reads the file, checks the version line, then takes a name line and 20 field
// lines per entry until the text ends or an entry is unusable. The list owns its entries in a
// vector while head, next and prev link them in file order, so pointers to entries hold only until
// a reload or reset replaces the list.
ArchiverState gArchivers;

void ResetArchiverState() {
    gArchivers = ArchiverState();
}

namespace {

bool IsBlankOrTab(char c) {
    return c == ' ' || c == '\t';
}

std::string_view WithoutLineEnd(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    return line;
}

// Lines of at most kMaxDefinitionLine characters including the line end; the rest of a longer
// line comes back as the next line.
class LineReader {
  public:
    explicit LineReader(std::string_view text) : text_(text) {}
    bool Next(std::string_view& line) {
        if (pos_ >= text_.size()) return false;
        size_t end = pos_;
        while (end < text_.size() && end - pos_ < kMaxDefinitionLine) {
            if (text_[end++] == '\n') break;
        }
        line = text_.substr(pos_, end - pos_);
        pos_ = end;
        return true;
    }

  private:
    std::string_view text_;
    size_t pos_ = 0;
};

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}

std::optional<std::string> OptionalText(std::string cleaned) {
    if (cleaned.empty()) return std::nullopt;
    return cleaned;
}

// Keeps the tail reachable from the head: head->prev is the last entry, while walks along next end
// at null. After adding A, B and C, A's prev is C and C's prev is B, so appending needs no walk.
void AppendEntry(ArchiverList& list, std::unique_ptr<ArchiverDef> def) {
    ArchiverDef* added = def.get();
    list.entries.push_back(std::move(def));
    if (!list.head) {
        list.head = added;
        added->prev = added;
        return;
    }
    ArchiverDef* tail = list.head->prev;
    tail->next = added;
    added->prev = tail;
    list.head->prev = added;
}

// Reads the 20 lines after the name line; false when the file ends first.
bool ReadEntryFields(LineReader& reader, ArchiverDef& def) {
    std::string_view lines[20];
    for (auto& line : lines) {
        if (!reader.Next(line)) return false;
    }
    def.type = OptionalText(CleanDefinitionLine(lines[0]));
    def.signatureOffset = ParseDefinitionNumber(CleanDefinitionLine(lines[1]));
    def.listCommand = CleanDefinitionLine(lines[2]);
    def.extractCommand = OptionalText(CleanDefinitionLine(lines[3]));
    def.extractPathsCommand = OptionalText(CleanDefinitionLine(lines[4]));
    def.reservedCommand7 = OptionalText(CleanDefinitionLine(lines[5]));
    def.addCommand = OptionalText(CleanDefinitionLine(lines[6]));
    def.addPathsCommand = OptionalText(CleanDefinitionLine(lines[7]));
    def.reservedCommand10 = OptionalText(CleanDefinitionLine(lines[8]));
    def.reservedCommand11 = OptionalText(CleanDefinitionLine(lines[9]));
    def.reservedCommand12 = OptionalText(CleanDefinitionLine(lines[10]));
    def.deleteCommand = CleanDefinitionLine(lines[11]);
    // The signature and both markers keep blanks and semicolons, which the cleaning would cut:
    // blanks in the start marker set the column positions the listing parser works out.
    def.signature = DecodeSignatureLine(lines[12]);
    def.startMarker = RawDefinitionLine(lines[13]);
    def.endMarker = RawDefinitionLine(lines[14]);
    def.sizeColumn = ParseDefinitionNumber(CleanDefinitionLine(lines[15]));
    def.reservedColumn18 = ParseDefinitionNumber(CleanDefinitionLine(lines[16]));
    def.dateColumn = ParseDefinitionNumber(CleanDefinitionLine(lines[17]));
    def.reservedColumn20 = ParseDefinitionNumber(CleanDefinitionLine(lines[18]));
    def.nameColumn = ParseDefinitionNumber(CleanDefinitionLine(lines[19]));
    return true;
}

}  // namespace

// Cuts at the first semicolon before trimming, so blanks in front of a remark go too: "  ZIP  ;
// note" gives "ZIP". A line holding only a remark comes out empty.
std::string CleanDefinitionLine(std::string_view line) {
    size_t semicolon = line.find(';');
    if (semicolon != std::string_view::npos) line = line.substr(0, semicolon);
    line = WithoutLineEnd(line);
    while (!line.empty() && IsBlankOrTab(line.front())) line.remove_prefix(1);
    while (!line.empty() && IsBlankOrTab(line.back())) line.remove_suffix(1);
    return std::string(line);
}

std::string RawDefinitionLine(std::string_view line) {
    return std::string(WithoutLineEnd(line));
}

// Walks the line once, dropping remarks, which may nest, and turning escapes into bytes. A remark
// left open swallows the rest of the line.
std::string DecodeSignatureLine(std::string_view line) {
    line = WithoutLineEnd(line);
    std::string out;
    int depth = 0;
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == '/' && i + 1 < line.size() && line[i + 1] == '*') {
            ++depth;
            i += 2;
            continue;
        }
        if (depth > 0) {
            if (c == '*' && i + 1 < line.size() && line[i + 1] == '/') {
                --depth;
                i += 2;
            } else {
                ++i;
            }
            continue;
        }
        if (c == '/') {  // a slash byte must be written as an escape
            ++i;
            continue;
        }
        if (c != '\\' || i + 1 >= line.size()) {
            out += c;
            ++i;
            continue;
        }
        char e = line[i + 1];
        i += 2;
        switch (e) {
            case 'a':
                out += '\a';
                break;
            case 'b':
                out += '\b';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'x':
                if (i < line.size() && IsHexDigit(line[i])) {
                    unsigned value = 0;
                    // Takes every hex digit that follows, not just two, and keeps the low eight
                    // bits: \x1234 gives 0x34. A literal hex digit right after an escape is thus
                    // absorbed into it.
                    while (i < line.size() && IsHexDigit(line[i])) {
                        value = (value * 16 + HexValue(line[i++])) & 0xFF;
                    }
                    out += static_cast<char>(value);
                } else {
                    out += 'x';
                }
                break;
            default:
                if (e >= '0' && e <= '9') {
                    unsigned value = static_cast<unsigned>(e - '0');
                    // Decimal, not octal, with the same wrap: \80 is byte 80, and \300 is 300 -
                    // 256 = 44.
                    while (i < line.size() && line[i] >= '0' && line[i] <= '9') {
                        value = (value * 10 + static_cast<unsigned>(line[i++] - '0')) & 0xFF;
                    }
                    out += static_cast<char>(value);
                } else {
                    out += e;  // \" \' \\ and any other character stand for themselves
                }
        }
    }
    // A decoded zero byte ends the signature, so \0 cuts off all that follows; the length limit
    // applies after that.
    size_t zero = out.find('\0');
    if (zero != std::string::npos) out.resize(zero);
    if (out.size() > kMaxSignatureLength) out.resize(kMaxSignatureLength);
    return out;
}

// Reads leading digits as atoi does but saturates instead of overflowing; text without digits
// gives 0.
int32_t ParseDefinitionNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (IsBlankOrTab(text[i]) || text[i] == '\n' || text[i] == '\r')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        value = value * 10 + (text[i++] - '0');
        // The cap is one above INT32_MAX so that a negative number can still reach INT32_MIN;
        // capping after each digit also keeps the next multiplication by 10 within 64 bits.
        if (value > static_cast<int64_t>(INT32_MAX) + 1)
            value = static_cast<int64_t>(INT32_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) value = INT32_MAX;
    return static_cast<int32_t>(value);
}

int ParseArchiverDefs(std::string_view text, ArchiverList& out) {
    out = ArchiverList();
    LineReader reader(text);
    std::string_view line;
    if (!reader.Next(line)) return kDefsBadVersion;
    std::string version = CleanDefinitionLine(line);
    if (version.empty() || ParseDefinitionNumber(version) < kMinDefinitionsVersion) {
        return kDefsBadVersion;
    }
    while (reader.Next(line)) {
        std::string name = CleanDefinitionLine(line);
        // Blank and remark-only lines are skipped only here, between entries; inside an entry each
        // line counts as a field, even an empty one.
        if (name.empty()) continue;
        auto def = std::make_unique<ArchiverDef>();
        def->name = std::move(name);
        // A short entry or one without a list command ends the file; earlier entries stay.
        if (!ReadEntryFields(reader, *def) || def->listCommand.empty()) break;
        AppendEntry(out, std::move(def));
    }
    return out.head ? kDefsLoaded : kDefsNoEntry;
}

int LoadArchiverDefs() {
    // Drops the old list first, so a failed load leaves no definitions rather than the previous
    // ones.
    gArchivers.defs = ArchiverList();
    std::string path = FindProgramFile("ARCHIVER.BB2");
    if (path.empty()) return kDefsFileNotFound;
    std::string text;
    if (ReadWholeFile(path, text) != kNoError) return kDefsCannotOpen;
    return ParseArchiverDefs(text, gArchivers.defs);
}

bool ArchiverAcceptsLongNames(const ArchiverDef& def) {
    return def.name.find("[LFN") != std::string::npos;
}

bool ArchiverQuotesListNames(const ArchiverDef& def) {
    // This mark contains the one for long names, so an entry that quotes also accepts long names.
    return def.name.find("[LFNQ") != std::string::npos;
}

bool ArchiverTypeIs(const ArchiverDef& def, std::string_view type) {
    return def.type && NamesEqualNoCase(*def.type, type);
}

std::string_view ArchiverPasswordSwitch(const ArchiverDef& def, bool singleMember) {
    // The tests run in order and are case-sensitive, so a name holding both "Zip/" and "Arj" gets
    // " -P". The returned views point at literals and outlive the definition.
    const std::string& n = def.name;
    if (n.find("Zip/") != std::string::npos) return " -P";
    if (n.find("PKZip 2.50") != std::string::npos) return " -pass=";
    if (singleMember && n.find("Arj") != std::string::npos) return " -g";
    return " -s";
}

bool ArchiverWantsRootedMemberPaths(const ArchiverDef& def) {
    return def.name.size() >= 2 && NamesEqualNoCase(std::string_view(def.name).substr(0, 2), "LH");
}

// An ARJ or RAR archive whose name ends in EXE falls back to the list command's output, while a
// ZIP uses its native reader whatever the file name. Definitions of another type, or of none, use
// the listing too.
MemberSource ChooseMemberSource(const ArchiverDef& def, std::string_view archiveName) {
    bool exe = archiveName.size() >= 3 &&
               NamesEqualNoCase(archiveName.substr(archiveName.size() - 3), "EXE");
    if (ArchiverTypeIs(def, "ARJ") && !exe) return MemberSource::kArj;
    if (ArchiverTypeIs(def, "RAR") && !exe) return MemberSource::kRar;
    if (ArchiverTypeIs(def, "ZIP")) return MemberSource::kZip;
    return MemberSource::kListing;
}
