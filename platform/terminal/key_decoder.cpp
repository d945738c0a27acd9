/*
 * Turns the bytes a terminal sends into key records made of a scan code, a character, a code point
 * and shift flags. Feed and Flush walk the buffered bytes in pending_ and let DecodeOne take one
 * item at a time; it hands escape sequences to DecodeCsi or DecodeSs3, and key events that carry a
 * character code go on to KittyKey. The free functions build the records from a key and a Mods
 * value, so the old and the new protocol give the same records. An unfinished item adds no record
 * and changes no state, which lets Feed decode it again from its first byte when more input comes.
 * Between calls only pending_, the held modifier keys in held_ and the public reply fields are
 * kept.
 */
#include "platform/terminal/key_decoder.h"

#include <cstring>

namespace {

constexpr char kEsc = 0x1B;
// Must differ from 0, because a stray byte directly after the introducer makes DecodeCsi or
// DecodeSs3 return 0 for a sequence that is over, not unfinished.
constexpr size_t kIncomplete = static_cast<size_t>(-1);  // a sequence still waiting for bytes

struct Mods {
    bool shift = false;
    bool alt = false;
    bool ctrl = false;
    bool caps = false;
    bool num = false;
};

// The modifier parameter of xterm and kitty: 1 + bits (shift 1, alt 2, ctrl 4, meta 8,
// caps lock 64, num lock 128). Meta counts as Alt: terminals that send it mean that key.
Mods ModsFromParam(int value) {
    // 0 and 1 both mean no modifiers. A value of 6 gives bits 5, which is Shift and Ctrl; bits 16
    // and 32 are ignored.
    int bits = value > 1 ? value - 1 : 0;
    Mods m;
    m.shift = bits & 1;
    m.alt = (bits & 2) || (bits & 8);
    m.ctrl = bits & 4;
    m.caps = bits & 64;
    m.num = bits & 128;
    return m;
}

uint16_t Flags(const Mods& m) {
    uint16_t flags = 0;
    // The parameter does not say which Shift key is down, so the left one stands for both. Only
    // HeldFlags can report the right one.
    if (m.shift) flags |= kShiftLeft;
    if (m.ctrl) flags |= kShiftCtrl;
    if (m.alt) flags |= kShiftAlt;
    if (m.caps) flags |= kShiftCapsLock;
    if (m.num) flags |= kShiftNumLock;
    return flags;
}

// Pairs of an unshifted character and its shifted one on a US keyboard. The loops step by two and
// test only the first of a pair for the end, so the length must stay even.
constexpr const char* kShiftPairs = "1!2@3#4$5%6^7&8*9(0)-_=+[{]}\\|;:'\"`~,<.>/?";

bool IsShiftedChar(char c) {
    if (c >= 'A' && c <= 'Z') return true;
    for (const char* p = kShiftPairs; *p; p += 2) {
        if (p[1] == c) return true;
    }
    return false;
}

char ShiftedOf(char c) {
    if (c >= 'a' && c <= 'z') return char(c - 'a' + 'A');
    for (const char* p = kShiftPairs; *p; p += 2) {
        if (p[0] == c) return p[1];
    }
    // Characters without a pair, such as a space, come back unchanged.
    return c;
}

// Cursor and editing keys: base scan code, with Ctrl, with Alt.
struct CursorScans {
    uint8_t base;
    uint8_t ctrl;
    // 0 means the key has no Alt code of its own; CursorKey then goes on to the Ctrl code or keeps
    // the base one.
    uint8_t alt;
};
constexpr CursorScans kCursorScans[] = {
    {kScanHome, 0x77, 0x97}, {kScanUp, 0x8D, 0x98},   {kScanPgUp, 0x84, 0x99},
    {kScanLeft, 0x73, 0x9B}, {kScanCenter, 0x8F, 0},  {kScanRight, 0x74, 0x9D},
    {kScanEnd, 0x75, 0x9F},  {kScanDown, 0x91, 0xA0}, {kScanPgDn, 0x76, 0xA1},
    {kScanIns, 0x92, 0xA2},  {kScanDel, 0x93, 0xA3},
};

KeyRecord CursorKey(uint8_t baseScan, const Mods& m) {
    KeyRecord r;
    r.shift = Flags(m);
    // The centre key is the exception here: its ch is 0 where the others carry kCharExtended.
    r.ch = baseScan == kScanCenter ? 0 : kCharExtended;
    r.scan = baseScan;
    for (const CursorScans& c : kCursorScans) {
        if (c.base != baseScan) continue;
        // Alt wins over Ctrl when both are held. Ctrl+Left keeps kCharExtended with scan 0x73,
        // while Alt+Left has ch 0 with scan 0x9B. Shift alone changes only the flags.
        if (m.alt && c.alt) {
            r.ch = 0;
            r.scan = c.alt;
        } else if (m.ctrl) {
            r.scan = c.ctrl;
        }
    }
    return r;
}

// F1-F12.
KeyRecord FunctionKey(int number, const Mods& m) {
    KeyRecord r;
    r.shift = Flags(m);
    // F11 and F12 have scan codes apart from the run of F1-F10, hence two bases. Alt goes before
    // Ctrl and Ctrl before Shift: Ctrl+Shift+F3 gives kScanCtrlF1 + 2, and Shift shows only in the
    // flags.
    if (number <= 10) {
        int i = number - 1;
        r.scan = uint8_t(m.alt     ? kScanAltF1 + i
                         : m.ctrl  ? kScanCtrlF1 + i
                         : m.shift ? kScanShiftF1 + i
                                   : kScanF1 + i);
    } else {
        int i = number - 11;
        r.scan = uint8_t(m.alt     ? kScanAltF11 + i
                         : m.ctrl  ? kScanCtrlF11 + i
                         : m.shift ? kScanShiftF11 + i
                                   : kScanF11 + i);
    }
    return r;
}

enum class EditKey { kEnter, kTab, kBackspace, kEsc };

KeyRecord EditingKey(EditKey key, const Mods& m) {
    KeyRecord r;
    r.shift = Flags(m);
    switch (key) {
        case EditKey::kEnter:
            r.scan = kScanEnter;
            r.ch = m.alt ? 0 : m.ctrl ? 0x0A : 13;
            break;
        case EditKey::kTab:
            r.scan = m.alt ? 0xA5 : m.ctrl ? 0x94 : kScanTab;
            // Shift+Tab keeps the plain Tab scan code, so ch 0 and the shift flag are what tell it
            // from Tab.
            r.ch = (m.alt || m.ctrl || m.shift) ? 0 : 9;
            break;
        case EditKey::kBackspace:
            r.scan = kScanBackspace;
            r.ch = m.alt ? 0 : m.ctrl ? 0x7F : 8;
            break;
        case EditKey::kEsc:
            r.scan = kScanEsc;
            r.ch = m.alt ? 0 : 27;
            break;
    }
    return r;
}

// A character typed with modifiers. `shiftKnown`: the modifiers say whether Shift was held
// (kitty); otherwise a capital or shifted symbol means Shift.
KeyRecord CharKey(char32_t cp, const Mods& m, bool shiftKnown) {
    KeyRecord r;
    // With Ctrl or Alt the record carries no text; ch and scan still tell which key it was.
    r.codePoint = (m.ctrl || m.alt) ? 0 : cp;
    r.shift = Flags(m);
    if (cp >= 0x80) {
        // Returns before the Alt branch, so Alt with a non-ASCII letter keeps its code page byte
        // in ch and gets no scan code here. The Alt flag and the zero codePoint tell it from the
        // plain letter.
        r.ch = UnicodeToCp437(cp, '?');
        if (m.ctrl) r.shift |= kShiftCtrl;
        return r;
    }
    char c = char(cp);
    uint8_t scan = ScanCodeOfChar(c);
    if (m.alt) {
        // A character without a scan code stays in ch, as the record would otherwise not identify
        // the key.
        r.ch = scan ? 0 : uint8_t(c);
        // The top row, scans 0x02 to 0x0D, has separate codes under Alt: scan 0x04 becomes
        // kScanAlt1 + 2. Other keys keep their scan code.
        r.scan = (scan >= 0x02 && scan <= 0x0D) ? uint8_t(kScanAlt1 + scan - 0x02) : scan;
        return r;
    }
    if (!shiftKnown && IsShiftedChar(c)) r.shift |= kShiftLeft;
    r.scan = scan;
    r.ch = uint8_t(c);
    if (m.ctrl) {
        // Upper and lower case give the same control code: 'C' and 'c' both end as 3. A character
        // that matches none of the branches below keeps its own value in ch, and only the flag
        // shows Ctrl.
        char lower = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
        if (lower >= 'a' && lower <= 'z') {
            r.ch = uint8_t(lower - 'a' + 1);
        } else if (c == '@' || c == '2') {
            r.ch = 0;
        } else if (c == '[' || c == '{') {
            r.ch = 0x1B;
        } else if (c == '\\' || c == '|') {
            r.ch = 0x1C;
        } else if (c == ']' || c == '}') {
            r.ch = 0x1D;
        } else if (c == '6' || c == '^') {
            r.ch = 0x1E;
        } else if (c == '-' || c == '_') {
            r.ch = 0x1F;
        }
    }
    return r;
}

// A control character as the keyboard gives it.
KeyRecord ControlByte(unsigned char b) {
    Mods none;
    Mods ctrl;
    ctrl.ctrl = true;
    switch (b) {
        case 0x7F:
            return EditingKey(EditKey::kBackspace, none);
        case 0x09:
            return EditingKey(EditKey::kTab, none);
        case 0x0D:
            return EditingKey(EditKey::kEnter, none);
        case 0x1B:
            return EditingKey(EditKey::kEsc, none);
        // A zero byte is reported as Ctrl+Space; CharKey has no control code for a space, so ch
        // stays ' '.
        case 0x00:
            return CharKey(' ', ctrl, true);
        case 0x1C:
            return CharKey('\\', ctrl, true);
        case 0x1D:
            return CharKey(']', ctrl, true);
        case 0x1E:
            return CharKey('6', ctrl, true);
        case 0x1F:
            return CharKey('-', ctrl, true);
        default:
            break;
    }
    // Undoes the Ctrl mapping of CharKey: 0x03 becomes 'c', which CharKey turns back into ch 3
    // with the scan code of C. Tab, Enter and Esc must be taken out above, or they would come out
    // as Ctrl+I, Ctrl+M and a character past 'z'.
    KeyRecord r = CharKey(char32_t('a' + b - 1), ctrl, true);  // 0x01-0x1A, 0x08 Ctrl+H too
    r.codePoint = 0;
    return r;
}

// Adds Alt to a record that was built without it, for keys that came with an ESC in front. The
// scan changes mirror those in EditingKey and CharKey and have to stay in step with them.
KeyRecord WithAlt(KeyRecord r) {
    if (r.scan == kScanTab && !(r.shift & kShiftCtrl)) r.scan = 0xA5;
    if (r.scan >= 0x02 && r.scan <= 0x0D && r.ch != 0) r.scan = uint8_t(kScanAlt1 + r.scan - 0x02);
    if (r.ch != kCharExtended) r.ch = 0;
    r.shift |= kShiftAlt;
    r.codePoint = 0;
    return r;
}

size_t Utf8Length(unsigned char lead) {
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    // Continuation bytes and bytes that cannot start a character count as one, so the decoder does
    // not wait for more bytes after them.
    return 1;
}

// "1;5:3;97" -> {{1}, {5, 3}, {97}}; an empty field is -1.
std::vector<std::vector<int>> ParseParams(std::string_view text) {
    // Starts with one open field, and the last value is pushed after the loop. Empty text
    // therefore gives {{-1}}, and a field is never without a first value.
    std::vector<std::vector<int>> params(1);
    int value = -1;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            value = (value < 0 ? 0 : value) * 10 + (c - '0');
            // Capped at the highest Unicode code point after each digit, so the next
            // multiplication by ten still fits an int however long the number is.
            if (value > 0x10FFFF) value = 0x10FFFF;
        } else if (c == ':') {
            params.back().push_back(value);
            value = -1;
        } else if (c == ';') {
            params.back().push_back(value);
            params.emplace_back();
            value = -1;
        }
    }
    params.back().push_back(value);
    return params;
}

