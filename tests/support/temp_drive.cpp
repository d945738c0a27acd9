/*
 * Creates a fresh host directory with one subdirectory per letter, installs these as the drive
 * table, and at destruction deletes the tree and installs an empty table. The file helpers all
 * build their paths through Host, so a letter and a relative part lead to the same place in each
 * of them.
 */
#include "support/temp_drive.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "platform/fs.h"

namespace fs = std::filesystem;

TempDrives::TempDrives(std::string_view letters) {
    std::string base = (fs::temp_directory_path() / "vpk-test-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in place, so it needs a writable, null-terminated buffer.
    std::vector<char> buf(base.begin(), base.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
    root_ = buf.data();
    std::vector<DriveMapping> table;
    for (char letter : letters) {
        std::string dir = root_ + "/" + letter;
        fs::create_directories(dir);
        table.push_back({letter, dir});
    }
    SetDriveTable(std::move(table));
}

TempDrives::~TempDrives() {
    std::error_code ec;
    // Files made read-only by a test must not stop the clean-up.
    for (auto it = fs::recursive_directory_iterator(root_, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // The bits are added before the increment that enters a directory, so one made unreadable
        // can still be walked.
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(root_, ec);
    SetDriveTable({});
}

std::string TempDrives::Host(char letter, std::string_view relative) const {
    // With 'C' and "a/b" this gives root_/C/a/b; an empty relative part gives root_/C without a
    // trailing slash.
    std::string path = root_ + "/" + letter;
    if (!relative.empty()) {
        path += "/";
        path += relative;
    }
    return path;
}

void TempDrives::MakeFile(char letter, std::string_view relative, std::string_view content) const {
    fs::path path = Host(letter, relative);
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << content;
}

void TempDrives::MakeDir(char letter, std::string_view relative) const {
    fs::create_directories(Host(letter, relative));
}

bool TempDrives::Exists(char letter, std::string_view relative) const {
    std::error_code ec;
    // symlink_status looks at the link itself, so a dangling symbolic link counts as existing.
    return fs::exists(fs::symlink_status(Host(letter, relative), ec));
}

std::string TempDrives::ReadFile(char letter, std::string_view relative) const {
    std::ifstream in(Host(letter, relative), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}
