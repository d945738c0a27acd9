// The program's own places: its executable, the configuration directory, the program-file
// search.

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>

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
    if (dir.empty()) return {};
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

namespace {

struct ConfigDirState {
    std::string sharedBase = "/tmp";  // where the fallback directory is made
    bool resolved = false;
    std::string inputs;   // the variables it was resolved from
    std::string dir;      // "" when there is none
    bool shared = false;  // the fallback below /tmp
    std::string problem;
};

ConfigDirState gConfigDir;

std::optional<std::string> Variable(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    return std::string(value);
}

std::string Absolute(const std::string& path) {
    if (path[0] == '/') return path;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return "/" + path;
    return std::string(cwd) + "/" + path;
}

// The shared fallback below /tmp: anyone could have made it first, so it is used only when
// it is this user's own directory and no one else may enter it.
bool IsPrivateDirectory(const std::string& dir) {
    struct stat st;
    return lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
           (st.st_mode & 077) == 0;
}

// Created on first use, every level, private to the user.
void MakeLevels(const std::string& dir) {
    for (size_t i = 1; i < dir.size(); ++i) {
        if (dir[i] == '/') mkdir(dir.substr(0, i).c_str(), 0700);
    }
}

void RefuseUnlessPrivate() {
    const std::string dir = gConfigDir.dir.substr(0, gConfigDir.dir.size() - 1);
    if (IsPrivateDirectory(dir)) return;
    gConfigDir.problem = dir + " is not a private directory of this user: settings are not saved";
    gConfigDir.dir.clear();
}

void ResolveConfigDir(const std::string& inputs) {
    std::string sharedBase = std::move(gConfigDir.sharedBase);
    gConfigDir = ConfigDirState();
    gConfigDir.sharedBase = sharedBase;
    gConfigDir.resolved = true;
    gConfigDir.inputs = inputs;
    std::string dir;
    bool shared = false;
    if (auto home = Variable("VPK_HOME")) {
        dir = Absolute(*home);
    } else if (auto xdg = Variable("XDG_CONFIG_HOME"); xdg && (*xdg)[0] == '/') {
        dir = *xdg + "/vorlapeak";
    } else if (auto user = Variable("HOME")) {
        dir = Absolute(*user) + "/.config/vorlapeak";
    } else {
        dir = WithSlash(gConfigDir.sharedBase) + "vorlapeak-" + std::to_string(geteuid());
        shared = true;
    }
    dir = WithSlash(dir);
    MakeLevels(dir);
    gConfigDir.dir = dir;
    gConfigDir.shared = shared;
    if (shared) RefuseUnlessPrivate();
}

const ConfigDirState& CurrentConfigDir() {
    std::string inputs;
    for (const char* name : {"VPK_HOME", "XDG_CONFIG_HOME", "HOME"}) {
        inputs += Variable(name).value_or("");
        inputs += '\0';
    }
    // Resolved once: a relative VPK_HOME keeps meaning the directory it named at start.
    if (!gConfigDir.resolved || gConfigDir.inputs != inputs) {
        ResolveConfigDir(inputs);
    } else if (!gConfigDir.dir.empty() && access(gConfigDir.dir.c_str(), F_OK) != 0) {
        // Removed meanwhile: made again where it was, and checked again.
        MakeLevels(gConfigDir.dir);
        if (gConfigDir.shared) RefuseUnlessPrivate();
    }
    return gConfigDir;
}

}  // namespace

std::string ConfigDir() {
    return CurrentConfigDir().dir;
}

std::string ConfigFilePath(std::string_view name) {
    const std::string& dir = CurrentConfigDir().dir;
    return dir.empty() ? std::string() : dir + std::string(name);
}

std::string ConfigDirProblem() {
    return CurrentConfigDir().problem;
}

void ResetConfigDir(std::string sharedBase) {
    gConfigDir = ConfigDirState();
    gConfigDir.sharedBase = std::move(sharedBase);
}

std::string FindProgramFile(std::string_view name) {
    if (name.empty() || name.find('/') != std::string_view::npos) return {};
    // The system's names of its own programs ("VPK_CFG.EXE") mean the executables here.
    std::string_view bare = name;
    if (bare.size() > 4 && NamesEqualNoCase(bare.substr(bare.size() - 4), ".EXE"))
        bare = bare.substr(0, bare.size() - 4);
    std::vector<std::pair<std::string, bool>> dirs = {
        {ConfigDir(), true},  // "" when there is none: nothing is found there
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
