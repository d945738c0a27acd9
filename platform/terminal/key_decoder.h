#pragma once
// The one key decoder: terminal input bytes to the system's key records.
//
// Legacy input: xterm and VT sequences with modifier parameters (CSI 1;5D, CSI 5;3~, SS3 P),
// the Linux console's function keys (CSI [A ... CSI [E, CSI 25~ ... for Shift+F1-F8), rxvt's
// shifted and controlled forms, ESC-prefixed Alt (a lone ESC is the Esc key once the timeout
// passes, see Flush), control characters as Ctrl keys (0x7F Backspace, 0x08 Ctrl+H), UTF-8.
// Kitty keyboard protocol (CSI code[:shifted[:base]];mods[:event];text u and the functional
// forms with event types): presses and releases of Shift, Ctrl and Alt become shift reports;
// other releases are dropped. Replies of the terminal (kitty flags, primary device
// attributes) are noted, never reported as keys.

#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal.h"

class KeyDecoder {
  public:
    // Kitty mode: the terminal reports key events with the kitty protocol.
    void SetKitty(bool on) { kitty_ = on; }
    bool Kitty() const { return kitty_; }

    // Adds input bytes and decodes every complete item into `out`. An unfinished sequence
    // (a lone ESC, part of a CSI or of a UTF-8 character) stays until more bytes come or
    // Flush is called.
    void Feed(std::string_view bytes, std::vector<KeyRecord>& out);
    // No more bytes came within the Esc timeout: decodes what is left as typed keys.
    void Flush(std::vector<KeyRecord>& out);
    bool HasPending() const { return !pending_.empty(); }

    // Replies seen so far: "CSI ? flags u" (the kitty protocol is there) and "CSI ? ... c".
    bool kittyReplySeen = false;
    int kittyFlags = 0;
    bool deviceAttributesSeen = false;

  private:
    // Decodes one item at the start of pending_ from `pos`; returns the bytes used, or 0 when
    // the item is unfinished and `final` is false. The CSI and SS3 parts return the bytes
    // used after the introducer, or kIncomplete (see the .cpp) when the sequence is unfinished.
    size_t DecodeOne(size_t pos, bool final, std::vector<KeyRecord>& out);
    size_t DecodeCsi(size_t pos, bool final, bool alt, std::vector<KeyRecord>& out);
    size_t DecodeSs3(size_t pos, bool final, bool alt, std::vector<KeyRecord>& out);
    void KittyKey(const std::vector<std::vector<int>>& params, std::vector<KeyRecord>& out);

    std::string pending_;
    bool kitty_ = false;
    uint16_t held_ = 0;  // kitty: modifier keys held (internal bits, see the .cpp)
};