int Param(const std::vector<std::vector<int>>& params, size_t field, size_t sub, int fallback) {
    // Missing and empty values take the fallback, but a written 0 is returned as 0. In "97;;97"
    // the modifiers are empty, so a fallback of 1 means none.
    if (field >= params.size() || sub >= params[field].size() || params[field][sub] < 0) {
        return fallback;
    }
    return params[field][sub];
}

// The key of "CSI n ~".
bool TildeKey(int n, Mods m, KeyRecord& out) {
    switch (n) {
        case 1:
        case 7:
            out = CursorKey(kScanHome, m);
            return true;
        case 2:
            out = CursorKey(kScanIns, m);
            return true;
        case 3:
            out = CursorKey(kScanDel, m);
            return true;
        case 4:
        case 8:
            out = CursorKey(kScanEnd, m);
            return true;
        case 5:
            out = CursorKey(kScanPgUp, m);
            return true;
        case 6:
            out = CursorKey(kScanPgDn, m);
            return true;
        default:
            break;
    }
    // The index gives the key, since the numbers have gaps at 16 and 22: 17 is at index 5 and so
    // means F6.
    constexpr int kFKeys[] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24};
    for (int i = 0; i < 12; ++i) {
        if (kFKeys[i] == n) {
            out = FunctionKey(i + 1, m);
            return true;
        }
    }
    // The Linux console's Shift+F1 ... Shift+F8.
    constexpr int kShiftFKeys[] = {25, 26, 28, 29, 31, 32, 33, 34};
    for (int i = 0; i < 8; ++i) {
        if (kShiftFKeys[i] == n) {
            // Here the number itself stands for Shift, so it is added to this function's own copy
            // of m: 25 becomes Shift+F1 and 34 Shift+F8.
            m.shift = true;
            out = FunctionKey(i + 1, m);
            return true;
        }
    }
    return false;
}

