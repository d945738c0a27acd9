// Opening a ZIP of 100,000 members in 2,000 directories into the pseudo drive: the native
// reader, the refusal checks and the model, without the screen; beside "unzip -l" and
// "zipinfo -1" listing the same archive in the same run.
//   bench_archive_open [ARCHIVE]   (without one, a generated archive in the temporary area)

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/tree.h"
#include "manager/archive/archive_reader.h"
#include "manager/arcwin/member_safety.h"
#include "manager/arcwin/pseudo_disk.h"
#include "platform/file.h"
#include "platform/process.h"

namespace {

// Times each stage of turning a ZIP archive into an in-memory drive model, and the whole chain at
// once, next to two command-line listers run as child processes. main settles the path in gArchive
// before the benchmarks run, generating the file when no path is given. ReadAllMembers fills a
// member vector, which CheckMemberNames and BuildPseudoDisk then take as input; the benchmarks of
// those two stages prepare it before their timed loop.
constexpr int kMembers = 100000;
constexpr int kDirectories = 2000;

std::string gArchive;

// Appends the low 16 bits, low byte first, as ZIP fields are stored; higher bits of v are dropped.
// Put32 and Put64 build on it low half first, so 0x04034b50 comes out as the bytes 50 4b 03 04.
void Put16(std::string& out, uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8 & 0xFF);
}
void Put32(std::string& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
void Put64(std::string& out, uint64_t v) {
    Put32(out, static_cast<uint32_t>(v));
    Put32(out, static_cast<uint32_t>(v >> 32));
}

// Bit-by-bit reflected CRC-32, the checksum ZIP uses. 0 - (crc & 1) is all ones when the low bit
// is set and zero otherwise, so the polynomial is mixed in without a branch. GeneratedZip calls it
// once, on seven bytes, so a table would gain nothing.
uint32_t Crc32(const std::string& data) {
    uint32_t crc = 0xFFFFFFFF;
    for (unsigned char c : data) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

// A ZIP64 archive of stored members "dirNNNN/sub/fileNNNNNN.txt" spread over the directories.
std::string GeneratedZip() {
    const std::string data = "member\n";
    const uint32_t crc = Crc32(data);
    // DOS packed stamps: 8 << 11 | 30 << 5 is 08:30:00, and the date counts years from 1980, so 41
    // << 9 | 6 << 5 | 15 is 15 June 2021.
    const uint16_t time = 8 << 11 | 30 << 5, date = (2021 - 1980) << 9 | 6 << 5 | 15;
    std::string out, central;
    for (int i = 0; i < kMembers; ++i) {
        char name[64];
        // The remainder picks the directory and the quotient's parity the subdirectory: member
        // 2001 becomes dir0001/sub1/file002001.txt. Each directory gets 50 members, 25 in sub0 and
        // 25 in sub1.
        std::snprintf(name, sizeof name, "dir%04d/sub%d/file%06d.txt", i % kDirectories,
                      i / kDirectories % 2, i);
        // Must be taken before the local header is appended, because the central entry points back
        // at that header. A local record is 30 + 27 + 7 = 64 bytes, so the last offset stays below
        // 6,400,000 and fits 32 bits.
        const uint32_t offset = static_cast<uint32_t>(out.size());
        const std::string n(name);
        Put32(out, 0x04034b50);
        Put16(out, 20);
        Put16(out, 0);
        Put16(out, 0);
        Put16(out, time);
        Put16(out, date);
        Put32(out, crc);
        Put32(out, static_cast<uint32_t>(data.size()));
        Put32(out, static_cast<uint32_t>(data.size()));
        Put16(out, static_cast<uint32_t>(n.size()));
        Put16(out, 0);
        out += n + data;
        Put32(central, 0x02014b50);
        // The high byte 3 marks the entry as made on Unix, which is what gives the mode in the
        // external attributes below its meaning.
        Put16(central, 3 << 8 | 20);
        Put16(central, 20);
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, time);
        Put16(central, date);
        Put32(central, crc);
        Put32(central, static_cast<uint32_t>(data.size()));
        Put32(central, static_cast<uint32_t>(data.size()));
        Put16(central, static_cast<uint32_t>(n.size()));
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, 0);
        // Unix mode of a regular file, rw-r--r--, in the upper half of the external attributes.
        Put32(central, 0100644u << 16);
        Put32(central, offset);
        central += n;
    }
    const uint64_t centralAt = out.size();
    out += central;
    const uint64_t end64At = out.size();
    Put32(out, 0x06064b50);
    // Size of the rest of the ZIP64 end record, not counting the signature and this field: 2 + 2 +
    // 4 + 4 + 4 * 8 = 44. Adding a field below means changing it.
    Put64(out, 44);
    Put16(out, 45);
    Put16(out, 45);
    Put32(out, 0);
    Put32(out, 0);
    Put64(out, kMembers);
    Put64(out, kMembers);
    Put64(out, central.size());
    Put64(out, centralAt);
    Put32(out, 0x07064b50);
    Put32(out, 0);
    Put64(out, end64At);
    Put32(out, 1);
    Put32(out, 0x06054b50);
    Put16(out, 0);
    Put16(out, 0);
    // 100,000 members do not fit a 16-bit count. 0xFFFF in both count fields sends the reader to
    // the ZIP64 record; the directory's size and offset still fit and are given as they are.
    Put16(out, 0xFFFF);
    Put16(out, 0xFFFF);
    Put32(out, static_cast<uint32_t>(central.size()));
    Put32(out, static_cast<uint32_t>(centralAt));
    Put16(out, 0);
    return out;
}

