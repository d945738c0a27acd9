// ASCII rows: lines, tabs, word wrap and the junk filter, and finding rows backwards.
//
// Rows are defined from the front of the file, so going back must find a place where a row
// certainly starts and lay rows out forward from there. Such places ("line starts") are the
// file's start, the byte after a line end, and a multiple of kLongLineBytes that no line end
// precedes within kLongLineBytes (where a long line is cut). With the junk filter line ends do
// not count, and every multiple of kLongLineBytes is a line start.

#include <algorithm>

#include "manager/viewer/text_rows.h"
#include "manager/viewer/view_page.h"

namespace {

constexpr uint8_t kCr = 0x0D;
constexpr uint8_t kLf = 0x0A;
constexpr uint8_t kTab = 0x09;
constexpr int kWrapLookBack = 19;  // a break goes back this far to a blank, tab or comma

bool IsLineEndByte(uint8_t b) {
    return b == kCr || b == kLf || b == 0;
}

bool IsJunkKept(uint8_t b) {
    return (b >= 32 && b <= 126) || b == kTab;
}

// A multiple of kLongLineBytes where a long line is cut: no line end in the bytes before it.
bool IsCutStart(ViewContent& content, const PageLayout& layout, uint64_t pos) {
    if (pos == 0 || pos % kLongLineBytes != 0) return false;
    if (layout.junk) return true;
    for (uint64_t i = pos; i > pos - kLongLineBytes; --i) {
        if (IsLineEndByte(content.At(i - 1))) return false;
    }
    return true;
}

// The byte after a line end (a CR followed by LF ends its line with the LF).
bool IsLineEndAfter(ViewContent& content, uint64_t pos) {
    const uint8_t before = content.At(pos - 1);
    if (before == kLf || before == 0) return true;
    return before == kCr && (pos >= content.Size() || content.At(pos) != kLf);
}

bool IsLineStart(ViewContent& content, const PageLayout& layout, uint64_t pos) {
    if (pos == 0) return true;
    if (!layout.junk && IsLineEndAfter(content, pos)) return true;
    return IsCutStart(content, layout, pos);
}

// UTF-8 of the byte at pos, or its code page 437 glyph when it starts no valid sequence.
void DecodeTextChar(ViewContent& content, uint64_t pos, RowChar& c) {
    const uint8_t b = content.At(pos);
    c.length = 1;
    if (b < 0x80) {
        c.cp = b < 0x20 || b == 0x7F ? Cp437ToUnicode(b) : char32_t(b);
        return;
    }
    int extra = 0;
    char32_t cp = 0, least = 0;
    if (b >= 0xC2 && b <= 0xDF) {
        extra = 1, cp = b & 0x1F, least = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        extra = 2, cp = b & 0x0F, least = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        extra = 3, cp = b & 0x07, least = 0x10000;
    }
    bool valid = extra > 0 && pos + extra < content.Size();
    for (int i = 1; valid && i <= extra; ++i) {
        const uint8_t next = content.At(pos + i);
        if ((next & 0xC0) != 0x80) valid = false;
        cp = (cp << 6) | (next & 0x3F);
    }
    if (valid && (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) valid = false;
    if (!valid) {
        c.cp = Cp437ToUnicode(b);
        return;
    }
    c.length = 1 + extra;
    c.cp = cp < 0xA0 ? U'\uFFFD' : cp;  // C1 control characters
}

// Word wrap at the character that does not fit: back up to kWrapLookBack characters to the last
// blank, tab or comma (the row keeps it), then the blanks after the break are passed over.
uint64_t WrapBreak(ViewContent& content, TextRow& out, uint64_t pos) {
    uint64_t next = pos;
    if (content.At(pos) != ' ') {
        const int n = static_cast<int>(out.chars.size());
        for (int k = n - 1; k >= std::max(0, n - kWrapLookBack); --k) {
            const char32_t cp = out.chars[k].cp;
            const uint8_t b = content.At(out.chars[k].pos);
            if (b == ' ' || b == kTab || cp == U',') {
                next = out.chars[k].pos + out.chars[k].length;
                out.chars.resize(k + 1);
                break;
            }
        }
    }
    // Blanks are passed over, but never across a multiple of kLongLineBytes (a possible cut).
    while (next < content.Size() && next % kLongLineBytes != 0 && content.At(next) == ' ') ++next;
    return next;
}

}  // namespace

void LayOutTextRow(ViewContent& content, const PageLayout& layout, uint64_t start, TextRow& out) {
    out.chars.clear();
    const uint64_t size = content.Size();
    const bool breaks = layout.wrap || layout.junk;  // the row ends at the window's width
    const int shownEnd = breaks ? layout.width : layout.horizontalOffset + layout.width;
    uint64_t pos = start;
    int column = 0;
    while (pos < size) {
        if (pos > start && IsCutStart(content, layout, pos)) break;
        const uint8_t b = content.At(pos);
        if (!layout.junk && IsLineEndByte(b)) {
            ++pos;
            if (b == kCr && pos < size && content.At(pos) == kLf) ++pos;
            out.next = pos;
            return;
        }
        if (layout.junk && !IsJunkKept(b)) {
            ++pos;
            continue;
        }
        RowChar c;
        c.pos = pos;
        c.column = column;
        if (b == kTab) {
            c.cp = U' ';
            const int tab = layout.junk ? 1 : std::max(layout.tabWidth, 1);
            c.width = tab - column % tab;
        } else {
            DecodeTextChar(content, pos, c);
            c.width = c.cp < 0x7F ? 1 : CharWidth(c.cp);
            if (c.width == 0 && !out.chars.empty() &&
                out.chars.back().pos + out.chars.back().length == pos) {
                // An accent joins the character before it (the terminal's cell keeps two).
                RowChar& base = out.chars.back();
                if (base.markCount < kCellMarks) base.marks[base.markCount++] = c.cp;
                base.length += c.length;
                pos += c.length;
                continue;
            }
            if (c.width == 0) {  // nothing to join: it sits on a blank
                c.marks[c.markCount++] = c.cp;
                c.cp = U' ';
                c.width = 1;
            } else if (c.width < 0) {
                c.cp = U'\uFFFD';
                c.width = 1;
            }
        }
        if (breaks && column + c.width > layout.width && !out.chars.empty()) {
            out.next = layout.wrap ? WrapBreak(content, out, pos) : pos;
            return;
        }
        out.chars.push_back(c);
        column += c.width;
        pos += c.length;
        if (!breaks && column >= shownEnd) {
            // The rest of a long line is passed over, up to its end or its cut.
            while (pos < size && !IsLineStart(content, layout, pos)) ++pos;
            out.next = pos;
            return;
        }
    }
    out.next = pos;
}

uint64_t TextLineStartAtOrBefore(ViewContent& content, const PageLayout& layout, uint64_t offset) {
    if (layout.junk) return offset - offset % kLongLineBytes;
    // A line start lies within two cuts' distance: the bytes before a multiple of
    // kLongLineBytes either hold a line end or make it a cut.
    const uint64_t limit = offset > 3 * kLongLineBytes ? offset - 3 * kLongLineBytes : 0;
    for (uint64_t pos = offset; pos > limit; --pos) {
        if (IsLineStart(content, layout, pos)) return pos;
    }
    return limit == 0 ? 0 : offset - offset % kLongLineBytes;
}

uint64_t TextRowStartBefore(ViewContent& content, const PageLayout& layout, uint64_t start) {
    if (start == 0) return 0;
    uint64_t row = TextLineStartAtOrBefore(content, layout, start - 1);
    TextRow scratch;
    for (;;) {
        LayOutTextRow(content, layout, row, scratch);
        if (scratch.next >= start || scratch.next <= row) return row;
        row = scratch.next;
    }
}

uint64_t TextRowStartOf(ViewContent& content, const PageLayout& layout, uint64_t offset) {
    if (offset >= content.Size()) return TextRowStartBefore(content, layout, content.Size());
    uint64_t row = TextLineStartAtOrBefore(content, layout, offset);
    TextRow scratch;
    for (;;) {
        LayOutTextRow(content, layout, row, scratch);
        if (scratch.next > offset || scratch.next <= row) return row;
        row = scratch.next;
    }
}