// The key of a letter final (CSI A, SS3 P, ...).
bool LetterKey(char final, const Mods& m, KeyRecord& out) {
    switch (final) {
        case 'A':
            out = CursorKey(kScanUp, m);
            return true;
        case 'B':
            out = CursorKey(kScanDown, m);
            return true;
        case 'C':
            out = CursorKey(kScanRight, m);
            return true;
        case 'D':
            out = CursorKey(kScanLeft, m);
            return true;
        case 'H':
            out = CursorKey(kScanHome, m);
            return true;
        case 'F':
            out = CursorKey(kScanEnd, m);
            return true;
        case 'E':
            out = CursorKey(kScanCenter, m);
            return true;
        case 'P':
            out = FunctionKey(1, m);
            return true;
        case 'Q':
            out = FunctionKey(2, m);
            return true;
        case 'R':
            out = FunctionKey(3, m);
            return true;
        case 'S':
            out = FunctionKey(4, m);
            return true;
        default:
            return false;
    }
}

// Kitty's internal modifier bits.
constexpr uint16_t kHeldLeftShift = 1, kHeldRightShift = 2, kHeldLeftCtrl = 4, kHeldRightCtrl = 8,
                   kHeldLeftAlt = 16, kHeldRightAlt = 32;

// Works from the keys that are down and not from an event's modifiers. With both Ctrl keys held,
// letting one go leaves the other's bit, so kShiftCtrl stays on.
uint16_t HeldFlags(uint16_t held) {
    uint16_t flags = 0;
    if (held & kHeldLeftShift) flags |= kShiftLeft;
    if (held & kHeldRightShift) flags |= kShiftRight;
    if (held & (kHeldLeftCtrl | kHeldRightCtrl)) flags |= kShiftCtrl;
    if (held & (kHeldLeftAlt | kHeldRightAlt)) flags |= kShiftAlt;
    return flags;
}

}  // namespace

