// The drive table, the current drive and directories, and translation between drive-form and
// host paths.

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/linux/fs_internal.h"

// The state shared by the functions below: the drives, the default drive and one current directory
// per drive. SetDriveTable replaces it whole, and nothing here locks it. currentDir is indexed by
// letter minus 'A' and holds paths without drive or leading backslash, so C:\Work\a is kept as
// "Work\a" at index 2 and a root as "".
FsState gFs;

namespace {

// Only a to z change, whatever the locale. The bytes of other UTF-8 letters pass through, so names
// with such letters match only when those bytes are equal.
char UpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

// Lexical clean-up of an absolute host path: no "//", ".", ".." or trailing "/".
std::string NormalizeHost(std::string_view path) {
    std::vector<std::string_view> parts;
    size_t i = 0;
    while (i < path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string_view::npos) j = path.size();
        std::string_view part = path.substr(i, j - i);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = j + 1;
    }
    std::string out;
    for (auto part : parts) {
        out += '/';
        out += part;
    }
    return out.empty() ? "/" : out;
}

// Mounts of these types get no drive letter by default. The type must match in full, so a "fuse."
// type that is not listed still counts as real.
bool IsPseudoFileSystem(const std::string& type) {
    static const std::set<std::string> kPseudo = {
        "proc",        "sysfs",     "tmpfs",       "devtmpfs",   "devpts",
        "cgroup",      "cgroup2",   "mqueue",      "securityfs", "debugfs",
        "tracefs",     "pstore",    "bpf",         "autofs",     "hugetlbfs",
        "fusectl",     "configfs",  "binfmt_misc", "rpc_pipefs", "nsfs",
        "efivarfs",    "squashfs",  "ramfs",       "overlay",    "fuse.gvfsd-fuse",
        "fuse.portal", "selinuxfs", "nfsd"};
    return kPseudo.count(type) != 0;
}

// Mount points of real file systems in the mount table's text, in mount order ("\040"
// escapes undone).
std::vector<std::string> RealMountPoints(std::string_view mountInfo) {
    std::vector<std::string> out;
    std::istringstream in{std::string(mountInfo)};
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string id, parent, devno, root, mountPoint, field;
        fields >> id >> parent >> devno >> root >> mountPoint;
        // A line holds a varying number of optional fields closed by "-", and the type is the
        // first field after it.
        while (fields >> field && field != "-") {
        }
        std::string type;
        fields >> type;
        if (IsPseudoFileSystem(type)) continue;
        std::string decoded;
        for (size_t i = 0; i < mountPoint.size(); ++i) {
            // An escape is a backslash and three octal digits: "/mnt/My\040Disk" becomes "/mnt/My
            // Disk". The bound makes sure that all three digits are there.
            if (mountPoint[i] == '\\' && i + 3 < mountPoint.size()) {
                decoded +=
                    static_cast<char>(std::strtol(mountPoint.substr(i + 1, 3).c_str(), nullptr, 8));
                i += 3;
            } else {
                decoded += mountPoint[i];
            }
        }
        // Several mounts can be stacked on one directory; it is listed once, at its first place.
        if (std::find(out.begin(), out.end(), decoded) == out.end()) out.push_back(decoded);
    }
    return out;
}

// Reads items of the form letter=/path separated by ";". Malformed items are skipped without an
// error, and the first use of a letter wins: "c=/;D=/data/;C=/x" gives C as "/" and D as "/data".
// The result may be empty.
std::vector<DriveMapping> ParseDriveVariable(const char* text) {
    std::vector<DriveMapping> out;
    std::string_view rest(text);
    while (!rest.empty()) {
        size_t end = rest.find(';');
        std::string_view item = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (item.size() < 3 || item[1] != '=' || item[2] != '/') continue;
        char letter = UpperAscii(item[0]);
        if (letter < 'A' || letter > 'Z') continue;
        bool taken = std::any_of(out.begin(), out.end(),
                                 [&](const DriveMapping& d) { return d.letter == letter; });
        if (!taken) out.push_back({letter, NormalizeHost(item.substr(2))});
    }
    return out;
}

