#pragma once
// Members from the text an archiver's list command printed, found through the definition's
// start and end markers and the column positions of its start-marker line.

#include <string>
#include <string_view>
#include <vector>

#include "manager/archive/archive_reader.h"
#include "manager/archive/archiver_def.h"

// Parses listing text; appends the members and returns how many. `found` tells whether the
// start marker was there (a listing without it has no members).
size_t ParseArchiveListing(const ArchiverDef& def, std::string_view text,
                           std::vector<ArchiveMember>& members, bool& found);

// Reads the listing file (drive form or host form) and parses it. The file is deleted when the
// start marker was found; without it nothing is produced and the file stays.
size_t ReadArchiveListing(const ArchiverDef& def, std::string_view listingPath,
                          std::vector<ArchiveMember>& members);

// Dates of listing members carry the two-digit year plus 20 in the year bits.
constexpr int kListingYearBias = 20;
