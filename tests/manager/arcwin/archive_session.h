#pragma once
// The whole file manager on temporary drives with archives made in the test: by the real
// Debian archivers (ZIP, 7z, ARJ) or from the format description (LZH, RAR, which Debian
// cannot write). Header only.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "manager/archive/archive_fixtures.h"
#include "support/vpk_session.h"

namespace archive_session {

using archive_fixtures::FixtureMember;
using archive_fixtures::Quote;
using archive_fixtures::RunIn;

// The keys of a typed text.
inline std::vector<int> Typed(const std::string& text, std::vector<int> after = {}) {
    std::vector<int> keys(text.begin(), text.end());
    keys.insert(keys.end(), after.begin(), after.end());
    return keys;
}
// A destination typed over the one offered, then Enter.
inline std::vector<int> Destination(const std::string& path, std::vector<int> after = {}) {
    std::vector<int> keys = {kKeyCtrlBackspace};
    for (char c : path) keys.push_back(static_cast<unsigned char>(c));
    keys.push_back(kKeyEnter);
    keys.insert(keys.end(), after.begin(), after.end());
    return keys;
}

struct ArchiveKind {
    const char* name;
    const char* file;  // in C:\ARC
    bool canDelete;
    bool patternNames;  // the archiver takes member names exactly, "[" and all
};

class ArchiveSessionTest : public VpkSessionTest {
  protected:
    // Writes the members as files below C:\SRC (directories first) and makes the archive.
    void MakeArchive(const ArchiveKind& kind, const std::vector<FixtureMember>& members) {
        drives.MakeDir('C', "ARC");
        const std::string src = drives.Host('C', "SRC");
        const std::string target = drives.Host('C', std::string("ARC/") + kind.file);
        std::string names;
        for (const FixtureMember& m : members) {
            drives.MakeFile('C', "SRC/" + m.name, m.data);
            names += m.name + "\n";
        }
        archive_fixtures::WriteHostFile(drives.Host('C', "names.lst"), names);
        const std::string list = Quote(drives.Host('C', "names.lst"));
        const std::string file(kind.file);
        int rc = 0;
        if (file == "T.ZIP") {
            rc = RunIn(src, "zip -q " + Quote(target) + " -@ < " + list);
        } else if (file == "T.7Z") {
            rc = RunIn(src, "7z a -bd -y " + Quote(target) + " @" + list + " > /dev/null");
        } else if (file == "T.ARJ") {
            rc = RunIn(src, "arj a -y " + Quote(target) + " !" + list + " > /dev/null");
        } else {
            std::vector<FixtureMember> dos = members;
            for (FixtureMember& m : dos)
                for (char& c : m.name)
                    if (c == '/') c = '\\';
            archive_fixtures::WriteHostFile(target, file == "T.LZH"
                                                        ? archive_fixtures::MakeLzh(dos)
                                                        : archive_fixtures::MakeRar4(dos));
        }
        ASSERT_EQ(rc, 0) << "making " << file;
    }

    // The names lsar lists in an archive, one a line.
    std::string ListedNames(const std::string& hostArchive) {
        const std::string out = drives.Host('C', "listed.txt");
        RunIn(drives.Root(), "lsar " + Quote(hostArchive) + " > " + Quote(out));
        return archive_fixtures::ReadHostFile(out);
    }

    // Work directories the commands left in the temporary area (C:\ here).
    std::vector<std::string> LeftoverWorkDirs() {
        std::vector<std::string> left;
        const std::string out = drives.Host('D', "leftovers.txt");
        RunIn(drives.Host('C'), "ls -a > " + Quote(out));
        std::string text = archive_fixtures::ReadHostFile(out);
        size_t start = 0;
        while (start < text.size()) {
            const size_t end = text.find('\n', start);
            const std::string line = text.substr(start, end - start);
            if (line.rfind("vpk-", 0) == 0) left.push_back(line);
            if (end == std::string::npos) break;
            start = end + 1;
        }
        RunIn(drives.Root(), "rm -f " + Quote(out));
        return left;
    }

    static std::string Row(VirtualTerminal& t, int row) {
        std::string text = t.RowText(row);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    }
    static bool ScreenHas(VirtualTerminal& t, const std::string& text) {
        for (int row = 0; row < 25; ++row)
            if (t.RowText(row).find(text) != std::string::npos) return true;
        return false;
    }
};

}  // namespace archive_session
