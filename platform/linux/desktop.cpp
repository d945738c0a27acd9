// The desktop directory and the links made on it.

#include "platform/desktop.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include "platform/fs.h"
#include "platform/linux/fs_internal.h"
#include "platform/linux/host_calls.h"
#include "platform/process.h"

namespace {

// Bounds the search for a free name: after "name (9999)" CreateDesktopLink gives up with
// kErrFileExists.
constexpr int kMaxLinkNumber = 9999;

// The value of XDG_DESKTOP_DIR in a user-dirs.dirs file: "$HOME/..." or an absolute path in
// double quotes, with backslash escapes; "" when there is none.
std::string DesktopFromUserDirs(const std::string& file, const std::string& home) {
    std::ifstream in(file);
    std::string line;
    const std::string key = "XDG_DESKTOP_DIR=";
    std::string found;
    while (std::getline(in, line)) {
        const size_t start = line.find_first_not_of(" \t");
        // The key must be the first thing after blanks, so a line commented out with "#" does not
        // count.
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
        size_t i = start + key.size();
        if (i >= line.size() || line[i] != '"') continue;
        std::string value;
        for (++i; i < line.size() && line[i] != '"'; ++i) {
            // The character after a backslash is taken as it is, so an escaped quote does not end
            // the value.
            if (line[i] == '\\' && i + 1 < line.size()) ++i;
            value += line[i];
        }
        // The name must end at "/" or at the end of the value. "$HOMEWORK/x" fails here and is
        // then skipped for not starting with "/". With home "/h", "$HOME/Desk/" becomes "/h/Desk".
        if (value.compare(0, 5, "$HOME") == 0 && (value.size() == 5 || value[5] == '/')) {
            if (home.empty()) continue;
            value = home + value.substr(5);
        } else if (value.empty() || value[0] != '/') {
            continue;
        }
        while (value.size() > 1 && value.back() == '/') value.pop_back();
        found = value;  // the last assignment holds, as in the shell
    }
    return found;
}

std::string BaseName(const std::string& host) {
    const size_t slash = host.rfind('/');
    return slash == std::string::npos ? host : host.substr(slash + 1);
}

}  // namespace

// A relative XDG_CONFIG_HOME is ignored in favour of ~/.config. The result is empty when nothing
// usable is configured and HOME is empty, and it may name a directory that does not exist, which
// DesktopExists checks.
std::string DesktopDir() {
    const std::string home = EnvironmentValue("HOME").value_or("");
    std::string configHome = EnvironmentValue("XDG_CONFIG_HOME").value_or("");
    if (configHome.empty() || configHome[0] != '/') {
        if (home.empty()) return std::string();
        configHome = home + "/.config";
    }
    std::string desktop = DesktopFromUserDirs(configHome + "/user-dirs.dirs", home);
    if (desktop.empty() && !home.empty()) desktop = home + "/Desktop";
    return desktop;
}

bool DesktopExists() {
    const std::string desktop = DesktopDir();
    struct stat st;
    // stat follows links, so a desktop that is a link to a directory counts.
    return !desktop.empty() && stat(desktop.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// linkName stays empty unless a link was made; on success it holds the name alone, without the
// directory.
ErrorCode CreateDesktopLink(std::string_view path, std::string& linkName) {
    linkName.clear();
    std::string host;
    if (ErrorCode rc = HostPathFromDrivePath(path, host)) return rc;
    struct stat st;
    // lstat accepts a link whose target is gone, as the entry itself exists.
    if (lstat(host.c_str(), &st) != 0) return kErrFileNotFound;
    if (!DesktopExists()) return kErrPathNotFound;
    const std::string desktop = DesktopDir();
    const std::string name = BaseName(host);
    for (int number = 1; number <= kMaxLinkNumber; ++number) {
        std::string candidate = name;
        // The number goes after the extension: when "notes.txt" is taken, the next try is
        // "notes.txt (2)".
        if (number > 1) candidate += " (" + std::to_string(number) + ")";
        const std::string link = desktop + "/" + candidate;
        // symlink never replaces: a name already taken fails with EEXIST.
        if (sys::Symlink(host.c_str(), link.c_str()) == 0) {
            linkName = candidate;
            return kNoError;
        }
        // Only a taken name is worth another number; any other error would come back for each
        // candidate.
        if (errno != EEXIST) return HostError(errno, link, ErrnoContext::kCreate);
    }
    return kErrFileExists;
}
