#pragma once
// What the archive window and the archive commands keep: the open archive (its definition,
// path, members and the pseudo drive built from them), the typed password, the context of the
// real tree saved while the archive is shown, and the ARCHIVE command's options.

#include <cstdint>
#include <string>
#include <vector>

#include "core/file_sort.h"
#include "core/filespec.h"
#include "core/model.h"
#include "manager/archive/archive_reader.h"
#include "manager/archive/archiver_def.h"
#include "manager/arcwin/member_safety.h"

constexpr size_t kMaxPasswordLength = 30;

// The real tree's state while the pseudo drive is current.
struct SavedArchiveContext {
    DiskInfo* disk = nullptr;
    SubdirInfo* dir = nullptr;
    PaneState pane;  // the current pane whole: list, view, cursor, tree lines, filespec text
    SortState sort;
    Filespec spec;  // the pane's parsed filespec and the inversion
    bool invert = false;
    bool filespecChanged = false;  // a filespec was applied everywhere inside the archive
};

struct OpenedArchive {
    const ArchiverDef* def = nullptr;
    std::string path;         // drive form
    std::string hostPath;     // what the archivers are given
    std::string displayName;  // the file's name
    uint64_t size = 0;
    bool hasPaths = false;               // some member has a directory part
    bool needsPassword = false;          // some member is encrypted
    std::vector<ArchiveMember> members;  // as read; an entry's readIndex is its member's index
    std::vector<MemberRefusal> refused;  // index for index
    size_t refusedCount = 0;
    DiskInfo* disk = nullptr;  // the pseudo drive "$"
    SavedArchiveContext saved;
    // Where the real tree was when the archive was opened (extracting there only marks it
    // for reading again), and whether the file window showed the Directory view.
    SubdirInfo* openedFrom = nullptr;
    bool openedFromDirectoryView = false;
};

struct ArchiveWindowState {
    OpenedArchive archive;
    bool open = false;
    std::string password;  // typed for the open archive; cleared after a failed run
    // The archive file or the real tree changed while the archive was open (the file window
    // reads its directory again afterwards).
    bool changed = false;
    // The last member was deleted and the archive file removed: the window closes.
    bool emptied = false;
    // The ARCHIVE command's options for the run of the program.
    const ArchiverDef* chosenArchiver = nullptr;
    bool background = false;
};
extern ArchiveWindowState gArcWin;
// Closes nothing: the state of a program that has opened no archive (tests, start-up).
void ResetArchiveWindow();

// The member an entry of the pseudo drive stands for.
inline const ArchiveMember& MemberOf(const FileEntry& entry) {
    return gArcWin.archive.members[entry.readIndex];
}
inline MemberRefusal RefusalOf(const FileEntry& entry) {
    return gArcWin.archive.refused[entry.readIndex];
}
