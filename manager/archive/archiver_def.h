#pragma once
// The archiver definitions read from ARCHIVER.BB2: what the file manager knows about the
// external programs that list, extract, add and delete archive members.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One entry of the definitions file, in the order of its 21 lines. Absent texts (an empty
// line where a text may be missing) are nullopt.
struct ArchiverDef {
    std::string name;                 // 1: display name, also carries flags ("[LFN", "Zip/")
    std::optional<std::string> type;  // 2: "ZIP", "ARJ", "RAR", "ARC", "J" or another word
    int32_t signatureOffset = 0;      // 3: from the start when >= 0, from the end when < 0
    std::string listCommand;          // 4: never empty
    std::optional<std::string> extractCommand;       // 5
    std::optional<std::string> extractPathsCommand;  // 6
    std::optional<std::string> reservedCommand7;     // 7
    std::optional<std::string> addCommand;           // 8
    std::optional<std::string> addPathsCommand;      // 9
    std::optional<std::string> reservedCommand10;    // 10
    std::optional<std::string> reservedCommand11;    // 11
    std::optional<std::string> reservedCommand12;    // 12
    std::string deleteCommand;                       // 13: empty, never absent
    std::string signature;                           // 14: bytes up to the first zero, at most 79
    std::string startMarker;       // 15: raw line; its words give the column positions
    std::string endMarker;         // 16: raw line
    int32_t sizeColumn = 0;        // 17: words of the start marker before the size column
    int32_t reservedColumn18 = 0;  // 18
    int32_t dateColumn = 0;        // 19
    int32_t reservedColumn20 = 0;  // 20
    int32_t nameColumn = 0;        // 21

    // File order; the head's prev is the last entry, the last entry's next is null.
    ArchiverDef* next = nullptr;
    ArchiverDef* prev = nullptr;
};

constexpr size_t kMaxSignatureLength = 79;
constexpr size_t kMaxDefinitionLine = 255;  // longer lines are split
constexpr int kMinDefinitionsVersion = 21;

// Load status of LoadArchiverDefs.
constexpr int kDefsLoaded = 0;
constexpr int kDefsFileNotFound = 1;
constexpr int kDefsCannotOpen = 2;
constexpr int kDefsBadVersion = 3;
constexpr int kDefsNoEntry = 4;

// The loaded definitions, linked in file order.
struct ArchiverList {
    std::vector<std::unique_ptr<ArchiverDef>> entries;  // owns them
    ArchiverDef* head = nullptr;
};

struct ArchiverState {
    ArchiverList defs;  // head stays null when loading failed; archive features test it
};
extern ArchiverState gArchivers;
void ResetArchiverState();

// Parses the text of a definitions file. Returns the load status (0, 3 or 4).
int ParseArchiverDefs(std::string_view text, ArchiverList& out);
// Finds ARCHIVER.BB2 along the program-file search, parses it into gArchivers and returns the
// load status. Never looks in the current directory.
int LoadArchiverDefs();

// The line-cleaning rules of the file, exposed for tests.
std::string CleanDefinitionLine(std::string_view line);   // comment, ends and blanks removed
std::string RawDefinitionLine(std::string_view line);     // only the line end removed
std::string DecodeSignatureLine(std::string_view line);   // escapes and /* */ comments
int32_t ParseDefinitionNumber(std::string_view cleaned);  // decimal, sign, up to a non-digit

// Flags carried in an archiver's name and type word.
bool ArchiverAcceptsLongNames(const ArchiverDef& def);               // "[LFN"
bool ArchiverQuotesListNames(const ArchiverDef& def);                // "[LFNQ"
bool ArchiverTypeIs(const ArchiverDef& def, std::string_view type);  // any case
// The switch that passes a password, followed directly by it: " -P" for names with "Zip/",
// " -pass=" for "PKZip 2.50", " -g" for "Arj" when one member is extracted or viewed, else " -s".
std::string_view ArchiverPasswordSwitch(const ArchiverDef& def, bool singleMember);
// Names beginning with "LH" (any case): member paths given to it begin with a backslash.
bool ArchiverWantsRootedMemberPaths(const ArchiverDef& def);

// Which reader gives an archive's members: the native ones for "ZIP", and for "ARJ" and "RAR"
// unless the archive's name ends in "EXE"; the list command's output otherwise.
enum class MemberSource { kListing, kZip, kArj, kRar };
MemberSource ChooseMemberSource(const ArchiverDef& def, std::string_view archiveName);

// Application type words of CheckArchiverProgram.
constexpr uint32_t kAppTypeWindowCompatible = 0x0002;  // a runnable program here
constexpr uint32_t kAppTypeDos = 0x0020;
constexpr uint32_t kAppTypeLibrary = 0x0010;  // a file that is not a runnable program
constexpr uint32_t kAppType32Bit = 0x4000;

// Checks that the first word of `command` names an existing runnable program (resolved with
// FindProgramFile, or a host path beginning with "/"). `message` is empty on success; the
// result is the application type word, 0 when the check did not get that far.
uint32_t CheckArchiverProgram(const std::optional<std::string>& command, std::string& message);
uint32_t CheckArchiverProgram(std::string_view command, std::string& message);
