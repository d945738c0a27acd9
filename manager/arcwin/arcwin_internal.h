#pragma once
// What the archive window's files share (not for use outside manager/arcwin/).

#include <string>
#include <vector>

#include "core/model.h"
#include "manager/archive/archive_reader.h"
#include "manager/archive/archiver_def.h"

// The members of an archive through the reader its definition calls for (the listing file is
// read when the definition lists through its list command). False when a native reader cannot
// open the file.
bool ReadMembers(const ArchiverDef& def, const std::string& path, const std::string& listing,
                 std::vector<ArchiveMember>& members);
// The members of the open archive read again from the disk: natively, or through the list
// command into a work directory of its own. False when they could not be read.
bool RereadOpenArchive(std::vector<ArchiveMember>& members);

// The internal viewer, or the viewer program of the settings, on a file (drive or host form).
void ViewPath(const std::string& path);

// The typed password, asked for on bar row 3 when there is none: false after Esc (the field
// cleared).
bool AskArchivePassword();
// After a failed run: the password cleared and "Error - Incorrect password?" (the archive
// needs one) or "Error - Archiver returned [n]" shown.
void ReportArchiverFailure(int code);
// "Refused: NAME (reason)" for members that extraction will not write; several are counted.
void ReportRefusedMembers(const std::vector<std::string>& lines);

// A stored name's directory components (without empty and "." ones) and its file name.
std::vector<std::string> MemberDirectories(const std::string& stored);
std::string MemberFileName(const std::string& stored);

// The real tree's current drive and directory put back for a prompt that works on it (the
// destination prompt), and the pseudo drive made current again afterwards.
class RealTreeCurrent {
  public:
    RealTreeCurrent();
    ~RealTreeCurrent();
    RealTreeCurrent(const RealTreeCurrent&) = delete;
    RealTreeCurrent& operator=(const RealTreeCurrent&) = delete;

  private:
    DiskInfo* disk_;
    SubdirInfo* dir_;
};

// The destination directory (drive form, ending in "\") marked to be read again, and the
// archive window's changed flag set.
void MarkExtractDestination(const std::string& dest);
// The command bar of the archive's file window drawn again.
void RedrawArchiveFileBar();
