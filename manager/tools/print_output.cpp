/*
 * Moves text from a file to the print device and translates line ends on the way. PieceReader cuts
 * the file's text into pieces, with Fill supplying more bytes when its buffer runs out.
 * PrintStream collects text and sends it when 64 KB are reached or on Close, so a caller learns of
 * a failed write from Close and not from Text.
 */
#include "manager/tools/print_output.h"

namespace {

constexpr size_t kSendSize = 1 << 16;
constexpr size_t kReadSize = 1 << 16;

// The continuation bytes a UTF-8 lead byte announces (0 for other bytes).
int TrailOf(unsigned char lead) {
    if ((lead & 0xE0) == 0xC0) return 1;
    if ((lead & 0xF0) == 0xE0) return 2;
    if ((lead & 0xF8) == 0xF0) return 3;
    return 0;
}

}  // namespace

PrintStream::~PrintStream() {
    Close();
}

ErrorCode PrintStream::Open(std::string_view device) {
    buffer_.clear();
    error_ = kNoError;
    return device_.Open(device);
}

void PrintStream::Text(std::string_view text) {
    if (error_ || !device_.IsOpen()) return;
    for (char ch : text) {
        if (ch == '\n') buffer_ += '\r';
        buffer_ += ch;
    }
    if (buffer_.size() >= kSendSize) Flush();
}

void PrintStream::FormFeed() {
    Text(std::string_view("\x0C", 1));
}

void PrintStream::Flush() {
    // After an error the buffer is still cleared, so text that cannot be sent does not pile up.
    if (!error_ && !buffer_.empty()) error_ = device_.Write(buffer_);
    buffer_.clear();
}

ErrorCode PrintStream::Close() {
    if (!device_.IsOpen()) return error_;
    Flush();
    const ErrorCode closed = device_.Close();
    if (!error_) error_ = closed;
    return error_;
}

bool PieceReader::Fill() {
    if (ended_) return at_ < buffer_.size();
    // Bytes not yet used move to the front and new ones are added behind them, so a CR waiting for
    // its successor survives the refill.
    buffer_.erase(0, at_);
    at_ = 0;
    const size_t kept = buffer_.size();
    buffer_.resize(kept + kReadSize);
    size_t done = 0;
    error_ = file_.Read(buffer_.data() + kept, kReadSize, done);
    buffer_.resize(kept + done);
    if (error_ || done == 0) ended_ = true;
    return at_ < buffer_.size();
}

bool PieceReader::Next(std::string& piece) {
    piece.clear();
    int chars = 0;
    int trail = 0;
    for (;;) {
        if (at_ >= buffer_.size() && !Fill()) break;
        const unsigned char byte = static_cast<unsigned char>(buffer_[at_]);
        if ((byte & 0xC0) == 0x80 && trail > 0) {
            --trail;  // the rest of the character already counted
        } else {
            // Tested at the start of a character alone, so one of several bytes is not split
            // between two pieces.
            if (chars == kPrintPieceChars) break;
            if (byte == '\r') {
                // The CR may be the last byte in the buffer, and its LF can then be seen only
                // after a refill.
                if (at_ + 1 >= buffer_.size()) Fill();
                if (at_ + 1 < buffer_.size() && buffer_[at_ + 1] == '\n') {
                    ++at_;  // CR LF reads as LF
                    continue;
                }
            }
            trail = TrailOf(byte);
            ++chars;
        }
        piece += static_cast<char>(byte);
        ++at_;
        if (byte == '\n') break;
    }
    return !piece.empty();
}
