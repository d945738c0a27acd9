// Fuzzes the native ZIP directory reader.

#include "fuzz/reader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return FuzzReader<ZipReader>(data, size);
}