// When the file cannot be opened the text stays empty, and DefaultDriveTable still supplies C and,
// where there is a home, H.
std::string ReadMountTable() {
    std::ifstream in("/proc/self/mountinfo");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

// C is the host root and H the home directory, unless that is the root too. Other mount points
// take letters from D in mount order. With home /home/u and mounts /, /boot and /data, the result
// is C, H, D for /boot and E for /data; "/" gets no second letter.
std::vector<DriveMapping> DefaultDriveTable(std::string_view mountInfo, std::string_view home) {
    std::vector<DriveMapping> out{{'C', "/"}};
    std::string homeDir = !home.empty() && home[0] == '/' ? NormalizeHost(home) : "/";
    if (homeDir != "/") out.push_back({'H', homeDir});
    char next = 'D';
    for (const std::string& mountPoint : RealMountPoints(mountInfo)) {
        std::string root = NormalizeHost(mountPoint);
        bool taken = std::any_of(out.begin(), out.end(),
                                 [&](const DriveMapping& d) { return d.hostRoot == root; });
        if (taken) continue;
        while (next == 'C' || next == 'H') ++next;
        // Mount points left over after Z get no letter but can still be reached through C.
        if (next > 'Z') break;
        out.push_back({next++, root});
    }
    return out;
}

namespace {

// Splits a drive-form path into its drive letter (0 when none is given), whether it starts at
// the root, and its components.
struct DriveForm {
    char letter = 0;
    bool absolute = false;
    std::vector<std::string_view> parts;
};

// The parts are views into the caller's text, which must outlive them. "C:a\b" gives letter C, not
// absolute, with parts "a" and "b"; both slashes separate and empty parts vanish. The letter is
// not checked here, so "1:" yields '1' and FullDrivePath rejects it.
bool SplitDriveForm(std::string_view path, DriveForm& out) {
    if (path.size() >= 2 && path[1] == ':') {
        out.letter = UpperAscii(path[0]);
        path.remove_prefix(2);
    }
    out.absolute = !path.empty() && (path[0] == '\\' || path[0] == '/');
    size_t i = 0;
    while (i <= path.size()) {
        size_t j = path.find_first_of("\\/", i);
        if (j == std::string_view::npos) j = path.size();
        std::string_view part = path.substr(i, j - i);
        if (!part.empty()) out.parts.push_back(part);
        i = j + 1;
    }
    return true;
}

// lstat makes a link with a missing target count as an entry.
bool IsHostEntry(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// The entry of `dir` equal to `name` (as the system shows names) without regard to case, or
// "" when none.
std::string FindNoCase(const std::string& dir, std::string_view name) {
    DIR* d = opendir(dir.c_str());
    if (!d) return {};
    std::string found;
    while (dirent* e = readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        const bool shown = std::strchr(e->d_name, '\\') != nullptr;
        if (NamesEqualNoCase(shown ? ShownName(e->d_name) : std::string(e->d_name), name)) {
            found = e->d_name;
            break;
        }
    }
    closedir(d);
    return found;
}

std::string JoinHost(const std::string& dir, std::string_view name) {
    std::string out = dir;
    if (out.empty() || out.back() != '/') out += '/';
    out += name;
    return out;
}

}  // namespace

// ---- Drive table ------------------------------------------------------------------------

void SetDriveTable(std::vector<DriveMapping> drives) {
    std::sort(drives.begin(), drives.end(),
              [](const DriveMapping& a, const DriveMapping& b) { return a.letter < b.letter; });
    // The drives must be in place before DrivePathFromHostPath runs below, as it searches
    // gFs.drives.
    gFs = FsState();
    gFs.drives = std::move(drives);
    // The start drive is the one whose root is the longest prefix of the working directory.
    char cwdBuffer[PATH_MAX];
    std::string cwd = getcwd(cwdBuffer, sizeof cwdBuffer) ? NormalizeHost(cwdBuffer) : "/";
    std::string drivePath;
    if (DrivePathFromHostPath(cwd, drivePath)) {
        gFs.defaultDrive = drivePath[0];
        // "D:\" is three characters long, so anything longer has a directory after it. With D as
        // /data and the process in /data/x, the default drive becomes D and its current directory
        // "x".
        gFs.currentDir[drivePath[0] - 'A'] = drivePath.size() > 3 ? drivePath.substr(3) : "";
    } else if (!gFs.drives.empty()) {
        // The working directory lies under no drive, so the lowest letter is used, starting at its
        // root. This depends on the sort above.
        gFs.defaultDrive = gFs.drives.front().letter;
    }
}

// A non-empty VPK_DRIVES replaces the default table entirely; nothing is merged.
void InitDriveTable() {
    const char* variable = std::getenv("VPK_DRIVES");
    if (variable && *variable) {
        SetDriveTable(ParseDriveVariable(variable));
        return;
    }
    const char* home = std::getenv("HOME");
    SetDriveTable(DefaultDriveTable(ReadMountTable(), home ? home : ""));
}

const std::vector<DriveMapping>& DriveTable() {
    return gFs.drives;
}

// The pointer leads into gFs.drives and holds until the next SetDriveTable. It is null for a
// letter without a drive.
const DriveMapping* FindDriveMapping(char letter) {
    letter = UpperAscii(letter);
    for (const DriveMapping& d : gFs.drives)
        if (d.letter == letter) return &d;
    return nullptr;
}

// Bit 0 stands for A, so a table with C and H gives 4 + 128 = 132.
uint32_t QueryDriveMap() {
    uint32_t map = 0;
    for (const DriveMapping& d : gFs.drives) map |= 1u << (d.letter - 'A');
    return map;
}

char QueryCurrentDisk() {
    return gFs.defaultDrive;
}

// Each drive keeps its own current directory across the switch.
ErrorCode SetDefaultDisk(char letter) {
    if (!FindDriveMapping(letter)) return kErrInvalidDrive;
    gFs.defaultDrive = UpperAscii(letter);
    return kNoError;
}

// Changes the directory of the drive named in the path and leaves the default drive as it is. The
// directory must exist now, and a missing one is reported as a missing path.
ErrorCode SetCurrentDir(std::string_view path) {
    std::string full;
    if (ErrorCode rc = FullDrivePath(path, full)) return rc;
    FileStatus st;
    if (ErrorCode rc = QueryPathInfo(full, st))
        return rc == kErrFileNotFound ? kErrPathNotFound : rc;
    if (!(st.attributes & kAttrDirectory)) return kErrPathNotFound;
    gFs.currentDir[full[0] - 'A'] = full.size() > 3 ? full.substr(3) : "";
    return kNoError;
}

ErrorCode QueryCurrentDir(char letter, std::string& out) {
    if (!FindDriveMapping(letter)) return kErrInvalidDrive;
    out = gFs.currentDir[UpperAscii(letter) - 'A'];
    return kNoError;
}

// ---- Paths --------------------------------------------------------------------------------

ErrorCode FullDrivePath(std::string_view path, std::string& out) {
    // A zero byte would end the string early in a host call, which would then act on a different,
    // shorter path.
    if (path.find('\0') != std::string_view::npos) return kErrInvalidName;
    DriveForm form;
    SplitDriveForm(path, form);
    char letter = form.letter ? form.letter : gFs.defaultDrive;
    // The range test protects the currentDir index below.
    if (letter < 'A' || letter > 'Z' || !FindDriveMapping(letter)) return kErrInvalidDrive;
    std::vector<std::string> parts;
    if (!form.absolute) {
        DriveForm current;
        SplitDriveForm(gFs.currentDir[letter - 'A'], current);
        for (auto p : current.parts) parts.emplace_back(p);
    }
    for (auto p : form.parts) {
        if (p == ".") continue;
        if (p == "..") {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.emplace_back(p);
    }
    out.assign(1, letter);
    out += ":\\";
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += '\\';
        out += parts[i];
    }
    return kNoError;
}

// Finds the host path for a drive path, or cleans up one that already starts with "/". Components
// that do not exist are no error: the path comes back with the names asked for, so that callers
// can create them. If the disk holds /Data/file.txt, "C:\DATA\File.txt" resolves to that spelling.
ErrorCode ResolveHost(std::string_view path, ResolvedPath& out) {
    out = ResolvedPath();
    if (!path.empty() && path[0] == '/') {
        out.host = NormalizeHost(path);
        out.isHostForm = true;
        return kNoError;
    }
    std::string full;
    if (ErrorCode rc = FullDrivePath(path, full)) return rc;
    // Not null, because FullDrivePath succeeds only for a letter in the table.
    out.drive = FindDriveMapping(full[0]);
    std::string exact = out.drive->hostRoot;
    DriveForm form;
    SplitDriveForm(full, form);
    for (auto p : form.parts) exact = JoinHost(exact, p);
    // Paths built from the tree hit exactly; only a miss pays for the case-blind walk.
    if (form.parts.empty() || IsHostEntry(exact)) {
        out.host = exact;
        return kNoError;
    }
    std::string host = out.drive->hostRoot;
    bool missing = false;
    for (auto p : form.parts) {
        std::string candidate = JoinHost(host, p);
        // Each component is tried as written, then with its backslashes restored, then without
        // regard to case. After the first miss nothing below can exist, so the disk is no longer
        // asked.
        if (!missing && !IsHostEntry(candidate)) {
            std::string translated = HoldsShownBackslash(p) ? JoinHost(host, HostNameOf(p)) : "";
            std::string found;
            if (!translated.empty() && IsHostEntry(translated)) {
                candidate = std::move(translated);
            } else if (!(found = FindNoCase(host, p)).empty()) {
                candidate = JoinHost(host, found);
            } else {
                missing = true;
            }
        }
        // A name still to be made goes to the host as the system shows it would be listed.
        if (missing && HoldsShownBackslash(p)) candidate = JoinHost(host, HostNameOf(p));
        host = std::move(candidate);
    }
    out.host = host;
    return kNoError;
}

ErrorCode ResolveHostParent(std::string_view path, std::string& hostParent, std::string& lastName,
                            std::string& host) {
    ResolvedPath resolved;
    if (ErrorCode rc = ResolveHost(path, resolved)) return rc;
    host = resolved.host;
    // A root has no parent to split off: it is returned as its own parent with an empty lastName,
    // by which callers can recognise it.
    if (host == "/" || (resolved.drive && host == resolved.drive->hostRoot)) {
        hostParent = host;
        lastName.clear();
        return kNoError;
    }
    size_t slash = host.rfind('/');
    // "/a" has its only slash at 0, and cutting there would leave an empty parent.
    hostParent = slash == 0 ? "/" : host.substr(0, slash);
    lastName = host.substr(slash + 1);
    return kNoError;
}

// Picks the drive with the longest matching root. With C as "/" and D as "/data", "/data/x"
// becomes D:\x, while "/database" becomes C:\database because a root must be followed by "/" or be
// the whole path.
bool DrivePathFromHostPath(std::string_view hostPath, std::string& driveOut) {
    if (hostPath.empty() || hostPath[0] != '/') return false;
    std::string host = NormalizeHost(hostPath);
    const DriveMapping* best = nullptr;
    for (const DriveMapping& d : gFs.drives) {
        const std::string& root = d.hostRoot;
        bool under = root == "/" || host == root ||
                     (host.size() > root.size() && host.compare(0, root.size(), root) == 0 &&
                      host[root.size()] == '/');
        if (under && (!best || root.size() > best->hostRoot.size())) best = &d;
    }
    if (!best) return false;
    // The root "/" ends in the separator while other roots do not, so one character is cut in the
    // first case and the root's length in the second.
    std::string rest = best->hostRoot == "/" ? host.substr(1) : host.substr(best->hostRoot.size());
    if (!rest.empty() && rest[0] == '/') rest.erase(0, 1);
    driveOut.assign(1, best->letter);
    driveOut += ":\\";
    for (char c : rest) {
        // Left as it is, a backslash inside a host name would read as a separator.
        if (c == '\\') {
            driveOut += kShownBackslash;
        } else {
            driveOut += c == '/' ? '\\' : c;
        }
    }
    return true;
}

std::string ShownName(std::string_view hostName) {
    std::string out;
    for (char c : hostName) {
        if (c == '\\') {
            out += kShownBackslash;
        } else {
            out += c;
        }
    }
    return out;
}

// Reverses ShownName, but a host name that really contains the shown character is changed too.
// That is why existing entries are looked up by the exact name first.
std::string HostNameOf(std::string_view shownName) {
    std::string out(shownName);
    for (size_t at = 0; (at = out.find(kShownBackslash, at)) != std::string::npos; ++at)
        out.replace(at, kShownBackslash.size(), 1, '\\');
    return out;
}

std::string HostParentOf(const std::string& host) {
    size_t slash = host.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : host.substr(0, slash);
}

// ENOENT alone does not say whether the entry or its directory is missing, so the parent is looked
// up to choose the error. err comes by value, so it is unaffected when stat changes errno.
ErrorCode HostError(int err, const std::string& host, ErrnoContext context) {
    bool parentExists = true;
    if (err == ENOENT) {
        struct stat st;
        parentExists = stat(HostParentOf(host).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    return ErrorFromErrno(err, context, parentExists);
}

ErrorCode HostPathFromDrivePath(std::string_view path, std::string& hostOut) {
    ResolvedPath resolved;
    if (ErrorCode rc = ResolveHost(path, resolved)) return rc;
    hostOut = std::move(resolved.host);
    return kNoError;
}

// ---- Names ----------------------------------------------------------------------------------

int CompareNamesNoCase(std::string_view a, std::string_view b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // Unsigned bytes put non-ASCII names after ASCII ones whether or not char is signed.
        unsigned char x = static_cast<unsigned char>(UpperAscii(a[i]));
        unsigned char y = static_cast<unsigned char>(UpperAscii(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    // When one name starts with the other, the shorter sorts first: "abc" comes before "ABCD".
    return a.size() < b.size() ? -1 : 1;
}

bool NamesEqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CompareNamesNoCase(a, b) == 0;
}

namespace {

// Matches without recursion by remembering only the latest "*". For "*ab" on "aab", "a" matches,
// "b" fails on the second "a", the star takes over the first "a" and the rest then fits.
bool GlobNoCase(std::string_view pattern, std::string_view name) {
    size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || UpperAscii(pattern[p]) == UpperAscii(name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            // Retry just after the star, which now covers one more character of the name.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace

// Tries the plain match first, then the two endings that concern names without a dot. "README.*"
// takes "README", and "*." takes "Makefile" but not "a.txt".
bool WildcardMatch(std::string_view pattern, std::string_view name) {
    if (pattern.empty() || pattern == "*" || pattern == "*.*") return true;
    if (GlobNoCase(pattern, name)) return true;
    bool hasDot = name.find('.') != std::string_view::npos;
    // "NAME.*" also takes a name without extension; "NAME." takes only names without one.
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" && !hasDot)
        return GlobNoCase(pattern.substr(0, pattern.size() - 2), name);
    if (pattern.back() == '.' && pattern != "." && pattern != ".." && !hasDot)
        return GlobNoCase(pattern.substr(0, pattern.size() - 1), name);
    return false;
}
