#pragma once
// The pseudo drive "$" of an open archive: a directory tree made from the members' paths and a
// file record per member, in the model's own records, so that the tree and file windows show
// it as they show a logged drive.

#include <cstdint>
#include <vector>

#include "core/model.h"
#include "manager/archive/archive_reader.h"

struct PseudoDiskFacts {
    bool hasPaths = false;       // some member has a directory part
    bool needsPassword = false;  // some member is encrypted
    size_t fileCount = 0;        // records made (directory records are left out)
};

// Builds the drive from the members ("/" and "\" both separate; names ending in one are
// directory records, which only their files' paths bring into the tree). Records match in
// `pane`; their readIndex is the member's index. Directories keep the tree's name order and
// their records the current sort. The caller owns the drive (FreePseudoDisk).
DiskInfo* BuildPseudoDisk(const std::vector<ArchiveMember>& members, int pane,
                          PseudoDiskFacts& facts);
void FreePseudoDisk(DiskInfo* disk);

// A member's date as a record keeps it (the two-digit year of the file records): native
// readers count years from 1980, the listing parser gives the two-digit year plus 20.
uint16_t RecordDateOfMember(uint16_t memberDate);
// A listing names a link "name -> target": the member's own name.
std::string_view ListedLinkName(std::string_view listed);
