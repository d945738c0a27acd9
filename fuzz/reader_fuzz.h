#pragma once
// One fuzz input through one native reader: open, every member, close.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "manager/archive/archive_reader.h"

template <class Reader>
int FuzzReader(const uint8_t* data, size_t size) {
    Reader reader;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (!reader.Open(std::make_unique<MemoryArchiveSource>(bytes))) return 0;
    ArchiveMember member;
    size_t names = 0;
    while (reader.Next(member) == kMemberRead) names += member.name.size();
    // A finished reader keeps its result.
    if (reader.Next(member) == kMemberRead) __builtin_trap();
    reader.Close();
    return names > SIZE_MAX ? 1 : 0;
}
