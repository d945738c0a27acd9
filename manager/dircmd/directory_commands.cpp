// Make, Rename, Delete, Hide/Unhide and the volume label of the directory window.

#include "manager/dircmd/directory_commands.h"

#include <string>
#include <vector>

#include "core/logging.h"
#include "core/tree.h"
#include "manager/dircmd/command_area.h"
#include "manager/dircmd/dircmd_state.h"
#include "manager/fileops/path_fit.h"
#include "platform/fs.h"
#include "screen/bar_texts.h"
#include "screen/error_report.h"
#include "screen/history.h"
#include "screen/keyboard.h"
#include "screen/line_editor.h"
#include "screen/prompt.h"
#include "screen/screen.h"

namespace {

constexpr int kNameFieldLength = 256;
constexpr int kVolumeFieldLength = 11;

// Make.
constexpr int kMakeNameColumn = 26;
constexpr int kMakeNameWidth = 53;
constexpr int kMakeAsColumn = 22;
constexpr int kMakeFieldColumn = 26;
// Rename and Delete.
constexpr int kTitleNameColumn = 22;
constexpr int kTitleNameWidth = 57;
constexpr int kRenameToColumn = 18;
constexpr int kRenameFieldColumn = 22;
constexpr int kRenameTabColumn = 31;
constexpr int kRenameDupeColumn = 35;
constexpr int kDeleteCursorColumn = 23;
// Hide.
constexpr int kHidePathColumn = 27;
// The Unhide question fills columns 0 to 21, which leaves two blanks before the cursor; the Hide
// question is two characters shorter, so its cursor stands at 22.
constexpr int kUnhideCursorColumn = 24;
constexpr int kHideCursorColumn = 22;
// Volume.
constexpr int kVolumeLabelColumn = 25;
constexpr int kVolumeToColumn = 21;
constexpr int kVolumeFieldColumn = 25;

// The directory's path ready for a name to be appended. A root's path, such as C:\, ends in the
// separator already and must not get a second one.
std::string WithSlash(const SubdirInfo* dir) {
    std::string path = dir->FullPath();
    if (!dir->IsRoot()) path += '\\';
    return path;
}

// A field's initial text: the text padded with blanks to `length` characters.
std::string PaddedField(std::string_view text, int length) {
    std::string field(text);
    // Counted in characters because UTF-8 text can have more bytes: a name of 3 characters in 4
    // bytes gets 253 blanks for a field of 256. Longer text is left uncut.
    const int chars = CharCount(text);
    if (chars < length) field.append(static_cast<size_t>(length - chars), ' ');
    return field;
}

// Compares without case and looks at the direct children only; null when none has the name. Make
// relies on it to keep one node per name.
SubdirInfo* ChildNamed(SubdirInfo* dir, std::string_view name) {
    for (SubdirInfo* c = dir->firstChild; c; c = c->nextSibling)
        if (NamesEqualNoCase(c->name(), name)) return c;
    return nullptr;
}

// One name per tree node: "." and ".." and names with a separator are not names of their own.
bool IsPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("\\/") == std::string_view::npos;
}

std::vector<std::string_view> NamesOf(std::string_view text) {
    std::vector<std::string_view> names;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\\', start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) names.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

// Makes one level: the directory created (asked again while the answer is retry) and added
// below its parent, unless the tree knows it already (it was gone from the disk). None when it
// was not made.
SubdirInfo* MakeLevel(SubdirInfo* parent, SubdirInfo* known, const std::string& path) {
    const char letter = parent->disk->driveLetter;
    for (;;) {
        const ErrorCode rc = CreateDir(path);
        if (rc == kNoError) break;
        // Any answer but retry gives up this level with the tree untouched, since the node is
        // added only after the directory was created.
        if (ReportError(letter, rc) != kAnswerRetry) return nullptr;
    }
    SubdirInfo* node = known ? known : AddChildDirectory(parent, path);
    FileStatus status;
    if (QueryPathInfo(path, status) == kNoError) node->attributes = status.attributes;
    return node;
}

// A level that is on the disk already but not in the tree: added as a directory not yet
// logged below.
SubdirInfo* AddExistingLevel(SubdirInfo* parent, const std::string& path,
                             const FileStatus& status) {
    SubdirInfo* node = AddChildDirectory(parent, path);
    // Nothing below this level has been read. While expanded is false, Make, Delete and Prune
    // refuse the directory as not logged, so it is not mistaken for an empty one.
    node->expanded = false;
    node->filesRead = false;
    node->stale = false;
    node->attributes = status.attributes;
    return node;
}

}  // namespace

