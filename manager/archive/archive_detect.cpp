// Detecting an archive's type from the definitions, in file order.

#include "manager/archive/archive_detect.h"

#include <cstring>
#include <vector>

#include "manager/archive/archive_reader.h"
#include "platform/fs.h"

namespace {

// Picks the archiver definition for a file by walking the definition list in order and taking the
// first one whose signature, or file name in the ZIP case, fits and whose list and extract
// programs pass the check. When the walk yields nothing, the start of the file is searched for
// self-extractor marks, and that path returns a definition without checking its programs. The
// message stays empty except when a definition fitted but none was chosen.
constexpr char kNoSupportMessage[] =
    "Archiver error: [5] - Cannot find any supporting archiver for this file";
constexpr char kArjSelfExtractorMark[] = "aRJsfX";
constexpr size_t kArjMarkScan = 1000;
constexpr size_t kRarMarkAt = 28;

bool EndsWithNoCase(std::string_view text, std::string_view end) {
    return text.size() >= end.size() &&
           NamesEqualNoCase(text.substr(text.size() - end.size()), end);
}

bool BeginsWithNoCase(std::string_view text, std::string_view start) {
    return text.size() >= start.size() && NamesEqualNoCase(text.substr(0, start.size()), start);
}

bool SignatureMatches(FileArchiveSource& file, const ArchiverDef& def) {
    const std::string& sig = def.signature;
    uint64_t size = file.Size();
    uint64_t at;
    if (def.signatureOffset >= 0) {
        at = static_cast<uint64_t>(def.signatureOffset);
    } else {
        // Negative offsets count back from the end of the file: -22 in a 100-byte file gives 78.
        // The value is widened to 64 bits before the negation, as the smallest 32-bit number has
        // no positive counterpart.
        uint64_t back = static_cast<uint64_t>(-static_cast<int64_t>(def.signatureOffset));
        if (back > size) return false;
        at = size - back;
    }
    std::vector<char> bytes(sig.size());
    size_t done = 0;
    if (file.ReadAt(at, bytes.data(), bytes.size(), done) != kNoError || done < sig.size()) {
        return false;
    }
    return std::memcmp(bytes.data(), sig.data(), sig.size()) == 0;
}

// Self-extracting archives: a ZIP local header, the ARJ self-extractor mark, the RAR one.
ArchiverDef* DetectSelfExtractor(FileArchiveSource& file, std::string_view path,
                                 ArchiverDef* head) {
    std::vector<unsigned char> buffer(kSelfExtractorScan, 0);
    size_t done = 0;
    if (file.ReadAt(0, buffer.data(), buffer.size(), done) != kNoError) return nullptr;
    // Either the name or the two leading bytes suffice, so a renamed executable is still scanned.
    if (!EndsWithNoCase(path, ".EXE") && !(done >= 2 && buffer[0] == 'M' && buffer[1] == 'Z')) {
        return nullptr;
    }
    // The signature searched for is that of the first definition in the list, so the order of the
    // definitions decides what this scan finds and returns.
    const std::string& s = head->signature;
    if (!s.empty()) {
        // The compression method bytes 8 and 9 past the signature must lie inside the read.
        for (size_t i = 0; i + std::max<size_t>(s.size(), 10) <= done; ++i) {
            if (std::memcmp(&buffer[i], s.data(), s.size()) == 0 && buffer[i + 8] < 15 &&
                buffer[i + 9] == 0) {
                return head;
            }
        }
    }
    size_t markLength = sizeof kArjSelfExtractorMark - 1;
    size_t lastStart = kArjMarkScan + s.size();
    for (size_t i = 0; i <= lastStart && i + markLength <= done; ++i) {
        if (std::memcmp(&buffer[i], kArjSelfExtractorMark, markLength) == 0) {
            for (ArchiverDef* d = head; d; d = d->next) {
                if (BeginsWithNoCase(d->name, "ARJ")) return d;
            }
            return nullptr;
        }
    }
    if (done >= kRarMarkAt + 4 && std::memcmp(&buffer[kRarMarkAt], "RSFX", 4) == 0) {
        for (ArchiverDef* d = head; d; d = d->next) {
            if (d->name.compare(0, 3, "RAR") == 0) return d;
        }
    }
    return nullptr;
}

}  // namespace

ArchiverDef* DetectArchiver(std::string_view path, ArchiverDef* head, std::string& message) {
    message.clear();
    FileArchiveSource file;
    if (file.Open(path) != kNoError) return nullptr;
    bool matched = false;
    ArchiverDef* result = nullptr;
    for (ArchiverDef* d = head; d && !result; d = d->next) {
        if (!SignatureMatches(file, *d)) {
            bool zipByName = d->type && *d->type == "ZIP" && EndsWithNoCase(path, ".ZIP");
            if (!zipByName) continue;
        }
        // For ARC a matching signature is not enough; the file name must end in the type as well.
        if (ArchiverTypeIs(*d, "ARC") && !EndsWithNoCase(path, *d->type)) continue;
        matched = true;
        std::string check;
        // Only the text in check counts for the list program, as the comma drops the returned
        // type; for the extract program the type matters too. A failure moves on to later
        // definitions with matched still true.
        if (CheckArchiverProgram(std::string_view(d->listCommand), check), !check.empty()) continue;
        uint32_t type = CheckArchiverProgram(d->extractCommand, check);
        if (!check.empty() || type == kAppTypeDos) continue;
        result = d;
    }
    if (!result && head) {
        result = DetectSelfExtractor(file, path, head);
        if (result) matched = true;
    }
    if (!result && matched) message = kNoSupportMessage;
    return result;
}
