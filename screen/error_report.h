#pragma once
// Error reporting: an error code becomes a message on bar row 3 (ordinary errors) or a
// framed box in the middle of the screen (device errors), and the user's answer steers the
// caller.

#include <atomic>
#include <string>
#include <string_view>

#include "platform/errors.h"

// Answers.
constexpr int kAnswerGoOn = 13;  // Enter; after a disk-full message: new destination
constexpr int kAnswerRetry = 9926;
constexpr int kAnswerCancel = 9927;
constexpr int kAnswerNext = 9928;  // next file or next drive
constexpr int kAnswerSkip = 9929;

// The system's own error codes.
// A file differs from its record (size or date) when a command is about to remove it.
constexpr ErrorCode kErrFileChanged = 9992;
constexpr ErrorCode kErrQdxOutOfMemory = 9993;
constexpr ErrorCode kErrQdxFileNotFound = 9994;
constexpr ErrorCode kErrQdxDifferent = 9995;
constexpr ErrorCode kErrQdxIdentical = 9996;
constexpr ErrorCode kErrInsufficientSpace = 9997;
constexpr ErrorCode kErrReadOnlySystemHidden = 9998;
constexpr ErrorCode kErrInternal = 9999;
// From this code on the message carries no "[nn] " prefix.
constexpr ErrorCode kFirstOwnErrorCode = 9000;

struct ErrorReportState {
    bool driveMode = false;  // logging several drives: the box offers the next drive
    bool fileMode = false;   // copy, move, delete of tagged files: next file, skip hint
    bool skipAll = false;    // the S choice of the box was taken
    ErrorCode skippedCode = 0;
    std::string objectLine;         // the item being processed, shown in the box once
    std::atomic<bool> busy{false};  // read by the clock thread for its busy indicator
};

extern ErrorReportState gErrors;
void ResetErrorReport();

// The text of a code on the bottom row ("" for codes without one).
std::string_view ErrorText(ErrorCode code);
// Whether ReportError hands a code to the device box.
bool IsDeviceError(ErrorCode code);
// The text of a code in the device box.
std::string_view DeviceErrorText(ErrorCode code);
// "Error: [05] Access Denied", "Error: Insufficient disk space".
std::string ErrorMessage(ErrorCode code);

// drive: a letter, or 0 for the current drive. Returns one of the answers.
int ReportError(char drive, ErrorCode code);
int DeviceErrorBox(char drive, ErrorCode code);
// Bar row 3: "◄─┘ skip" (file mode) or "◄─┘ ok", then "Esc cancel".
void ShowOkCancelHint();
void SetBusy(bool on);
