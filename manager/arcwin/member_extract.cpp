// Extracting members: the highlighted one (e) or to be viewed (v, Alt+V), and the tagged ones
// with or without their stored paths (Ctrl+E, Alt+E). The archiver always writes into a fresh
// private staging directory; the file it made is then moved to its place below the
// destination. Members whose names would reach outside the destination are refused before any
// archiver runs, and nothing is placed through a link or a file that stands in the way.

#include "manager/arcwin/member_commands.h"

#include <string>
#include <vector>

#include "core/file_list.h"
#include "core/tree.h"
#include "manager/arcwin/archive_state.h"
#include "manager/arcwin/archiver_args.h"
#include "manager/arcwin/archiver_run.h"
#include "manager/arcwin/arcwin_internal.h"
#include "manager/fileops/dest_path.h"
#include "manager/fileops/path_fit.h"
#include "manager/fileops/replace_prompts.h"
#include "manager/filewin/file_window.h"
#include "platform/fs.h"
#include "platform/work_dir.h"
#include "screen/error_report.h"
#include "screen/keyboard.h"
#include "screen/prompt.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"

namespace {

constexpr int kNameColumn = 14;
constexpr int kExtractingNameColumn = 12;
constexpr int kReplaceNameColumn = 12;
constexpr int kReplaceInfoColumn = 42;
constexpr int kEscHintColumn = 69, kCancelHintColumn = 73;
// Member names given to one run of the archiver, well inside the system's argument space.
constexpr size_t kArgumentBytesPerRun = 64 * 1024;

void Frames(int row, int column, std::string_view text) {
    WriteTextUtf8(row, column, text, gColours.framesColour);
}
void Hot(int row, int column, std::string_view text) {
    WriteTextUtf8(row, column, text, gColours.hotColour);
}

const ArchiverDef& Def() {
    return *gArcWin.archive.def;
}

// The destination prompt of the copy command, on the real tree.
int AskExtractDestination(std::string& dest) {
    Frames(gScreen.barRow2, 10, "to:");
    Frames(gScreen.barRow3, 0, "Enter destination path         F2 point");
    Hot(gScreen.barRow3, 31, "F2");
    RealTreeCurrent real;
    const int result = AskDestPath(dest, kDestCopy);
    if (!dest.empty() && dest.back() != '\\') dest += '\\';
    return result;
}

// Whether a member may be given to the archiver at all; the refusal's line when not.
bool MayExtract(const FileEntry& entry, std::string& refusal) {
    const ArchiveMember& m = MemberOf(entry);
    const MemberRefusal why = RefusalOf(entry);
    if (why != MemberRefusal::kNone) {
        refusal = m.name + " (" + std::string(RefusalText(why)) + ")";
        return false;
    }
    // A program that takes names as patterns could reach a refused member with this one.
    const std::string templ = Def().extractCommand.value_or(std::string());
    if (gArcWin.archive.refusedCount && HasWildcardCharacters(m.name) &&
        !RulesOfProgram(templ).literalNames) {
        refusal = m.name + " (pattern characters)";
        return false;
    }
    return true;
}

// Every directory between the destination and the target that exists must be a directory:
// a link or a file there (which a path could pass through) refuses the member.
bool PathBelowIsSafe(const std::string& dest, const std::vector<std::string>& dirs) {
    std::string path = dest;
    for (const std::string& dir : dirs) {
        path += dir;
        FileStatus status;
        const ErrorCode rc = QueryPathInfo(path, status);
        if (rc == kNoError && !(status.attributes & kAttrDirectory)) return false;
        if (rc != kNoError) return true;  // missing from here on: made below
        path += '\\';
    }
    return true;
}

std::string Joined(const std::vector<std::string>& dirs, char separator) {
    std::string out;
    for (const std::string& d : dirs) {
        out += d;
        out += separator;
    }
    return out;
}

// Runs one extract template for some members into a new staging directory below `work`.
int ExtractIntoStaging(const std::string& templ, const std::vector<std::string>& names,
                       const WorkDir& work, WorkDir& stage) {
    if (stage.Create(work.Path()) != kNoError) return -1;
    ArchiverRun run;
    run.argv = ArchiverCommand(Def(), templ, gArcWin.password, gArcWin.archive.hostPath, names);
    run.directory = stage.Path();
    run.visible = ArchiverOutputVisible();
    return RunArchiver(run);
}

// Where the archiver put a member: at its stored path, else under its name alone. Empty when
// it made no regular file there.
std::string FindInStaging(const WorkDir& stage, const std::string& stored, bool& link) {
    link = false;
    const std::vector<std::string> dirs = MemberDirectories(stored);
    const std::string name = MemberFileName(stored);
    const std::string withPath = Joined(dirs, '/') + name;
    // Some archivers change the case of names from DOS archives; the staging directory holds
    // only what this run made, so a name matched without case is the member's.
    std::string found;
    int rank = 0;
    for (const WorkEntry& e : ListTreeBelow(stage.Path())) {
        int r = 0;
        if (e.relative == withPath) {
            r = 4;
        } else if (e.relative == name) {
            r = 3;
        } else if (NamesEqualNoCase(e.relative, withPath)) {
            r = 2;
        } else if (NamesEqualNoCase(e.relative, name)) {
            r = 1;
        }
        if (r == 0) continue;
        if (e.link) link = true;
        if (e.regular && r > rank) {
            found = e.relative;
            rank = r;
        }
    }
    return found.empty() ? std::string() : stage.Child(found);
}

// Moves the extracted file over (or to) the target.
ErrorCode PlaceFile(const std::string& source, const std::string& target, bool replace) {
    return replace ? MoveFileReplacing(source, target) : MovePath(source, target);
}

// Extracts one member and places it at `target` (drive form); the directories below the
// destination are made first. Returns the archiver's result, or -2 when nothing was placed
// (the failure shown, the refusal line filled for a link).
int ExtractAndPlace(const FileEntry& entry, const std::string& templ, const WorkDir& work,
                    const std::string& dest, const std::vector<std::string>& dirs,
                    const std::string& target, bool replace, std::string& refusal) {
    const ArchiveMember& m = MemberOf(entry);
    WorkDir stage;
    const int rc = ExtractIntoStaging(templ, {m.name}, work, stage);
    if (rc != 0) return rc;
    bool link = false;
    const std::string source = FindInStaging(stage, m.name, link);
    if (source.empty()) {
        if (link) {
            refusal = m.name + " (a link)";
        } else {
            ShowArchiveMessage("Error - the archiver wrote no file for " + m.name);
        }
        return -2;
    }
    if (!dirs.empty()) MakePath(dest, Joined(dirs, '\\'));
    for (;;) {
        const ErrorCode placed = PlaceFile(source, target, replace);
        if (placed == kNoError) return 0;
        if (ReportError(target[0], placed) != kAnswerRetry) return -2;
    }
}

bool TargetIsSystemOrHidden(const FileStatus& status) {
    return status.attributes & (kAttrSystem | kAttrHidden);
}

void ShowSystemHidden() {
    ShowArchiveMessage("Error: Destination file is system/hidden");
}

}  // namespace

