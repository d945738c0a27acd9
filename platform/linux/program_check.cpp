// Telling runnable programs from other files: execute permission plus a known image header.

#include "platform/program_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// kNoError means only that the file could be examined; the verdict is in kind, which stays
// kNotRunnable on every error.
ErrorCode QueryHostProgram(const std::string& hostPath, HostProgramKind& kind) {
    kind = HostProgramKind::kNotRunnable;
    struct stat st;
    if (stat(hostPath.c_str(), &st) != 0) return ErrorFromErrno(errno);
    if (!S_ISREG(st.st_mode)) return kErrAccessDenied;
    int fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return ErrorFromErrno(errno);
    unsigned char head[4] = {};
    ssize_t n = pread(fd, head, sizeof head, 0);
    close(fd);
    if (n < 0) return ErrorFromErrno(errno);
    bool elf = n == 4 && std::memcmp(head,
                                     "\x7f"
                                     "ELF",
                                     4) == 0;
    // Two bytes are enough for a script, while an ELF image needs all four. Neither counts without
    // execute permission, so a script lacking it is still kNotRunnable.
    bool script = n >= 2 && head[0] == '#' && head[1] == '!';
    if ((elf || script) && access(hostPath.c_str(), X_OK) == 0) kind = HostProgramKind::kRunnable;
    return kNoError;
}