int MakeDirectory(SubdirInfo* dir) {
    if (!dir->expanded) {
        ShowErrorLine(kErrorNotLogged);
        return 0;
    }
    ClearCommandArea();
    WritePromptText(gScreen.barRow1, 0, "MAKE sub-directory under:");
    WriteHotText(gScreen.barRow1, kMakeNameColumn, ShortenPath(dir->name(), kMakeNameWidth));
    WritePromptText(gScreen.barRow2, kMakeAsColumn, "as:");
    WritePromptText(gScreen.barRow3, 0, "Enter new directory name");
    DrawHintLine(kHintHistory);
    std::string text(kNameFieldLength, ' ');
    // The result is trimmed, so a field left blank comes back empty and cancels like any key other
    // than Enter. This also makes sure that rest[0] below exists.
    if (EditLine(gScreen.barRow2, kMakeFieldColumn, text, 'x', kHistDirName, kResultTrimmed) !=
            kKeyEnter ||
        text.empty())
        return 0;

    // "\X" below the root, "..\X" below dir's parent (the root's own for the root), else
    // below dir. A "/" separates levels as "\" does (the file system would take it so).
    for (char& c : text)
        if (c == '/') c = '\\';
    SubdirInfo* parent = dir;
    std::string_view rest = text;
    if (rest[0] == '\\') {
        parent = dir->disk->root;
        rest.remove_prefix(1);
    } else if (rest.substr(0, 3) == "..\\") {
        if (dir->parent) parent = dir->parent;
        rest.remove_prefix(3);
    }
    const std::vector<std::string_view> names = NamesOf(rest);
    bool plain = !names.empty();
    // All names are checked before the first directory is made, so a bad one further on, as in
    // A\..\B, leaves the disk unchanged.
    for (std::string_view n : names) plain = plain && IsPlainName(n);
    if (!plain) {
        ReportError(dir->disk->driveLetter, kErrInvalidName);
        return 0;
    }
    // Every missing level is made, one node per name.
    bool made = false;
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string path = WithSlash(parent) + std::string(names[i]);
        SubdirInfo* child = ChildNamed(parent, names[i]);
        FileStatus status;
        // Levels before the last that are directories on the disk are only walked through. For
        // A\B\C with A present, A becomes the parent and B and C are made. The last name is not
        // looked up but goes to CreateDir, whose error is then reported.
        if (i + 1 < names.size() && QueryPathInfo(path, status) == kNoError &&
            (status.attributes & kAttrDirectory)) {
            parent = child ? child : AddExistingLevel(parent, path, status);
            continue;
        }
        SubdirInfo* node = MakeLevel(parent, child, path);
        // Levels made before the failure stay on the disk and in the tree, so the result is still
        // 1 when there was one.
        if (!node) return made ? 1 : 0;
        made = true;
        parent = node;
    }
    return made ? 1 : 0;
}

int RenameDirectory(SubdirInfo* dir) {
    ClearCommandArea();
    WritePromptText(gScreen.barRow1, 0, "RENAME sub-directory:");
    WriteHotText(gScreen.barRow1, kTitleNameColumn, ShortenPath(dir->name(), kTitleNameWidth));
    WritePromptText(gScreen.barRow2, kRenameToColumn, "to:");
    WritePromptText(gScreen.barRow3, 0, "Enter new directory name");
    WriteHotText(gScreen.barRow3, kRenameTabColumn, "Tab");
    WritePromptText(gScreen.barRow3, kRenameDupeColumn, "dupe");
    DrawHintLine(kHintHistory);
    if (dir->IsRoot()) {
        ShowErrorLine("Error: Cannot rename the root directory");
        return 0;
    }
    const std::string oldName(dir->name());
    std::string text = PaddedField(oldName, kNameFieldLength);
    if (EditLine(gScreen.barRow2, kRenameFieldColumn, text, 'x', kHistDirName, kResultTrimmed) ==
        kKeyEsc)
        return 0;

    DiskInfo* disk = dir->disk;
    std::string newName;
    // This step and the two below share rc: once it holds an error, the later steps are skipped
    // and one report is made.
    ErrorCode rc = EditName(oldName, text, newName);
    // The typed text names this directory anew; it cannot move it elsewhere.
    if (rc == kNoError && !IsPlainName(newName)) rc = kErrInvalidName;
    const std::string oldPath = dir->FullPath();
    const std::string newPath = WithSlash(dir->parent) + newName;
    if (rc == kNoError) rc = MovePath(oldPath, newPath);
    if (rc != kNoError) {
        ReportError(disk->driveLetter, rc);
        return 0;
    }
    // The nodes get their new paths first, then the panes' stored paths. RedrawOtherPane looks its
    // directory up by path and, for a pane inside the branch, would fall back to the root if the
    // two did not agree.
    RenameSubtreePaths(dir, oldPath, newPath);
    FollowMovedPaths(disk, oldPath, newPath);
    RedrawOtherPane(disk);
    return 1;
}

