#pragma once
// Text to and from the print commands as the system handles text files: read, a CR LF line
// end becomes LF; written, every LF goes out as CR LF. Files are read in pieces of at most
// 79 characters, each ending after its line end or at the 79th character of a longer line.

#include <string>
#include <string_view>

#include "platform/file.h"
#include "platform/print_device.h"

constexpr int kPrintPieceChars = 79;

// The text stream to a device. Buffered; the first failure is kept and later writes are
// dropped.
class PrintStream {
  public:
    PrintStream() = default;
    ~PrintStream();
    PrintStream(const PrintStream&) = delete;
    PrintStream& operator=(const PrintStream&) = delete;

    ErrorCode Open(std::string_view device);
    void Text(std::string_view text);
    void FormFeed();
    // Everything sent and the device closed; the first error of the writes or the close.
    ErrorCode Close();

  private:
    void Flush();
    PrintDevice device_;
    std::string buffer_;
    ErrorCode error_ = kNoError;
};

// A file read as text, piece by piece.
class PieceReader {
  public:
    explicit PieceReader(File& file) : file_(file) {}
    // The next piece (false at the end of the file or on a read error, see Error).
    bool Next(std::string& piece);
    ErrorCode Error() const { return error_; }

  private:
    bool Fill();
    File& file_;
    std::string buffer_;
    size_t at_ = 0;
    bool ended_ = false;
    ErrorCode error_ = kNoError;
};
