#pragma once
// Archives for the tests: made by the real Debian archivers in a temporary directory, or, for
// the formats Debian cannot write (RAR, LZH), built here from the format description.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_drive.h"

namespace archive_fixtures {

// Fails the test (never skips it) when an archiver the test needs is not installed; CI
// installs them through tools/deps.sh.
inline void RequireProgram(const std::string& name) {
    std::string command = "command -v " + name + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0)
        << "the archiver program '" << name << "' is missing: run tools/deps.sh (packages "
        << "zip unzip arj p7zip-full lhasa unar)";
}

inline std::string Quote(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

// Runs a shell line in `dir`; returns its exit status.
inline int RunIn(const std::string& dir, const std::string& line) {
    std::string command = "cd " + Quote(dir) + " && " + line;
    return std::system(command.c_str());
}

inline std::string ReadHostFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteHostFile(const std::string& path, const std::string& data) {
    std::ofstream out(path, std::ios::binary);
    out << data;
}

// A DOS date and time stamp: date in the high word, time in the low word.
struct DosStamp {
    int year, month, day, hour, minute, second;
    uint16_t Date() const { return static_cast<uint16_t>(day | month << 5 | (year - 1980) << 9); }
    uint16_t Time() const { return static_cast<uint16_t>(second / 2 | minute << 5 | hour << 11); }
    // The year bits a listing gives: the two-digit year plus 20.
    uint16_t ListingDate() const {
        return static_cast<uint16_t>(day | month << 5 | (year % 100 + 20) << 9);
    }
    std::string TouchText() const {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day,
                      hour, minute, second);
        return buffer;
    }
};

inline void PutLe16(std::string& out, uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8 & 0xFF);
}
inline void PutLe32(std::string& out, uint32_t v) {
    PutLe16(out, v & 0xFFFF);
    PutLe16(out, v >> 16);
}
inline void PutVint(std::string& out, uint64_t v) {
    do {
        unsigned char b = v & 0x7F;
        v >>= 7;
        if (v) b |= 0x80;
        out += static_cast<char>(b);
    } while (v);
}

inline uint32_t Crc32(const std::string& data) {
    uint32_t crc = 0xFFFFFFFF;
    for (unsigned char c : data) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

inline uint16_t Crc16(const std::string& data) {
    uint16_t crc = 0;
    for (unsigned char c : data) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    return crc;
}

struct FixtureMember {
    std::string name;
    std::string data;
    DosStamp stamp;
    bool directory = false;
};

// RAR 1.5-4.x, stored members, host Windows (attributes kept) or Unix.
inline std::string MakeRar4(const std::vector<FixtureMember>& members, bool unixHost = false) {
    std::string out("Rar!\x1A\x07\x00", 7);
    auto block = [&out](std::string body) {  // body from the type byte on
        std::string head;
        PutLe16(head, Crc32(body) & 0xFFFF);
        out += head + body;
    };
    std::string archive;
    archive += '\x73';
    PutLe16(archive, 0);
    PutLe16(archive, 13);
    PutLe16(archive, 0);
    PutLe32(archive, 0);
    block(archive);
    for (const auto& m : members) {
        std::string h;
        h += '\x74';
        PutLe16(h, 0x8000 | (m.directory ? 0xE0 : 0));
        PutLe16(h, static_cast<uint32_t>(32 + m.name.size()));
        PutLe32(h, static_cast<uint32_t>(m.data.size()));
        PutLe32(h, static_cast<uint32_t>(m.data.size()));
        h += static_cast<char>(unixHost ? 3 : 2);
        PutLe32(h, Crc32(m.data));
        PutLe32(h, static_cast<uint32_t>(m.stamp.Date()) << 16 | m.stamp.Time());
        h += '\x1D';  // version 2.9
        h += '\x30';  // stored
        PutLe16(h, static_cast<uint32_t>(m.name.size()));
        PutLe32(h, unixHost ? (m.directory ? 040755 : 0100644) : (m.directory ? 0x10 : 0x20));
        h += m.name;
        block(h);
        out += m.data;
    }
    std::string end;
    end += '\x7B';
    PutLe16(end, 0x4000);
    PutLe16(end, 7);
    block(end);
    return out;
}

// RAR 5.x, stored members, host Unix, modification time as Unix seconds.
inline std::string MakeRar5(const std::vector<FixtureMember>& members,
                            const std::vector<int64_t>& unixTimes) {
    std::string out("Rar!\x1A\x07\x01\x00", 8);
    auto block = [&out](const std::string& body) {
        std::string sized;
        PutVint(sized, body.size());
        sized += body;
        std::string crc;
        PutLe32(crc, Crc32(sized));
        out += crc + sized;
    };
    std::string main;
    PutVint(main, 1);  // main archive header
    PutVint(main, 0);
    PutVint(main, 0);
    block(main);
    for (size_t i = 0; i < members.size(); ++i) {
        const auto& m = members[i];
        std::string h;
        PutVint(h, 2);     // file header
        PutVint(h, 0x02);  // a data area follows
        PutVint(h, m.data.size());
        PutVint(h, 0x02 | 0x04 | (m.directory ? 0x01 : 0));
        PutVint(h, m.data.size());
        PutVint(h, m.directory ? 040755 : 0100644);
        PutLe32(h, static_cast<uint32_t>(unixTimes[i]));
        PutLe32(h, Crc32(m.data));
        PutVint(h, 0);  // stored
        PutVint(h, 1);  // Unix
        PutVint(h, m.name.size());
        h += m.name;
        block(h);
        out += m.data;
    }
    std::string end;
    PutVint(end, 5);
    PutVint(end, 0);
    PutVint(end, 0);
    block(end);
    return out;
}

// LHA level-0 headers, method -lh0- (stored).
inline std::string MakeLzh(const std::vector<FixtureMember>& members) {
    std::string out;
    for (const auto& m : members) {
        std::string body = "-lh0-";
        PutLe32(body, static_cast<uint32_t>(m.data.size()));
        PutLe32(body, static_cast<uint32_t>(m.data.size()));
        PutLe32(body, static_cast<uint32_t>(m.stamp.Date()) << 16 | m.stamp.Time());
        body += '\x20';
        body += '\x00';
        body += static_cast<char>(m.name.size());
        body += m.name;
        PutLe16(body, Crc16(m.data));
        unsigned sum = 0;
        for (unsigned char c : body) sum += c;
        out += static_cast<char>(body.size());
        out += static_cast<char>(sum & 0xFF);
        out += body + m.data;
    }
    out += '\0';
    return out;
}

}  // namespace archive_fixtures