int DeleteDirectory(SubdirInfo* dir) {
    ClearCommandArea();
    WritePromptText(gScreen.barRow1, 0, "DELETE sub-directory:");
    WriteHotText(gScreen.barRow1, kTitleNameColumn, ShortenPath(dir->name(), kTitleNameWidth));
    WritePromptText(gScreen.barRow3, 0, "Delete this directory?");
    DrawHintLine(kHintYesNo);
    if (dir->IsRoot()) {
        ShowErrorLine("Error: Cannot delete root directory");
        return 0;
    }
    // Both tests use the tree, which may know less than the disk. A directory that is not expanded
    // is refused next, and DeleteDir has the last word.
    if (dir->FileCount() != 0 || dir->firstChild) {
        ShowErrorLine("Error: Directory not empty");
        return 0;
    }
    if (!dir->expanded) {
        ShowErrorLine(kErrorNotLogged);
        return 0;
    }
    SetCursorPos(gScreen.barRow3, kDeleteCursorColumn);
    if (ReadYesNo() != 'Y') return 0;
    DiskInfo* disk = dir->disk;
    for (;;) {
        const ErrorCode rc = DeleteDir(dir->FullPath());
        if (rc == kNoError) break;
        if (ReportError(disk->driveLetter, rc) != kAnswerRetry) return 0;
    }
    // The node goes only after the disk delete. disk was read from dir earlier because dir is out
    // of the tree from here on. KeepPathsInTree has to follow, since its lookup would still find
    // the directory before.
    DeleteDirectoryNode(dir);
    KeepPathsInTree(disk);
    RedrawOtherPane(disk);
    return 1;
}

int HideDirectory(SubdirInfo* dir) {
    const std::string path = dir->FullPath();
    const char letter = dir->disk->driveLetter;
    FileStatus status;
    // Asked from the disk, not taken from dir->attributes, so the question and the new bits rest
    // on the present state.
    if (ErrorCode rc = QueryPathInfo(path, status)) {
        ReportError(letter, rc);
        return 0;
    }
    ClearCommandArea();
    WritePromptText(gScreen.barRow1, 0, "HIDE/UNHIDE sub-directory:");
    WriteHotText(gScreen.barRow1, kHidePathColumn,
                 ShortenPath(path, kScreenColumns - kHidePathColumn));
    DrawHintLine(kHintYesNo);
    const bool hidden = status.attributes & kAttrHidden;
    WritePromptText(gScreen.barRow3, 0, hidden ? "Unhide this directory?" : "Hide this directory?");
    SetCursorPos(gScreen.barRow3, hidden ? kUnhideCursorColumn : kHideCursorColumn);
    if (ReadYesNo() != 'Y') return 0;
    // Only the hidden bit changes; read-only, system and archive stay.
    const uint16_t wanted = static_cast<uint16_t>(hidden ? status.attributes & ~kAttrHidden
                                                         : status.attributes | kAttrHidden);
    for (;;) {
        // The call gets the changeable bits alone, while the node keeps the whole value, and only
        // after success.
        const ErrorCode rc = SetPathAttributes(path, wanted & kAttrChangeable);
        if (rc == kNoError) {
            dir->attributes = wanted;
            RedrawOtherPane(dir->disk);
            break;
        }
        if (ReportError(letter, rc) != kAnswerRetry) break;
    }
    // Reached after a reported failure too; dir->attributes then keeps its old value.
    return 1;
}

int ChangeVolumeLabel() {
    DiskInfo* disk = gTree.pdiCurrent;
    if (!disk) return 0;
    ClearCommandArea();
    WritePromptText(gScreen.barRow1, 0, "CHANGE DISK VOLUME NAME:");
    WriteHotText(gScreen.barRow1, kVolumeLabelColumn, disk->volumeLabel);
    WritePromptText(gScreen.barRow2, kVolumeToColumn, "to:");
    WritePromptText(gScreen.barRow3, 0, "Enter new volume name");
    DrawHintLine(kHintHistory);
    std::string label(kVolumeFieldLength, ' ');
    // Unlike in Make, an empty text does not cancel: Enter on the blank field goes on with an
    // empty label.
    if (EditLine(gScreen.barRow2, kVolumeFieldColumn, label, 'X', kHistVolumeName,
                 kResultTrimmed) != kKeyEnter)
        return 0;
    if (ErrorCode rc = gDirCommands.setVolumeLabel(disk->driveLetter, label)) {
        ReportError(disk->driveLetter, rc);
        return 0;
    }
    disk->volumeLabel = label;
    return 1;
}
