#pragma once
// Where printed text goes. The names PRN, PRN:, LPT1-LPT9 (with or without the colon, any
// case) mean the system's print spooler: `lp`, else `lpr`, found along PATH, spawned with an
// argument vector and fed the text through a pipe. NUL (NUL:) means /dev/null. Any other
// name is a file, in drive form or as a host path, created or emptied when it is opened.
// The bytes are written as they are given: line ends and form feeds are the caller's.

#include <sys/types.h>

#include <string>
#include <string_view>

#include "platform/errors.h"
#include "platform/file.h"

enum class PrintDeviceKind { kSpooler, kNull, kFile };

PrintDeviceKind PrintDeviceKindOf(std::string_view name);

class PrintDevice {
  public:
    PrintDevice() = default;
    ~PrintDevice();
    PrintDevice(const PrintDevice&) = delete;
    PrintDevice& operator=(const PrintDevice&) = delete;

    // The device made ready for writing; the system's error code when it cannot be (a
    // spooler that is not installed gives 2).
    ErrorCode Open(std::string_view name);
    ErrorCode Write(std::string_view bytes);
    // Ends the text: the file is closed, or the spooler's pipe is closed and the spooler
    // waited for; a spooler that did not end with exit code 0 gives 20. Idempotent.
    ErrorCode Close();
    bool IsOpen() const { return spooler_ > 0 || file_.IsOpen(); }

  private:
    File file_;
    int pipe_ = -1;
    pid_t spooler_ = 0;
};

// The host path of the spooler program (`lp`, else `lpr`, along PATH); "" when neither is
// installed.
std::string FindSpoolerProgram();

// Whether opening `device` for writing would empty the file at `path` (drive form) itself:
// the same file by another name or letter case, through a symbolic link or a hard link.
// False for the spooler, NUL, and a device file that does not exist yet.
bool PrintDeviceIsFile(std::string_view device, std::string_view path);
