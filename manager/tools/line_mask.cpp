/*
 * Turns a mask such as "edit %1" into a command line for one file or directory. The index form of
 * ExpandLineMask picks the record, LineMaskValuesFor computes its values, and the other
 * ExpandLineMask puts them into the text. Quoting takes place before the expansion, which copies
 * the values as they are, so a caller that fills LineMaskValues itself has to quote them first.
 */
#include "manager/tools/line_mask.h"

#include "core/tree.h"
#include "manager/tools/run_command.h"

namespace {

constexpr std::string_view kRootDirName = "ROOTDIR";

std::string QuotedOrEmpty(std::string_view text) {
    // Quoting an empty text would put an empty argument into the command line, so it is passed
    // through as nothing.
    return text.empty() ? std::string() : QuoteForShell(text);
}

}  // namespace

std::string EntryFullPath(const FileEntry& entry) {
    std::string path = entry.Owner()->FullPath();
    if (!entry.Owner()->IsRoot()) path += '\\';
    path += entry.Name();
    return path;
}

LineMaskValues LineMaskValuesFor(const SubdirInfo& dir, const FileEntry* file) {
    LineMaskValues v;
    const std::string quotedDir = QuotedHostPath(dir.FullPath());
    v.fullPath = file ? QuotedHostPath(EntryFullPath(*file)) : quotedDir;
    v.drive = dir.FullPath().substr(0, 1);
    v.dirPath = quotedDir;
    v.dirName = dir.IsRoot() ? std::string(kRootDirName) : QuotedOrEmpty(dir.name());
    if (file) {
        const RecordNameParts parts = EntryNameParts(*file);
        v.base = QuotedOrEmpty(parts.base);
        v.extension = QuotedOrEmpty(parts.ext);
        v.filePath = v.fullPath;
        v.fileName = QuotedOrEmpty(file->Name());
    }
    return v;
}

// One pass from left to right. Inserted values are not scanned again, so a file name containing
// "%1" or "!!" comes through unchanged.
std::string ExpandLineMask(const LineMaskValues& v, std::string_view mask) {
    std::string out;
    for (size_t i = 0; i < mask.size(); ++i) {
        const char c = mask[i];
        // The zero stands for the end of the mask: a last "!" is then copied as plain text, and a
        // last "%" falls to the default case and is dropped.
        const char next = i + 1 < mask.size() ? mask[i + 1] : '\0';
        if (c == '!' && next == '!') {
            out += '\n';
            ++i;
            // One blank is skipped, so "a!!  b" keeps the second. With "!!!" the first two make
            // the line break and the third is copied.
            if (i + 1 < mask.size() && mask[i + 1] == ' ') ++i;
            continue;
        }
        if (c != '%') {
            out += c;
            continue;
        }
        ++i;  // the placeholder's second character is used up whatever it is
        switch (next) {
            case '1':
                out += v.fullPath;
                break;
            case '2':
                out += v.drive;
                break;
            case '3':
                out += v.dirPath;
                break;
            case '4':
                out += v.base;
                break;
            case '5':
                out += v.extension;
                break;
            case '6':
                out += v.dirName;
                break;
            case '7':
                out += v.filePath;
                break;
            case '8':
                out += v.fileName;
                break;
            case '%':
                // The pair is used up together, so "%%1" gives the text "%1" and not the full
                // path.
                out += '%';
                break;
            case '!':
                out += '!';
                break;
            case '+':
                out += "%+";
                break;
            default:
                break;
        }
    }
    return out;
}

std::string ExpandLineMask(int index, std::string_view mask) {
    const FileList& list = CurrentFileList();
    if (index >= 0 && static_cast<size_t>(index) < list.entries.size()) {
        const FileEntry* e = list.entries[static_cast<size_t>(index)];
        if (e && e->Owner() && !e->IsDeleted())
            return ExpandLineMask(LineMaskValuesFor(*e->Owner(), e), mask);
    }
    // Reached for -1 and also for an index outside the list or an entry that is deleted or has no
    // owner.
    if (gTree.psiCurrent)
        return ExpandLineMask(LineMaskValuesFor(*gTree.psiCurrent, nullptr), mask);
    return ExpandLineMask(LineMaskValues{}, mask);
}
