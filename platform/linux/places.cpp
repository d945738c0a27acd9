// The program's own places: its executable, the configuration directory, the program-file
// search.

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/linux/fs_internal.h"

namespace {

bool IsRegularFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string WithSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

// The file `name` in `dir`, exactly or without regard to case.
std::string FileInDir(const std::string& dir, std::string_view name, bool caseBlind) {
    std::string exact = WithSlash(dir) + std::string(name);
    if (IsRegularFile(exact)) return exact;
    if (!caseBlind) return {};
    DIR* d = opendir(dir.c_str());
    if (!d) return {};
    std::string found;
    while (dirent* e = readdir(d)) {
        if (NamesEqualNoCase(e->d_name, name) && IsRegularFile(WithSlash(dir) + e->d_name)) {
            found = WithSlash(dir) + e->d_name;
            break;
        }
    }
    closedir(d);
    return found;
}

}  // namespace

const std::string& ExecutableDir() {
    static const std::string dir = [] {
        char buffer[PATH_MAX];
        ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
        if (n <= 0) return std::string("./");
        std::string path(buffer, static_cast<size_t>(n));
        return path.substr(0, path.rfind('/') + 1);
    }();
    return dir;
}

std::string ConfigDir() {
    std::string dir;
    if (const char* home = std::getenv("VPK_HOME"); home && *home) {
        dir = home;
    } else if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
        dir = std::string(xdg) + "/vorlapeak";
    } else if (const char* user = std::getenv("HOME"); user && *user) {
        dir = std::string(user) + "/.config/vorlapeak";
    } else {
        dir = "/tmp/vorlapeak-" + std::to_string(getuid());
    }
    dir = WithSlash(dir);
    // Created on first use, every level, private to the user.
    for (size_t i = 1; i < dir.size(); ++i) {
        if (dir[i] == '/') mkdir(dir.substr(0, i).c_str(), 0700);
    }
    return dir;
}

std::string FindProgramFile(std::string_view name) {
    if (name.empty() || name.find('/') != std::string_view::npos) return {};
    // The system's names of its own programs ("VPK_CFG.EXE") mean the executables here.
    std::string_view bare = name;
    if (bare.size() > 4 && NamesEqualNoCase(bare.substr(bare.size() - 4), ".EXE"))
        bare = bare.substr(0, bare.size() - 4);
    std::vector<std::pair<std::string, bool>> dirs = {
        {ConfigDir(), true},
        {ExecutableDir(), true},
        {ExecutableDir() + "share/vorlapeak/", true},
        {ExecutableDir() + "../share/vorlapeak/", true},
    };
    for (const char* variable : {"PATH", "DPATH", "XPATH"}) {
        const char* value = std::getenv(variable);
        if (!value) continue;
        std::string_view rest(value);
        while (!rest.empty()) {
            size_t colon = rest.find(':');
            std::string_view item = rest.substr(0, colon);
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
            // Relative entries would search the current directory: never.
            if (!item.empty() && item[0] == '/') dirs.emplace_back(std::string(item), false);
        }
    }
    for (const auto& [dir, caseBlind] : dirs) {
        std::string found = FileInDir(dir, name, caseBlind);
        if (found.empty() && bare.size() != name.size()) {
            std::string lower(bare);
            for (char& c : lower)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            found = FileInDir(dir, lower, caseBlind);
        }
        if (!found.empty()) return found;
    }
    return {};
}