void KeyDecoder::Feed(std::string_view bytes, std::vector<KeyRecord>& out) {
    pending_.append(bytes);
    size_t pos = 0;
    while (pos < pending_.size()) {
        size_t used = DecodeOne(pos, false, out);
        // Zero means the item at pos is unfinished. It stays at the front of pending_, and the
        // bytes before it are erased in one go after the loop.
        if (used == 0) break;
        pos += used;
    }
    pending_.erase(0, pos);
}

void KeyDecoder::Flush(std::vector<KeyRecord>& out) {
    // With `final` set DecodeOne must use at least one byte per call; a branch that returned 0
    // here would make the loop run for ever.
    size_t pos = 0;
    while (pos < pending_.size()) pos += DecodeOne(pos, true, out);
    pending_.clear();
}

size_t KeyDecoder::DecodeOne(size_t pos, bool final, std::vector<KeyRecord>& out) {
    const std::string& p = pending_;
    unsigned char b = static_cast<unsigned char>(p[pos]);
    Mods none;
    if (b == kEsc) {
        if (pos + 1 >= p.size()) {
            if (!final) return 0;
            out.push_back(ControlByte(b));
            return 1;
        }
        char next = p[pos + 1];
        if (next == '[' || next == 'O') {
            size_t used = next == '[' ? DecodeCsi(pos + 2, final, false, out)
                                      : DecodeSs3(pos + 2, final, false, out);
            // The parsers count from after the introducer, so its two bytes are added. Even a
            // result of 0 moves on by 2.
            if (used != kIncomplete) return used + 2;
            if (!final) return 0;
            // The introducer alone becomes Alt+[ or Alt+O, and what follows is decoded as plain
            // characters in the next rounds. ESC [ 1 ; 5 cut off by the timeout gives Alt+[, then
            // 1, ; and 5.
            out.push_back(WithAlt(CharKey(char32_t(next), none, false)));
            return 2;
        }
        if (next == kEsc) {
            // ESC ESC [ ... is Alt with a sequence; otherwise the first ESC is an Esc key.
            if (pos + 2 >= p.size()) {
                if (!final) return 0;
                out.push_back(ControlByte(b));
                return 1;
            }
            char third = p[pos + 2];
            if (third == '[' || third == 'O') {
                size_t used = third == '[' ? DecodeCsi(pos + 3, final, true, out)
                                           : DecodeSs3(pos + 3, final, true, out);
                if (used != kIncomplete) return used + 3;
                if (!final) return 0;
            }
            // Only the first ESC is used up. The second starts the next item, so ESC ESC x gives
            // Esc and then Alt+x.
            out.push_back(ControlByte(b));
            return 1;
        }
        unsigned char n = static_cast<unsigned char>(next);
        if (n < 0x20 || n == 0x7F) {
            // Covers keys that are control bytes themselves: ESC 0x0D is Alt+Enter and ESC 0x7F is
            // Alt+Backspace.
            out.push_back(WithAlt(ControlByte(n)));
            return 2;
        }
        if (n >= 0x80) {
            size_t length = Utf8Length(n);
            // The character starts after the ESC, hence the extra 1. Without this wait a character
            // split between two reads would be decoded from only part of its bytes.
            if (pos + 1 + length > p.size() && !final) return 0;
            size_t at = pos + 1;
            char32_t cp = DecodeUtf8(p, at);
            Mods alt;
            alt.alt = true;
            out.push_back(CharKey(cp, alt, false));
            return at - pos;
        }
        Mods alt;
        alt.alt = true;
        out.push_back(CharKey(char32_t(n), alt, false));
        return 2;
    }
    if (b < 0x20 || b == 0x7F) {
        out.push_back(ControlByte(b));
        return 1;
    }
    if (b >= 0x80) {
        size_t length = Utf8Length(b);
        if (pos + length > p.size() && !final) return 0;
        size_t at = pos;
        char32_t cp = DecodeUtf8(p, at);
        out.push_back(CharKey(cp, none, false));
        return at - pos;
    }
    out.push_back(CharKey(char32_t(b), none, false));
    return 1;
}

