// Fuzzes the definitions-file parser and the escapes of its signature lines.

#include <cstdint>
#include <string_view>

#include "manager/archive/archiver_def.h"

// Parses the input as definitions, trapping unless a loaded status and a non-empty list go
// together, then decodes the same bytes as a signature line.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    ArchiverList list;
    int status = ParseArchiverDefs(text, list);
    if ((status == kDefsLoaded) != (list.head != nullptr)) __builtin_trap();
    size_t forward = 0;
    for (ArchiverDef* d = list.head; d; d = d->next) {
        if (d->listCommand.empty() || d->signature.size() > kMaxSignatureLength) __builtin_trap();
        ++forward;
    }
    // The next chain must reach as many definitions as entries holds.
    if (forward != list.entries.size()) __builtin_trap();
    DecodeSignatureLine(text);
    return 0;
}
