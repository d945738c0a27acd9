// What the archive commands share: the password prompt, the failure and refusal messages,
// member names taken apart, the real tree made current for a prompt, and the archive read
// again after a change.

#include <cstdio>

#include "core/logging.h"
#include "core/tree.h"
#include "manager/archive/archive_reader.h"
#include "manager/archive/archiver_def.h"
#include "manager/arcwin/archive_state.h"
#include "manager/arcwin/archiver_args.h"
#include "manager/arcwin/archiver_run.h"
#include "manager/arcwin/arcwin_internal.h"
#include "platform/file.h"
#include "screen/command_bar.h"
#include "screen/keyboard.h"
#include "screen/line_editor.h"
#include "screen/prompt.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"

namespace {

// Carries the steps that several archive commands have in common, working mostly on the open
// archive in gArcWin. A command asks for the password once and reuses it until a run fails or the
// archive is left. After a change it reads the members again through the same source choice as the
// first opening. RealTreeCurrent lends the real tree to a prompt for the length of a scope, and
// extraction only marks its destination, leaving the reading to later.
constexpr int kPasswordLabelColumn = 4;
constexpr int kPasswordFieldColumn = 14;
constexpr char kRereadListingName[] = "VPK.$$$";
constexpr size_t kEmptyZipSize = 22;  // the end record alone

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

// Splits at both kinds of slash and drops empty parts and ".", so "./a//b\c.txt" gives a, b,
// c.txt. A ".." is kept as a part.
std::vector<std::string> Components(const std::string& stored) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : stored) {
        if (IsSeparator(c)) {
            if (!part.empty() && part != ".") parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty() && part != ".") parts.push_back(part);
    return parts;
}

}  // namespace

// Needs an open archive with its definition. False means the list command or the reader failed. On
// the empty ZIP path `members` is not written at all, so pass it in empty.
bool RereadOpenArchive(std::vector<ArchiveMember>& members) {
    const OpenedArchive& a = gArcWin.archive;
    if (!a.def) return false;
    WorkDir work;
    if (work.Create(TemporaryAreaHost()) != kNoError) return false;
    const std::string listing = work.Child(kRereadListingName);
    if (ChooseMemberSource(*a.def, a.path) == MemberSource::kListing) {
        ArchiverRun run;
        run.argv = SplitCommandWords(a.def->listCommand);
        run.argv.push_back(a.hostPath);
        run.output = listing;
        const int rc = RunArchiver(run);
        // Code 1 is accepted as a warning, as on first opening.
        if (rc != 0 && rc != 1) return false;
    }
    if (ReadMembers(*a.def, a.path, listing, members)) return true;
    // The ZIP reader does not open an archive without members, which zip leaves behind when
    // its last member is deleted.
    std::string data;
    // An empty ZIP is just its end record: 22 bytes plus a comment of at most 65535, so 65557 is
    // the largest size let through. The signature must stand at the very start, and the entry
    // count at offset 10 must be 0, which keeps a damaged archive from passing as empty.
    return ChooseMemberSource(*a.def, a.path) == MemberSource::kZip &&
           ReadWholeFile(a.path, data) == kNoError && data.size() >= kEmptyZipSize &&
           data.size() < kEmptyZipSize + 0x10000 && data.compare(0, 4, "PK\x05\x06") == 0 &&
           LoadLe16(reinterpret_cast<const unsigned char*>(data.data()) + 10) == 0;
}

bool AskArchivePassword() {
    // A password already typed for this archive is used again without asking.
    if (!gArcWin.password.empty()) return true;
    const int row = gScreen.barRow3;
    ClearBox(row, 0, row, kScreenColumns - 1, gColours.framesColour);
    WritePromptText(row, kPasswordLabelColumn, "Password:");
    std::string field(kMaxPasswordLength, ' ');
    const int key = EditPassword(row, kPasswordFieldColumn, field);
    ClearBox(row, 0, row, kScreenColumns - 1, gColours.framesColour);
    if (key != kKeyEnter) {
        gArcWin.password.clear();
        return false;
    }
    gArcWin.password = field.substr(0, kMaxPasswordLength);
    return true;
}

void ReportArchiverFailure(int code) {
    // Cleared first, so the next command asks again instead of repeating a wrong password. For an
    // archive with encrypted members the code itself is not shown.
    gArcWin.password.clear();
    if (gArcWin.archive.needsPassword) {
        ShowArchiveMessage("Error - Incorrect password?");
        return;
    }
    char text[48];
    std::snprintf(text, sizeof text, "Error - Archiver returned [%d]", code);
    ShowArchiveMessage(text);
}

void ReportRefusedMembers(const std::vector<std::string>& lines) {
    if (lines.empty()) return;
    if (lines.size() == 1) {
        ShowArchiveMessage("Refused: " + lines[0]);
        return;
    }
    ShowArchiveMessage("Refused " + std::to_string(lines.size()) + " members: " + lines[0] +
                       ", ...");
}

// A trailing separator marks a directory member, whose last part belongs to the path: "a/b/" gives
// a, b, while "a/b" gives only a.
std::vector<std::string> MemberDirectories(const std::string& stored) {
    std::vector<std::string> parts = Components(stored);
    if (!parts.empty() && !IsSeparator(stored.back())) parts.pop_back();
    return parts;
}

// The counterpart of MemberDirectories: "a/b.txt" gives "b.txt", and a directory member gives an
// empty name.
std::string MemberFileName(const std::string& stored) {
    if (stored.empty() || IsSeparator(stored.back())) return std::string();
    std::vector<std::string> parts = Components(stored);
    return parts.empty() ? std::string() : parts.back();
}

// Swaps only the current drive and directory, not the pane or its filespec. With no archive open
// the real tree is already current.
RealTreeCurrent::RealTreeCurrent() : disk_(gTree.pdiCurrent), dir_(gTree.psiCurrent) {
    if (!gArcWin.open) return;
    gTree.pdiCurrent = gArcWin.archive.saved.disk;
    gTree.psiCurrent = gArcWin.archive.saved.dir;
}

// Puts back what was current at construction, so a move made in between does not last.
RealTreeCurrent::~RealTreeCurrent() {
    gTree.pdiCurrent = disk_;
    gTree.psiCurrent = dir_;
}

void MarkExtractDestination(const std::string& dest) {
    // Set even when the destination is not in the tree; OpenArchiveCommand reads it after the
    // window closes.
    gArcWin.changed = true;
    std::string path = dest;
    if (path.size() > 3 && path.back() == '\\') path.pop_back();
    if (SubdirInfo* node = FindPathNode(path, nullptr, true)) {
        if (node->expanded || node->filesRead) node->stale = true;
        node->disk->dirty = true;
    }
}

void RedrawArchiveFileBar() {
    gKeyboard.barContext = BarContext::kArcFile;
    DrawCommandBar(gKeyboard.ModifierLatch, true);
}