// A CSI sequence whose parameters start at `start`; returns the bytes used from `start`, 0
// when it is unfinished.
size_t KeyDecoder::DecodeCsi(size_t start, bool final, bool alt, std::vector<KeyRecord>& out) {
    // Reads an optional prefix byte, then parameters, then intermediate bytes, and last the final
    // byte that names the key. `alt` is set when a second ESC came before the sequence.
    const std::string& p = pending_;
    size_t i = start;
    // The Linux console's F1-F5: CSI [ A ... CSI [ E.
    if (i < p.size() && p[i] == '[') {
        if (i + 1 >= p.size()) return kIncomplete;
        char f = p[i + 1];
        if (f >= 'A' && f <= 'E') {
            Mods m;
            m.alt = alt;
            out.push_back(FunctionKey(f - 'A' + 1, m));
        }
        // Both bytes are used up even when the letter is outside A-E, so an unknown key does not
        // leave its letter behind as typed text.
        return 2;
    }
    char prefix = 0;
    if (i < p.size() && p[i] >= 0x3C && p[i] <= 0x3F) prefix = p[i++];
    size_t paramsStart = i;
    while (i < p.size() && p[i] >= 0x30 && p[i] <= 0x3F) ++i;
    size_t paramsEnd = i;
    while (i < p.size() && p[i] >= 0x20 && p[i] <= 0x2F) ++i;
    (void) final;
    if (i >= p.size()) return kIncomplete;
    char fin = p[i];
    size_t used = i + 1 - start;
    // The stray byte is not counted in the result. If it is an ESC that begins another sequence,
    // the next round decodes that sequence whole.
    if (static_cast<unsigned char>(fin) < 0x40 || static_cast<unsigned char>(fin) > 0x7E) {
        return i - start;  // broken sequence: dropped up to the stray byte
    }
    auto params = ParseParams(std::string_view(p).substr(paramsStart, paramsEnd - paramsStart));

    // Replies only set fields and add no record: "CSI ? 31 u" stores 31 in kittyFlags.
    // RealTerminal::DetectKitty pumps input until deviceAttributesSeen is set or its time is up,
    // then looks at kittyReplySeen.
    if (prefix == '?') {
        if (fin == 'u') {
            kittyReplySeen = true;
            kittyFlags = Param(params, 0, 0, 0);
        } else if (fin == 'c') {
            deviceAttributesSeen = true;
        }
        return used;
    }
    if (prefix != 0) return used;  // mouse reports and other replies

    if (fin == 'u') {
        KittyKey(params, out);
        return used;
    }
    // In CSI 1;5D the second field is 5, which means Ctrl. A bare CSI D has no such field, and the
    // fallback 1 means no modifiers.
    Mods m = ModsFromParam(Param(params, 1, 0, 1));
    m.alt = m.alt || alt;
    // The event type follows the modifiers after a colon, so CSI 1;5:3D is a release. Without it
    // the fallback 1 is a press; a repeat, 2, gives a record like a press.
    int event = Param(params, 1, 1, 1);
    if (event == 3) return used;  // a key went up

    KeyRecord key;
    if (fin == '~' || fin == '^' || fin == '$' || fin == '@') {
        int n = Param(params, 0, 0, 0);
        // rxvt puts modifiers in the final byte in place of a parameter: CSI 5^ is Ctrl+PgUp.
        if (fin == '^' || fin == '@') m.ctrl = true;
        if (fin == '$' || fin == '@') m.shift = true;
        if (n == 27 && fin == '~') {
            // xterm's modifyOtherKeys: CSI 27 ; mods ; code ~
            std::vector<std::vector<int>> asKitty = {{Param(params, 2, 0, 0)},
                                                     {Param(params, 1, 0, 1)}};
            KittyKey(asKitty, out);
            return used;
        }
        // A number TildeKey does not know is still used up, so its digits do not appear as typed
        // text.
        if (TildeKey(n, m, key)) out.push_back(key);
        return used;
    }
    if (fin == 'Z') {
        // The final byte Z is itself the back-tab, so Shift is added even when no modifier
        // parameter came.
        m.shift = true;
        out.push_back(EditingKey(EditKey::kTab, m));
        return used;
    }
    if (fin >= 'a' && fin <= 'd') {  // rxvt: Shift+arrows
        m.shift = true;
        // The result needs no check: a-d become A-D, which LetterKey knows.
        LetterKey(char(fin - 'a' + 'A'), m, key);
        out.push_back(key);
        return used;
    }
    if (LetterKey(fin, m, key)) out.push_back(key);
    return used;
}