// Building, counting and freeing the model all fall inside the timed loop, so the figure covers
// the model's whole life. The counters report the last iteration.
void OpenIntoPseudoDisk(benchmark::State& state) {
    size_t files = 0, dirs = 0;
    for (auto _ : state) {
        ZipReader reader;
        std::vector<ArchiveMember> members;
        if (!reader.Open(gArchive)) {
            state.SkipWithError("the archive does not open");
            return;
        }
        ReadAllMembers(reader, members);
        reader.Close();
        const std::vector<MemberRefusal> refused = CheckMemberNames(members);
        PseudoDiskFacts facts;
        DiskInfo* disk = BuildPseudoDisk(members, 0, facts);
        files = facts.fileCount;
        dirs = 0;
        // The walk starts at the root, so the root is counted as a directory too.
        for (const SubdirInfo* n = disk->root; n; n = NextInTreeOrder(n)) ++dirs;
        benchmark::DoNotOptimize(refused.data());
        FreePseudoDisk(disk);
    }
    state.counters["members"] = static_cast<double>(files);
    state.counters["directories"] = static_cast<double>(dirs);
}

// Takes argv by value to append the archive path at run time; gArchive is still empty when the
// benchmarks are registered.
void ListWith(benchmark::State& state, std::vector<std::string> argv) {
    argv.push_back(gArchive);
    for (auto _ : state) {
        const int rc = RunProgramWithFiles(argv, {}, ChildFiles());
        if (rc != 0) {
            state.SkipWithError("the lister failed");
            return;
        }
    }
}

void UnzipList(benchmark::State& state) {
    ListWith(state, {"unzip", "-l"});
}
void ZipinfoNames(benchmark::State& state) {
    ListWith(state, {"zipinfo", "-1"});
}

void NativeReaderAlone(benchmark::State& state) {
    for (auto _ : state) {
        ZipReader reader;
        std::vector<ArchiveMember> members;
        reader.Open(gArchive);
        ReadAllMembers(reader, members);
        reader.Close();
    }
}
// Reads the members once before the loop, so only the name checks are timed.
void RefusalChecksAlone(benchmark::State& state) {
    ZipReader reader;
    std::vector<ArchiveMember> members;
    reader.Open(gArchive);
    ReadAllMembers(reader, members);
    for (auto _ : state) benchmark::DoNotOptimize(CheckMemberNames(members).data());
}
void PseudoDriveAlone(benchmark::State& state) {
    ZipReader reader;
    std::vector<ArchiveMember> members;
    reader.Open(gArchive);
    ReadAllMembers(reader, members);
    for (auto _ : state) {
        PseudoDiskFacts facts;
        FreePseudoDisk(BuildPseudoDisk(members, 0, facts));
    }
}
BENCHMARK(NativeReaderAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(RefusalChecksAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(PseudoDriveAlone)->Unit(benchmark::kMillisecond);
// Wall time, because the work of a child process does not appear in this process's own CPU time;
// the native open is measured the same way to stay comparable with the listers.
BENCHMARK(OpenIntoPseudoDisk)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(UnzipList)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ZipinfoNames)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // Removes the flags it recognises from argv, so what is left in argv[1] can be taken as the
    // archive path.
    benchmark::Initialize(&argc, argv);
    // Stays empty when the caller names an archive, so the removal at the end touches only a
    // generated file.
    std::string made;
    if (argc > 1) {
        gArchive = argv[1];
    } else {
        const char* tmp = std::getenv("TMPDIR");
        made = std::string(tmp && *tmp ? tmp : "/tmp") + "/vpk-bench-archive-100k.zip";
        if (WriteFileReplacing(made, GeneratedZip()) != kNoError) {
            std::fprintf(stderr, "cannot write %s\n", made.c_str());
            return 1;
        }
        gArchive = made;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!made.empty()) std::remove(made.c_str());
    return 0;
}
