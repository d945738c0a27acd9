// Checking that the program a command template names exists and can run here.

#include <string>

#include "manager/archive/archiver_def.h"
#include "platform/fs.h"
#include "platform/program_check.h"

// Test `message`, not the result, for success: a file that exists but is not runnable returns the
// nonzero kAppTypeLibrary together with a message.
uint32_t CheckArchiverProgram(std::string_view command, std::string& message) {
    message.clear();
    if (command.empty()) {
        message = "Archiver error: [3] - Invalid archiver in ARCHIVER.BB2";
        return 0;
    }
    // Without a space, find gives npos and the whole command becomes the word.
    std::string word(command.substr(0, command.find(' ')));
    std::string host;
    if (!word.empty() && word[0] == '/') {
        FileStatus status;
        // A directory leaves `host` empty, so it is reported as not found.
        if (QueryPathInfo(word, status) == kNoError && !(status.attributes & kAttrDirectory)) {
            host = word;
        }
    } else {
        host = FindProgramFile(word);  // the word as written: no extension is guessed
    }
    if (host.empty()) {
        message = "Archiver error: [1] - Archiver [" + word + "] not found";
        return 0;
    }
    HostProgramKind kind;
    if (ErrorCode rc = QueryHostProgram(host, kind); rc != kNoError) {
        message = "Archiver error: [" + std::to_string(rc) + "] - Archiver [" + word + "] invalid";
        return 0;
    }
    uint32_t type = kind == HostProgramKind::kRunnable ? kAppTypeWindowCompatible : kAppTypeLibrary;
    type &= ~kAppType32Bit;
    // 0x0002 passes the first test; 0x0010 is above 2 and has none of the low bits tested, so it
    // fails.
    bool acceptable = type <= 2 || (type & 0x8) || (type & 0x3);
    if (!acceptable) message = "Archiver error: [-2] - Archiver [" + word + "] incompatible";
    return type;
}

// An absent command is checked as an empty one and ends in error [3].
uint32_t CheckArchiverProgram(const std::optional<std::string>& command, std::string& message) {
    return CheckArchiverProgram(command ? std::string_view(*command) : std::string_view(), message);
}