size_t KeyDecoder::DecodeSs3(size_t start, bool final, bool alt, std::vector<KeyRecord>& out) {
    const std::string& p = pending_;
    size_t i = start;
    while (i < p.size() && p[i] >= '0' && p[i] <= '9') ++i;
    (void) final;
    if (i >= p.size()) return kIncomplete;
    if (static_cast<unsigned char>(p[i]) < 0x40 || static_cast<unsigned char>(p[i]) > 0x7E) {
        return i - start;  // broken sequence: dropped up to the stray byte
    }
    int modValue = 1;
    // Some terminals put the modifier between the O and the letter: ESC O 5 P is Ctrl+F1. The
    // value has the same meaning as in a CSI sequence.
    if (i > start) modValue = std::atoi(p.substr(start, i - start).c_str());
    Mods m = ModsFromParam(modValue);
    m.alt = m.alt || alt;
    char fin = p[i];
    size_t used = i + 1 - start;
    KeyRecord key;
    if (LetterKey(fin, m, key)) {
        out.push_back(key);
    } else if (fin >= 'a' && fin <= 'd') {  // rxvt: Ctrl+arrows
        m.ctrl = true;
        LetterKey(char(fin - 'a' + 'A'), m, key);
        out.push_back(key);
    } else if (fin == 'M') {
        out.push_back(EditingKey(EditKey::kEnter, m));
    } else if (fin >= 'j' && fin <= 'y') {  // the keypad in application mode
        static constexpr char kKeypad[] = "*+,-./0123456789";
        // The letters j to y index the 16 characters in order: 'p' is 6 places after 'j' and gives
        // '0', 'y' is 15 after and gives '9'.
        out.push_back(CharKey(char32_t(kKeypad[fin - 'j']), m, false));
    } else if (fin == 'X') {
        out.push_back(CharKey('=', m, false));
    }
    return used;
}

