/*
 * Copies or moves one file at a time, then brings the logged tree, the panes' lists and their tag
 * counters into line with the result. CopyFileTo and MoveFileTo build the two paths, settle
 * whether an existing target may be replaced, and leave the file work to CopyStep and MoveStep. A
 * copy is tried first and asks questions only when refused; a move looks the target up beforehand.
 * The two steps ask nothing themselves: they check for room, do the work and advance the progress
 * bar. MarkDestStale deals separately with the directory that received the files.
 */
#include "manager/fileops/copy_engine.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "core/file_list.h"
#include "core/logging.h"
#include "core/tree.h"
#include "manager/fileops/fileops_state.h"
#include "manager/fileops/path_fit.h"
#include "manager/fileops/progress_bar.h"
#include "manager/fileops/prompt_text.h"
#include "manager/fileops/replace_prompts.h"
#include "manager/filewin/file_window.h"
#include "platform/fs.h"
#include "screen/bar_texts.h"
#include "screen/error_report.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"

namespace {

constexpr int kCopyPathColumn = 9;
constexpr int kCopyPathWidth = 70;
constexpr int kMovePathColumn = 8;
constexpr int kMovePathWidth = 71;
constexpr int kReplaceNameColumnCopy = 9;
constexpr int kReplaceNameColumnMove = 8;
constexpr int kReplaceInfoColumn = 42;
constexpr uint16_t kRshBits = kAttrReadOnly | kAttrSystem | kAttrHidden;

// The cast to unsigned char is needed because toupper is undefined for negative values, which a
// plain char above 127 can have.
char Upper(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// Only the first characters are compared, so both paths must start with their drive letter. An
// empty path matches nothing.
bool SameDrive(std::string_view a, std::string_view b) {
    return !a.empty() && !b.empty() && Upper(a[0]) == Upper(b[0]);
}

void ShowPaths(int column, int width, std::string_view source, std::string_view target) {
    WriteHot(gScreen.barRow1, column, ShortenPath(source, width));
    WriteHot(gScreen.barRow2, column, ShortenPath(target, width));
}

// "Error: Cannot copy file into itself" with the Enter picture: Esc cancels, any key goes on.
int OntoItself(std::string_view message, bool move) {
    const int row = gScreen.barRow3;
    if (move) {
        Beep();
        ClearBox(row, 32, row, kScreenColumns - 1, gColours.framesColour);
        WriteTextUtf8(row, 0, message, gColours.framesColour);
        ShowOkCancelHint();
        SetBusy(false);
    } else {
        ClearBox(row, 34, row, kScreenColumns - 1, gColours.framesColour);
        WriteTextUtf8(row, 0, message, gColours.framesColour);
        WriteHot(row, 73, kEnterPicture);
        WriteTextUtf8(row, 77, "ok", gColours.framesColour);
        Beep();
    }
    const int key = ReadKey(false, true);
    if (move) SetBusy(true);
    return key == kKeyEsc ? kAnswerCancel : 0;
}

// A directory in the way counts here too, so MoveFileTo handles it in the same branch as a name
// taken by a file.
bool IsRefusedAsExisting(ErrorCode rc) {
    return rc == kErrAccessDenied || rc == kErrFileExists || rc == kResultTargetIsDirectory;
}

// Counter of a list taken down for an entry leaving it tagged in a pane.
void Subtract(Counter& c, uint64_t size) {
    // Both figures stop at zero instead of wrapping round, as they are unsigned: 300 bytes less a
    // file of 500 gives 0, not a huge total.
    c.count = c.count ? c.count - 1 : 0;
    c.bytes = c.bytes >= size ? c.bytes - size : 0;
}

// The entry taken out of a pane's list (when it holds it), the list's tag counters following.
void RemoveFromList(FileList& list, const FileEntry* entry) {
    auto& entries = list.entries;
    auto it = std::find(entries.begin(), entries.end(), entry);
    if (it == entries.end()) return;
    // Each list keeps one counter per pane, and a record can be tagged in both, so both are
    // checked. This reads the record's tags and size, so it has to run before either is changed.
    for (int p = 0; p < kPaneCount; ++p)
        if (entry->IsTagged(p)) Subtract(list.tag[p], entry->size);
    entries.erase(it);
}

// A record untagged in a pane, with the lists that show it following.
void UntagInPane(FileEntry& entry, int pane) {
    // The record may be shown in the lists of both panes, and each of those lists has its own
    // counter for the pane being untagged. The caller must have checked that the record is tagged
    // there, or the counters would drop for nothing.
    for (int p = 0; p < kPaneCount; ++p) {
        FileList& list = gPanes.pane[p].fileList;
        if (std::find(list.entries.begin(), list.entries.end(), &entry) != list.entries.end())
            Subtract(list.tag[pane], entry.size);
    }
    // The tag goes last, after the list counters have been lowered for it.
    SetRecordTag(entry, pane, false, nullptr);
}

// The moved record leaves the tree and both panes' lists; its directory is read again later.
void RecordMovedAway(FileEntry& entry) {
    SubdirInfo* dir = entry.Owner();
    if (!dir) return;
    // The lists come first because their counters are worked out from the record's tags and size;
    // marking the record deleted is the final step.
    for (int p = 0; p < kPaneCount; ++p) RemoveFromList(gPanes.pane[p].fileList, &entry);
    dir->stale = true;
    dir->disk->dirty = true;
    MarkRecordDeleted(entry);
}

ErrorCode SetAttributes(std::string_view path, uint16_t attributes) {
    // Bits outside kAttrChangeable are dropped, so callers can pass the attributes just as a
    // look-up returned them.
    return SetPathAttributes(path, attributes & kAttrChangeable);
}

// The replace question of mode Ask. Empty when the caller goes on (`yes` holds the answer);
// otherwise what the caller returns at once: Esc cancels, and the answers that change the
// mode for the rest of the run (all, never, older) go back to the run.
std::optional<int> AskReplaceTarget(int nameColumn, std::string_view source,
                                    std::string_view target, int listIndex,
                                    const FileStatus& targetStatus, bool& yes) {
    SetBusy(false);
    const int answer =
        AskReplace(nameColumn, source, target, listIndex, targetStatus, kReplaceInfoColumn);
    if (answer == kKeyEsc) return kAnswerCancel;
    if (answer == kReplaceAllNow || answer == kReplaceNever || answer == kReplaceOlder)
        return answer;
    // Only an answer that settles this one file gets here. Whatever is not 'Y' counts as no, and
    // the caller then skips the file with 0.
    SetBusy(true);
    yes = answer == 'Y';
    return std::nullopt;
}

}  // namespace

std::string DirectoryWithSlash(const SubdirInfo* dir) {
    std::string path = dir ? dir->FullPath() : std::string();
    // A root path already ends in a backslash and gets no second one; a null directory gives an
    // empty path, which stays empty.
    if (!path.empty() && path.back() != '\\') path += '\\';
    return path;
}

bool TargetIsOlder(const FileStatus& target, const FileStatus& source) {
    // The time decides only between equal dates. Identical stamps give false, so in the mode that
    // replaces older files a target of the same age is left alone.
    if (target.lastWrite.date != source.lastWrite.date)
        return target.lastWrite.date < source.lastWrite.date;
    return target.lastWrite.time < source.lastWrite.time;
}

ErrorCode CheckFreeSpace(std::string_view target, uint64_t size) {
    if (target.empty()) return kNoError;
    VolumeInfo allocation;
    uint64_t freeBytes = 0;
    if (ErrorCode rc = QueryFreeSpace(Upper(target[0]), allocation, freeBytes)) return rc;
    // A volume reporting no clusters at all gives no usable figure, so the copy is allowed to go
    // ahead and fail by itself if it must.
    if (size <= freeBytes || allocation.totalClusters == 0) return kNoError;
    FileStatus existing;
    // The file to be replaced is added to the free space: with 600 bytes free and an old target of
    // 500, a source of 1000 passes because 1000 <= 1100. The look-up is made only when free space
    // alone falls short.
    if (QueryPathInfo(target, existing) == kNoError && size <= freeBytes + existing.size)
        return kNoError;
    return kErrInsufficientSpace;
}

ErrorCode CopyStep(std::string_view source, std::string_view target, bool replace,
                   const uint64_t* knownSize) {
    FileStatus status;
    if (knownSize) {
        // The size serves the space check and the progress bar only. A caller that passes the
        // record's size saves one look-up per file.
        status.size = *knownSize;
    } else if (QueryPathInfo(source, status) != kNoError) {
        return kErrAccessDenied;
    }
    // Without replace an existing target is refused by the copy itself (it takes the name only
    // when it is free), which spares a look-up of every new name.
    if (ErrorCode rc = CheckFreeSpace(target, status.size)) {
        FileStatus existing;
        // An existing target is reported ahead of the lack of space, so that the caller can first
        // settle whether the file is to be replaced at all.
        if (!replace && QueryPathInfo(target, existing) == kNoError) return kErrAccessDenied;
        return rc;
    }
    ErrorCode rc = CopyFile(source, target, replace);
    // Both ways of refusing an existing target become one code, the one CopyFileTo tests for
    // before it asks its questions.
    if (rc == kErrFileExists) return kErrAccessDenied;
    if (rc == kNoError) ProgressBar(ProgressKind::kAdvance, status.size);
    return rc;
}

ErrorCode MoveStep(std::string_view source, std::string_view target, uint64_t size, bool replace) {
    FileStatus existing;
    const bool exists = QueryPathInfo(target, existing) == kNoError;
    if (!replace && exists) return kErrAccessDenied;
    ErrorCode rc = kNoError;
    const bool sameDrive = SameDrive(source, target);
    if (sameDrive) {
        // The replacing rename is used only when there is something to replace; a free name takes
        // the plain one. Neither needs a space check, since the data stays on its drive.
        rc = replace && exists ? MoveFileReplacing(source, target) : MovePath(source, target);
    } else {
        rc = CheckFreeSpace(target, size);
        if (rc == kNoError) rc = CopyFile(source, target, replace);
    }
    if (rc == kErrFileExists) return kErrAccessDenied;
    if (rc != kNoError) return rc;
    // The bar runs either in files or in bytes, depending on how the command started it, so a move
    // counts as 1 or as its size.
    ProgressBar(ProgressKind::kAdvance, gFileOps.progress.countsFiles ? 1 : size);
    // The source goes only after the copy has succeeded. If this delete fails, its error becomes
    // the result although the target is already complete.
    if (!sameDrive) return DeleteFile(source);
    return kNoError;
}

int CopyFileTo(FileEntry& entry, int listIndex, std::string_view destDir, std::string_view name,
               std::string_view nameTemplate, char mode, int& force) {
    // Without an open list the record is taken to lie in the current directory of the tree;
    // otherwise, or when there is no current directory, its own owner gives the path.
    const SubdirInfo* owner =
        listIndex >= 0 || !gTree.psiCurrent ? entry.Owner() : gTree.psiCurrent;
    const std::string source = DirectoryWithSlash(owner) + std::string(name);
    std::string targetName;
    // A name the template cannot turn into a target ends the copy here, before anything is shown
    // or written.
    if (ErrorCode rc = EditName(name, nameTemplate, targetName)) return static_cast<int>(rc);
    const std::string target = std::string(destDir) + targetName;
    ShowPaths(kCopyPathColumn, kCopyPathWidth, source, target);

    if (source == target) return OntoItself("Error: Cannot copy file into itself", false);

    // Replacing every target still asks for a read-only, system or hidden one the force
    // setting does not cover: such a copy starts as one that may not replace.
    bool replace = mode == kReplaceAll;
    if (replace) {
        FileStatus existing;
        if (QueryPathInfo(target, existing) == kNoError &&
            NeedsRshQuestion(existing.attributes, force))
            replace = false;
    }
    // The first attempt trusts the size in the record. The second one further down passes no size
    // and so looks the source up again.
    const uint64_t knownSize = entry.size;
    int rc = static_cast<int>(CopyStep(source, target, replace, &knownSize));
    if (rc == kErrAccessDenied) {
        if (mode == kReplaceNever) return 0;
        FileStatus targetStatus;
        // The refusal may have another cause than an existing target. If no target can be found,
        // the error is passed on instead of leading to a question about replacing.
        if (QueryPathInfo(target, targetStatus) != kNoError) return kErrAccessDenied;
        if (targetStatus.attributes & kAttrDirectory) return kResultTargetIsDirectory;
        bool yes = false;
        if (mode == kReplaceOlder) {
            FileStatus sourceStatus;
            if (QueryPathInfo(source, sourceStatus) != kNoError) return kErrAccessDenied;
            if (!TargetIsOlder(targetStatus, sourceStatus)) return 0;
            yes = true;
        }
        const uint16_t attrs = targetStatus.attributes;
        bool asked = false;
        // This question comes before the ordinary replace question, and a 'Y' here answers both.
        // In the mode for older files it is still asked, although the dates have already spoken
        // for replacing.
        if (NeedsRshQuestion(attrs, force)) {
            const int answer =
                AskRshOverride(RshOperation::kReplace, name, targetName, attrs & kAttrReadOnly,
                               attrs & (kAttrSystem | kAttrHidden), force, mode);
            if (answer != 'Y') return answer;
            yes = asked = true;
        }
        if (mode == kReplaceAsk && !yes) {
            if (auto ends = AskReplaceTarget(kReplaceNameColumnCopy, source, target, listIndex,
                                             targetStatus, yes))
                return *ends;
            asked = true;
        }
        // Going on takes a yes, or the replace-all mode with no question put. That second case is
        // a target whose attributes the force setting covers: the first copy was refused, and the
        // bits are now cleared for another try.
        if (!yes && !(mode == kReplaceAll && !asked)) return 0;
        const bool cleared = (attrs & kRshBits) != 0;
        if (cleared) SetAttributes(target, attrs & ~kRshBits);
        rc = static_cast<int>(CopyStep(source, target, true));
        if (rc != kNoError && cleared)
            SetAttributes(target, attrs);  // the old file stays as it was
    }
    if (rc == kNoError) {
        UntagReplacedTarget(target);
        // The free space shown belongs to the current drive, so it is read again only when the
        // copy stayed on the source's drive and a list is open.
        if (listIndex >= 0 && SameDrive(source, target) && gTree.pdiCurrent) {
            QueryVolume(gTree.pdiCurrent);
            ShowFileStats();
        }
    }
    return rc;
}

int MoveFileTo(size_t listIndex, std::string_view destDir, std::string_view name,
               std::string_view nameTemplate, char mode, int& force, bool& removed) {
    // Cleared at the start so that each early return below reports the entry as still in the list;
    // it becomes true only after the record has left it.
    removed = false;
    FileList& list = CurrentFileList();
    if (listIndex >= list.entries.size()) return kErrInternal;
    FileEntry& entry = *list.entries[listIndex];
    const std::string source = DirectoryWithSlash(entry.Owner()) + std::string(name);
    std::string targetName;
    if (ErrorCode rc = EditName(name, nameTemplate, targetName)) return static_cast<int>(rc);
    const std::string target = std::string(destDir) + targetName;
    const int row1 = gScreen.barRow1, row2 = gScreen.barRow2;
    WriteTextUtf8(row1, 0, "MOVING: ", gColours.framesColour);
    WriteTextUtf8(row2, 4, "to: ", gColours.framesColour);

    if (source == target) {
        ShowPaths(kMovePathColumn, kMovePathWidth, source, target);
        return OntoItself("Error: Cannot move file to itself", true);
    }

    FileStatus targetStatus;
    // This one look-up steers the rest: a free name is moved to directly, a taken one goes through
    // the questions. The status is also kept to put the old attributes back after a failure.
    const bool targetExisted = QueryPathInfo(target, targetStatus) == kNoError;
    bool yes = false;
    if (targetExisted) {
        if (mode == kReplaceNever) return 0;
        if (targetStatus.attributes & kAttrDirectory) return kResultTargetIsDirectory;
        if (mode == kReplaceOlder) {
            FileStatus sourceStatus;
            if (QueryPathInfo(source, sourceStatus) != kNoError) return kErrAccessDenied;
            if (!TargetIsOlder(targetStatus, sourceStatus)) return 0;
            yes = true;
        }
    }
    const uint16_t sourceAttrs = entry.attributes;
    if (NeedsRshQuestion(sourceAttrs, force)) {
        const int answer = AskRshOverride(
            RshOperation::kMove, name, targetName, sourceAttrs & kAttrReadOnly,
            sourceAttrs & (kAttrSystem | kAttrHidden), force, targetExisted ? mode : 'N');
        // Overriding the source's attributes says nothing about replacing the target.
        if (answer != 'Y') return answer;
    }

    // A read-only source loses its read-only bit for the move and gets it back at the target,
    // or back on itself when the move does not happen.
    bool sourceCleared = false;
    auto clearSource = [&]() -> int {
        // Calling this twice does no harm, as the flag stops a second round. If the bit cannot be
        // cleared the move is still tried, and its own result decides.
        if (!(sourceAttrs & kAttrReadOnly) || sourceCleared) return 0;
        FileStatus status;
        if (QueryPathInfo(source, status) != kNoError) return kErrFileNotFound;
        if (SetAttributes(source, status.attributes & ~kAttrReadOnly) == kNoError)
            sourceCleared = true;
        return 0;
    };
    auto restoreSource = [&] {
        if (sourceCleared) SetAttributes(source, sourceAttrs);
        sourceCleared = false;
    };

    // Starting from the refused code sends an existing target straight into the replace branch
    // below, without a move that is bound to be refused.
    int rc = kErrAccessDenied;
    if (!targetExisted) {
        if (int failed = clearSource()) return failed;
        ShowPaths(kMovePathColumn, kMovePathWidth, source, target);
        rc = static_cast<int>(MoveStep(source, target, entry.size, mode == kReplaceAll));
    }
    if (IsRefusedAsExisting(static_cast<ErrorCode>(rc))) {
        if (!targetExisted) {
            // The name was free a moment ago: whatever took it, it is not replaced.
            restoreSource();
            return kErrAccessDenied;
        }
        const uint16_t targetAttrs = targetStatus.attributes;
        bool asked = false;
        if (!yes && NeedsRshQuestion(targetAttrs, force)) {
            const int answer =
                AskRshOverride(RshOperation::kMove, name, targetName, targetAttrs & kAttrReadOnly,
                               targetAttrs & (kAttrSystem | kAttrHidden), force, mode);
            if (answer != 'Y') return answer;
            yes = asked = true;
        }
        if (mode == kReplaceAsk && !yes) {
            if (auto ends = AskReplaceTarget(kReplaceNameColumnMove, source, target,
                                             static_cast<int>(listIndex), targetStatus, yes))
                return *ends;
            asked = true;
        }
        if (!yes && !(mode == kReplaceAll && !asked)) return 0;
        // The source is touched only after the last question, so an answer that ends the move
        // leaves its attributes as they were.
        if (int failed = clearSource()) return failed;
        const bool targetCleared = (targetAttrs & kRshBits) != 0;
        if (targetCleared) SetAttributes(target, targetAttrs & ~kRshBits);
        ShowPaths(kMovePathColumn, kMovePathWidth, source, target);
        if (SameDrive(source, target)) {
            rc = static_cast<int>(MoveStep(source, target, entry.size, true));
        } else {
            rc = static_cast<int>(CopyStep(source, target, true));
            if (rc == kNoError) rc = static_cast<int>(DeleteFile(source));
        }
        if (rc != kNoError) {
            restoreSource();
            // The old target is still there unless the copy already took its name.
            FileStatus now;
            // Same time and size mean the old file is still in place and needs its bits back. If
            // either differs, the name now belongs to the new copy, which must not get the old
            // file's attributes.
            if (targetCleared && QueryPathInfo(target, now) == kNoError &&
                now.mtimeSeconds == targetStatus.mtimeSeconds && now.size == targetStatus.size)
                SetAttributes(target, targetAttrs);
        }
    }
    if (rc != kNoError) {
        restoreSource();
        return rc;
    }
    // The attributes are those the record had before the move, so this also returns the read-only
    // bit that was cleared on the source.
    if (sourceAttrs & kRshBits) SetAttributes(target, sourceAttrs);

    RecordMovedAway(entry);
    removed = true;
    UntagReplacedTarget(target);
    return 0;
}

void UntagReplacedTarget(std::string_view target) {
    // Only a full path with a drive letter can be looked up in the tree, and the drive has to be
    // logged.
    if (target.size() < 3 || target[1] != ':') return;
    if (!FindDisk(Upper(target[0]))) return;
    const size_t cut = target.find_last_of('\\');
    if (cut == std::string_view::npos) return;
    // The backslash of a root belongs to its path: "C:\A.TXT" has its last one at index 2 and
    // gives "C:\", while "C:\DOS\A.TXT" gives "C:\DOS".
    const std::string dirPath(target.substr(0, cut == 2 ? 3 : cut));
    const std::string_view name = target.substr(cut + 1);
    SubdirInfo* dir = FindPathNode(dirPath, nullptr, true);
    if (!dir) return;
    const int pane = gPanes.split ? 1 - gPanes.current : 0;
    for (FileEntry& e : dir->files) {
        // Deleted records stay in the directory's files, so one with the same name could otherwise
        // be found before the live one.
        if (e.IsDeleted() || !e.IsTagged(pane)) continue;
        if (!NamesEqualNoCase(EntryName(e), name)) continue;
        UntagInPane(e, pane);
        return;
    }
}

void MarkDestStale(std::string_view sourceDirPath, std::string_view dest, bool reReadNow) {
    std::string path(dest);
    while (!path.empty() && path.back() == ' ') path.pop_back();
    // Roots keep their backslash and other directories lose it, the same form UntagReplacedTarget
    // looks up: "D:" becomes "D:\", and "D:\X\" becomes "D:\X".
    if (path.size() == 2) path += '\\';
    if (path.size() > 3 && path.back() == '\\') path.pop_back();
    if (path.size() < 3 || path[1] != ':') return;
    if (SameDrive(sourceDirPath, path)) {
        SubdirInfo* node = FindPathNode(path, nullptr, true);
        if (!node) return;
        // A directory whose contents were never read has nothing out of date, so it is not marked.
        if (node->expanded || node->filesRead) {
            node->stale = true;
            node->disk->dirty = true;
        }
        if (reReadNow) {
            RelogDir(node, true, true);
            node->stale = false;
        }
        return;
    }
    DiskInfo* disk = FindDisk(Upper(path[0]));
    if (!disk) return;
    DiskInfo* const saved = gTree.pdiCurrent;
    // The destination's drive is made current for the look-up and the logging, then the former one
    // is put back. A return added in between would leave the wrong drive current.
    gTree.pdiCurrent = disk;
    if (SubdirInfo* node = FindPathNode(path, nullptr, true)) {
        if (!node->expanded) LogBelow(kLogOneLevel, node);
        node->stale = true;
        disk->dirty = true;
    }
    QueryVolume(disk);
    gTree.pdiCurrent = saved;
}