int ExtractMember(int index, int mode) {
    const auto& entries = CurrentFileList().entries;
    if (index < 0 || index >= static_cast<int>(entries.size()) || !gArcWin.archive.def) return 0;
    const FileEntry& entry = *entries[index];
    const ArchiveMember& member = MemberOf(entry);
    if (!Def().extractCommand) {
        ShowArchiveMessage("Archiver error: this archiver cannot extract (ARCHIVER.BB2)");
        return 0;
    }
    std::string refusal;
    if (!MayExtract(entry, refusal)) {
        ReportRefusedMembers({refusal});
        return 0;
    }
    const std::string name = EntryName(entry);
    std::string dest, target;
    bool replace = false;
    if (mode == kExtractToDestination) {
        std::string shown, fullName;
        const int n = CutEntryName(shown, fullName, index, 30);
        ClearCommandArea();
        Frames(gScreen.barRow1, 0, "EXTRACT file:");
        Hot(gScreen.barRow1, kNameColumn, shown);
        Frames(gScreen.barRow1, kNameColumn + n + 1, "as");
        Hot(gScreen.barRow1, kNameColumn + n + 4, shown);
        Frames(gScreen.barRow3, 0, "Enter file spec or press enter");
        if (AskExtractDestination(dest) == kDestCancelled) return 0;
        target = dest + name;
        FileStatus status;
        if (QueryPathInfo(target, status) == kNoError) {
            if (TargetIsSystemOrHidden(status)) {
                ShowSystemHidden();
                return 0;
            }
            if (AskReplace(kReplaceNameColumn, "", target, index, status, kReplaceInfoColumn) !=
                'Y')
                return 0;
            replace = true;
        }
    }
    if ((entry.attributes & kMemberEncrypted) && !AskArchivePassword()) return 0;
    WorkDir work;
    if (!MakeArchiveWorkDir(work)) return 0;
    const std::string templ = *Def().extractCommand;
    if (mode == kExtractToDestination) {
        const int rc = ExtractAndPlace(entry, templ, work, dest, {}, target, replace, refusal);
        if (rc > 0 || rc == -1) ReportArchiverFailure(rc);
        if (!refusal.empty()) ReportRefusedMembers({refusal});
        if (rc == 0) MarkExtractDestination(dest);
        return rc == 0 ? 1 : 0;
    }
    // Viewing: the member's copy lives in the work directory until the viewer is left.
    WorkDir stage;
    const int rc = ExtractIntoStaging(templ, {member.name}, work, stage);
    if (rc != 0) {
        ReportArchiverFailure(rc);
        return 0;
    }
    bool link = false;
    const std::string copy = FindInStaging(stage, member.name, link);
    if (copy.empty()) {
        if (link) {
            ReportRefusedMembers({member.name + " (a link)"});
        } else {
            ShowArchiveMessage("Error - the archiver wrote no file for " + member.name);
        }
        return 0;
    }
    SetPathAttributes(copy, 0);
    ViewPath(copy);
    return 1;
}