void KeyDecoder::KittyKey(const std::vector<std::vector<int>>& params,
                          std::vector<KeyRecord>& out) {
    // Fields are code:shifted, then modifiers:event, then the text as code points. Only the code
    // has to be there; DecodeCsi passes just a code and modifiers for the xterm form.
    int code = Param(params, 0, 0, 0);
    int shifted = Param(params, 0, 1, -1);
    Mods m = ModsFromParam(Param(params, 1, 0, 1));
    int event = Param(params, 1, 1, 1);

    // Stays 0 unless the key is itself a Shift, Ctrl or Alt key; such a key ends in a shift report
    // and never reaches the code below.
    uint16_t bit = 0;
    switch (code) {
        case 57441:
            bit = kHeldLeftShift;
            break;
        case 57447:
            bit = kHeldRightShift;
            break;
        case 57442:
            bit = kHeldLeftCtrl;
            break;
        case 57448:
            bit = kHeldRightCtrl;
            break;
        case 57443:
            bit = kHeldLeftAlt;
            break;
        case 57449:
            bit = kHeldRightAlt;
            break;
        default:
            break;
    }
    if (bit) {
        if (event == 2) return;  // a held modifier repeats
        if (event == 3)
            held_ &= uint16_t(~bit);
        else
            held_ |= bit;
        KeyRecord report;
        // Caps Lock and Num Lock come from this event's modifiers, because held_ has no bits for
        // them.
        report.shift =
            HeldFlags(held_) | (m.caps ? kShiftCapsLock : 0) | (m.num ? kShiftNumLock : 0);
        out.push_back(report);
        return;
    }
    if (code >= 57344 && code <= 57398) return;  // lock keys, print, pause, menu, F13-F35
    // Comes after the modifier keys, whose releases are needed to clear held_. For other keys only
    // the press and the repeat make a record.
    if (event == 3) return;

    // The modifiers of a key event are the true state: mend a release that never came.
    if (!m.ctrl) held_ &= uint16_t(~(kHeldLeftCtrl | kHeldRightCtrl));
    if (!m.alt) held_ &= uint16_t(~(kHeldLeftAlt | kHeldRightAlt));
    if (!m.shift) held_ &= uint16_t(~(kHeldLeftShift | kHeldRightShift));

    // These codes must be handled before the range test below, which would drop the ones from
    // 57414 up as unknown private keys.
    switch (code) {
        case 13:
        case 57414:
            out.push_back(EditingKey(EditKey::kEnter, m));
            return;
        case 9:
            out.push_back(EditingKey(EditKey::kTab, m));
            return;
        case 127:
        case 8:
            out.push_back(EditingKey(EditKey::kBackspace, m));
            return;
        case 27:
            out.push_back(EditingKey(EditKey::kEsc, m));
            return;
        case 57417:
            out.push_back(CursorKey(kScanLeft, m));
            return;
        case 57418:
            out.push_back(CursorKey(kScanRight, m));
            return;
        case 57419:
            out.push_back(CursorKey(kScanUp, m));
            return;
        case 57420:
            out.push_back(CursorKey(kScanDown, m));
            return;
        case 57421:
            out.push_back(CursorKey(kScanPgUp, m));
            return;
        case 57422:
            out.push_back(CursorKey(kScanPgDn, m));
            return;
        case 57423:
            out.push_back(CursorKey(kScanHome, m));
            return;
        case 57424:
            out.push_back(CursorKey(kScanEnd, m));
            return;
        case 57425:
            out.push_back(CursorKey(kScanIns, m));
            return;
        case 57426:
            out.push_back(CursorKey(kScanDel, m));
            return;
        case 57427:
            out.push_back(CursorKey(kScanCenter, m));
            return;
        default:
            break;
    }
    if (code >= 57399 && code <= 57416) {
        static constexpr char kKeypad[] = "0123456789./*-+\r=,";
        // 57399 gives '0' and 57413 gives '+'. The '\r' only holds the place of 57414, the Enter
        // key that has already returned above. The new code is ASCII, so it passes the range test
        // that follows.
        code = kKeypad[code - 57399];
    }
    if (code >= 57344 && code <= 63743) return;  // other keys of the private range
    if (code <= 0) return;

    std::vector<char32_t> text;
    for (size_t i = 0; params.size() > 2 && i < params[2].size(); ++i) {
        // Empty values are -1 and are left out along with zeros, so a text field without
        // characters counts as no text.
        if (params[2][i] > 0) text.push_back(char32_t(params[2][i]));
    }
    // With Ctrl or Alt the key code is used in place of the text, since CharKey works out the
    // control code or the Alt scan code from the key.
    if (!text.empty() && !m.ctrl && !m.alt) {
        for (size_t i = 0; i < text.size(); ++i) {
            KeyRecord r = CharKey(text[i], m, true);
            // Non-ASCII text gets no scan code from CharKey, so it is taken from the key: code 101
            // with text 233 carries the scan code of 'e'. Only the first character gets it, as one
            // key was pressed.
            if (i == 0 && r.scan == 0 && code < 0x80) r.scan = ScanCodeOfChar(char(code));
            out.push_back(r);
        }
        return;
    }
    char32_t cp = char32_t(code);
    if (m.shift && !m.ctrl && !m.alt) {
        // The terminal's own shifted character goes first because it follows the user's layout:
        // 97:65 with Shift gives 'A'. Without it the US pairs are used, so 49 becomes '!'.
        if (shifted > 0)
            cp = char32_t(shifted);
        else if (cp < 0x80)
            cp = char32_t(ShiftedOf(char(cp)));
    } else if (m.caps && !m.ctrl && !m.alt && cp >= 'a' && cp <= 'z') {
        // Caps Lock changes only ASCII letters and only when Shift is up, because Shift takes the
        // branch above.
        cp = cp - 'a' + 'A';
    }
    out.push_back(CharKey(cp, m, true));
}
