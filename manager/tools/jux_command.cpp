// Jux: the highlighted file compared with one partner file.

#include <string>

#include "core/logging.h"
#include "core/tree.h"
#include "manager/fileops/compare_bytes.h"
#include "manager/fileops/path_fit.h"
#include "manager/fileops/point_window.h"
#include "manager/tools/compare_commands.h"
#include "manager/tools/line_mask.h"
#include "platform/fs.h"
#include "screen/bar_texts.h"
#include "screen/error_report.h"
#include "screen/history.h"
#include "screen/keyboard.h"
#include "screen/line_editor.h"
#include "screen/prompt.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"

namespace {

// Both labels end in column 12, "COMPARE file:" from column 0 and "with:" from column 8, so the
// two paths start under each other in column 14.
constexpr int kPathColumn = 14;
constexpr int kEntryPathWidth = 65;
constexpr int kWithColumn = 8;
constexpr int kFieldWidth = 256;
constexpr int kPointForm = 5;
constexpr int kEnterPictureColumn = 73;
constexpr int kOkColumn = 77;
constexpr std::string_view kBackupExtension = ".BAK";

// The length and the colon decide: "C:\" counts as a root, "C:\A" does not. A root path already
// ends in its "\", which is why callers add none.
bool IsRootPath(std::string_view path) {
    return path.size() == 3 && path[1] == ':';
}

// A directory path with the "\" that a name follows (none after a root).
std::string WithSeparator(std::string path) {
    if (!IsRootPath(path)) path += '\\';
    return path;
}

void Frames(int row, int column, std::string_view text) {
    WriteTextUtf8(row, column, text, gColours.framesColour);
}
void Hot(int row, int column, std::string_view text) {
    WriteTextUtf8(row, column, text, gColours.hotColour);
}

void DrawPrompt(const std::string& entryPath) {
    ClearCommandArea();
    Frames(gScreen.barRow1, 0, "COMPARE file:");
    Hot(gScreen.barRow1, kPathColumn, ShortenPath(entryPath, kEntryPathWidth));
    Frames(gScreen.barRow2, kWithColumn, "with:");
    const int row3 = gScreen.barRow3;
    Frames(row3, 0, "Enter file spec");
    Hot(row3, 21, "Tab");
    Frames(row3, 25, "Dupe");
    Hot(row3, 31, "F2");
    Frames(row3, 34, "point");
    DrawHintLine(kHintHistory);
}

std::string Trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// The prompt until Enter (true, the field in `field`) or Esc (false).
bool AskPartner(const FileEntry& entry, const std::string& entryPath, std::string& field,
                const std::string& defaultText) {
    const std::string name = EntryName(entry);
    EditLineOptions options;
    options.caseOption = 'x';
    options.historyClass = kHistComparePartner;
    options.resultForm = kResultTrimmed;
    options.f2Ends = true;
    for (;;) {
        DrawPrompt(entryPath);
        std::string text = FieldOf(field, kFieldWidth);
        const int key = EditLine(gScreen.barRow2, kPathColumn, text, options);
        if (key == kKeyEsc) return false;
        // The typed text is taken over before Enter, F2 and Tab are told apart, so all three work
        // on what stands in the row. Esc has returned above and leaves `field` as it was.
        field = Trimmed(text);
        if (key == kKeyEnter) return true;
        if (key == kKeyF2) {
            // A null result keeps the typed text. A chosen directory replaces the whole field:
            // "D:\OLD" and the name "A.TXT" give "D:\OLD\A.TXT".
            if (SubdirInfo* chosen = PointDirectory(kPointForm))
                field = WithSeparator(chosen->FullPath()) + name;
        } else if (key == kKeyTab) {
            // Both steps can act on one Tab: an empty field takes the default, say "C:\W\", and as
            // that ends in "\" the name follows, giving "C:\W\A.TXT". Text with another ending
            // stays unchanged.
            if (field.empty()) field = defaultText;
            if (!field.empty() && field.back() == '\\') field += name;
        }
    }
}

// "Files are identical" with the ok mark, until a key.
void ShowIdentical() {
    const int row = gScreen.barRow3;
    ClearBox(row, 0, row, kScreenColumns - 1, gColours.framesColour);
    Frames(row, 0, "Files are identical");
    Hot(row, kEnterPictureColumn, kEnterPicture);
    Frames(row, kOkColumn, "ok");
    ReadKey();
}

const FileEntry* ListEntry(int index) {
    const FileList& list = CurrentFileList();
    if (index < 0 || static_cast<size_t>(index) >= list.entries.size()) return nullptr;
    const FileEntry* e = list.entries[static_cast<size_t>(index)];
    // A deleted entry or one without an owner counts as no entry, because EntryFullPath and
    // JuxDefaultPartner dereference Owner() without a check.
    return e && e->Owner() && !e->IsDeleted() ? e : nullptr;
}

}  // namespace