int ExtractTagged(bool withPaths) {
    OpenedArchive& a = gArcWin.archive;
    if (!a.def) return 0;
    const std::optional<std::string>& templOption =
        withPaths ? Def().extractPathsCommand : Def().extractCommand;
    if (!templOption) {
        ShowArchiveMessage("Archiver error: this archiver cannot extract (ARCHIVER.BB2)");
        return 0;
    }
    const std::string templ = *templOption;
    const int pane = gPanes.current;
    PaneState& ps = gPanes.pane[pane];
    ClearCommandArea();
    Frames(gScreen.barRow1, 0,
           withPaths && a.hasPaths ? "Duplicate paths and EXTRACT all tagged files"
                                   : "EXTRACT all tagged files");
    std::string dest;
    const int destResult = AskExtractDestination(dest);
    if (destResult == kDestCancelled) return 0;
    ClearCommandArea();
    Hot(gScreen.barRow3, kEscHintColumn, "ESC");
    Frames(gScreen.barRow3, kCancelHintColumn, "cancel");
    char mode = kReplaceAsk;
    int force = kForceNone;
    if (destResult == kDestExists && AskReplaceMode(false, mode, force) == kKeyEsc) return 0;
    if (a.needsPassword && !AskArchivePassword()) return 0;
    WorkDir work;
    if (!MakeArchiveWorkDir(work)) return 0;

    std::vector<std::string> refused;
    int rc = 0;
    const DiskInfo* disk = a.disk;
    const bool wholeArchive = ps.viewMode == ViewMode::kShowall && disk &&
                              disk->tag[pane].count == disk->fileCount &&
                              (mode == kReplaceAll || destResult == kDestCreated);
    if (wholeArchive && a.refusedCount == 0) {
        // Every member in as few runs as the argument space allows, into one staging
        // directory; each then put in place.
        WorkDir stage;
        if (stage.Create(work.Path()) != kNoError) rc = -1;
        std::vector<const FileEntry*> members;
        for (SubdirInfo* dir = disk->root; dir; dir = NextInTreeOrder(dir))
            for (const FileEntry& e : dir->files)
                if (!e.IsDeleted()) members.push_back(&e);
        size_t next = 0;
        while (rc == 0 && next < members.size()) {
            std::vector<std::string> names;
            size_t bytes = 0;
            while (next < members.size() && (names.empty() || bytes < kArgumentBytesPerRun)) {
                names.push_back(MemberOf(*members[next]).name);
                bytes += names.back().size() + 1;
                ++next;
            }
            ArchiverRun run;
            run.argv = ArchiverCommand(Def(), templ, gArcWin.password, a.hostPath, names);
            run.directory = stage.Path();
            run.visible = ArchiverOutputVisible();
            rc = RunArchiver(run);
        }
        for (const FileEntry* e : members) {
            if (rc != 0) break;
            const ArchiveMember& m = MemberOf(*e);
            bool link = false;
            const std::string source = FindInStaging(stage, m.name, link);
            if (source.empty()) {
                refused.push_back(m.name + (link ? " (a link)" : " (not extracted)"));
                continue;
            }
            std::vector<std::string> dirs =
                withPaths ? MemberDirectories(m.name) : std::vector<std::string>();
            if (!PathBelowIsSafe(dest, dirs)) {
                refused.push_back(m.name + " (through a link)");
                continue;
            }
            if (!dirs.empty()) MakePath(dest, Joined(dirs, '\\'));
            const std::string target = dest + Joined(dirs, '\\') + EntryName(*e);
            FileStatus status;
            const bool exists = QueryPathInfo(target, status) == kNoError;
            const ErrorCode placed = PlaceFile(source, target, exists);
            if (placed != kNoError && ReportError(target[0], placed) == kAnswerCancel) break;
        }
    } else {
        const std::vector<FileEntry*> list = ps.fileList.entries;
        for (size_t i = 0; i < list.size(); ++i) {
            if (PollKey() == kKeyEsc) break;
            const FileEntry& entry = *list[i];
            if (!entry.IsTagged(pane) || !entry.Matches(pane)) continue;
            const ArchiveMember& m = MemberOf(entry);
            ClearBox(gScreen.barRow1, 0, gScreen.barRow1, kScreenColumns - 1,
                     gColours.framesColour);
            Frames(gScreen.barRow1, 0, "EXTRACTING:");
            Hot(gScreen.barRow1, kExtractingNameColumn, CutName(m.name, 66));
            std::string refusal;
            if (!MayExtract(entry, refusal)) {
                refused.push_back(refusal);
                continue;
            }
            std::vector<std::string> dirs =
                withPaths ? MemberDirectories(m.name) : std::vector<std::string>();
            if (!PathBelowIsSafe(dest, dirs)) {
                refused.push_back(m.name + " (through a link)");
                continue;
            }
            const std::string target = dest + Joined(dirs, '\\') + EntryName(entry);
            FileStatus status;
            const bool exists = QueryPathInfo(target, status) == kNoError;
            if (exists) {
                if (mode == kReplaceNever) continue;
                if (TargetIsSystemOrHidden(status)) {
                    ShowSystemHidden();
                    continue;
                }
                if (mode == kReplaceAsk || (status.attributes & kAttrReadOnly)) {
                    const int answer = AskReplace(kReplaceNameColumn, "", target,
                                                  static_cast<int>(i), status, kReplaceInfoColumn);
                    if (answer == kKeyEsc) break;
                    if (answer != 'Y') continue;
                    if (status.attributes & kAttrReadOnly)
                        SetPathAttributes(target, status.attributes & ~kAttrReadOnly);
                } else if (mode == kReplaceOlder) {
                    const PackedDateTime stamp{FileDateFromRecordDate(entry.date), entry.time};
                    if (UnpackLocalTime(stamp) <= status.mtimeSeconds) continue;
                }
            }
            if ((entry.attributes & kMemberEncrypted) && !AskArchivePassword()) break;
            refusal.clear();
            rc = ExtractAndPlace(entry, templ, work, dest, dirs, target, exists, refusal);
            if (!refusal.empty()) refused.push_back(refusal);
            if (rc == -2) {
                rc = 0;
                continue;
            }
            if (rc != 0) break;
        }
    }
    ClearCommandArea();
    if (rc != 0) ReportArchiverFailure(rc);
    ReportRefusedMembers(refused);
    MarkExtractDestination(dest);
    return rc == 0 ? 1 : 0;
}
