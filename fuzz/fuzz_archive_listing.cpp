// Fuzzes the listing parser: the input's first line picks columns and markers, the rest is the
// listing.

#include <cstdint>
#include <string_view>
#include <vector>

#include "manager/archive/archive_listing.h"

// Takes column numbers from bytes 0 to 2 and an archiver kind from byte 3, parses what follows,
// and traps if the returned count differs from the members stored.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (size < 4) return 0;
    ArchiverDef def;
    // The remainder keeps each column within 0 to 7, so byte 10 gives 2.
    def.sizeColumn = data[0] % 8;
    def.dateColumn = data[1] % 8;
    def.nameColumn = data[2] % 8;
    switch (data[3] % 4) {
        case 1:
            def.type = "J";
            break;
        case 2:
            def.signature = "ISc(";
            break;
        case 3:
            def.signature = "MSCF";
            break;
        default:
            break;
    }
    text.remove_prefix(4);
    size_t eol = text.find('\n');
    // Both marker lines stay in text and are parsed too; without a newline, all of it becomes the
    // start marker.
    def.startMarker = text.substr(0, eol);
    std::string_view rest = eol == std::string_view::npos ? "" : text.substr(eol + 1);
    size_t eol2 = rest.find('\n');
    def.endMarker = rest.substr(0, eol2);
    std::vector<ArchiveMember> members;
    bool found = false;
    size_t count = ParseArchiveListing(def, text, members, found);
    if (count != members.size()) __builtin_trap();
    return 0;
}