std::string JuxDefaultPartner(const FileEntry& entry) {
    if (!gPanes.split) return WithSeparator(entry.Owner()->FullPath());
    const std::string& otherPath = gPanes.pane[1 - gPanes.current].path;
    std::string text = otherPath;
    if (text.size() > 3) text += '\\';
    // Without a node for the other pane's path there is no file list to search, so the directory
    // alone is offered.
    const SubdirInfo* other = FindPathNode(otherPath, nullptr, true);
    if (!other) return text;
    const DisplayNameText wanted = entry.DisplayName();
    for (const FileEntry& e : other->files) {
        if (e.IsDeleted()) continue;
        // The comparison ignores case, and the name is appended in this entry's spelling, not in
        // that of the match.
        if (NamesEqualNoCase(e.DisplayName().data(), wanted.data())) return text + EntryName(entry);
    }
    return text;
}

// Without a prompt the field is ignored and the .BAK name is used. The file's own directory leads
// there too: completed with the name, "C:\W\" would make "C:\W\A.TXT" its own partner, so the
// result is "C:\W\A.BAK".
std::string JuxPartnerPath(const FileEntry& entry, std::string_view field, bool prompted) {
    const std::string path = EntryFullPath(entry);
    const size_t cut = path.find_last_of('\\');
    const std::string_view ownDirectory = std::string_view(path).substr(0, cut + 1);
    if (!prompted || field.empty() || NamesEqualNoCase(field, ownDirectory)) {
        // The name's extension (from its last ".") becomes .BAK.
        const size_t dot = path.find_last_of('.');
        // A dot before the last "\" belongs to a directory name. In "C:\V1.2\README" the dot is at
        // 5 and the cut at 7, so the extension is appended: "C:\V1.2\README.BAK".
        if (dot == std::string::npos || dot < cut) return path + std::string(kBackupExtension);
        return path.substr(0, dot) + std::string(kBackupExtension);
    }
    if (field.back() == '\\') return std::string(field) + path.substr(cut + 1);
    return std::string(field);
}

// One round resolves the partner, shows it and compares. Identical files end with a message,
// different ones go to the compare program, and any other result is reported as an error, after
// which the prompted form can start another round.
void CompareWithFile(int mode, int index) {
    const FileEntry* entry = ListEntry(index);
    if (!entry) return;
    const std::string path = EntryFullPath(*entry);
    const std::string defaultText = JuxDefaultPartner(*entry);
    const bool prompted = mode == kJuxPrompt;
    std::string field = defaultText;
    for (;;) {
        if (prompted && !AskPartner(*entry, path, field, defaultText)) return;
        const std::string partner = JuxPartnerPath(*entry, prompted ? field : "", prompted);
        // The row now shows the resolved path, which differs from the typed text when the name or
        // .BAK was filled in.
        ClearBox(gScreen.barRow2, kPathColumn, gScreen.barRow2, kScreenColumns - 1,
                 gColours.framesColour);
        Hot(gScreen.barRow2, kPathColumn, ShortenPath(partner, kScreenColumns - kPathColumn));
        const int same = CompareFileBytes(path, partner);
        if (same == kFilesIdentical) {
            ShowIdentical();
            return;
        }
        if (same == kFilesDifferent) {
            RunCompareProgram(path, partner);
            return;
        }
        const int answer = ReportError(0, kErrQdxFileNotFound);
        if (!prompted || answer != kAnswerGoOn) return;
        // The next prompt opens with the full path that failed, so it can be corrected there even
        // if a bare directory was typed.
        field = partner;
    }
}
