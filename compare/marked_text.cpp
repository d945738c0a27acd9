// Strings with colour markers.

#include "compare/marked_text.h"

#include "compare/colour_setup.h"
#include "screen/screen.h"

namespace {

// A percent sign at the end of the text, or before anything but a valid slot digit, is no marker
// and is written as it stands.
bool IsMarker(std::string_view text, size_t k) {
    return text[k] == '%' && k + 1 < text.size() && text[k + 1] >= '0' &&
           text[k + 1] < '0' + kColourSlotCount;
}

}  // namespace

namespace {

// On return attr holds the colour last switched to, even when no text followed that marker;
// WriteMarkedRow fills with it.
int WriteMarked(int row, int col, std::string_view text, uint8_t& attr) {
    attr = gQdxColours.slot[kSlotBase];
    int written = 0;
    size_t runStart = 0;
    auto flush = [&](size_t end) {
        if (end > runStart) {
            std::string_view run = text.substr(runStart, end - runStart);
            int at = col + written;
            // Markers take no cells, so the position comes from the cells written: at 85 means
            // column 5 of the next row.
            WriteText(row + at / kScreenColumns, at % kScreenColumns, run, attr);
            written += static_cast<int>(run.size());
        }
    };
    for (size_t k = 0; k < text.size(); ++k) {
        if (!IsMarker(text, k)) continue;
        flush(k);
        attr = gQdxColours.slot[text[k + 1] - '0'];
        // Steps over the digit, so the next run starts behind the marker.
        ++k;
        runStart = k + 1;
    }
    flush(text.size());
    return written;
}

}  // namespace

int WriteMarkedText(int row, int col, std::string_view text) {
    uint8_t attr = 0;
    return WriteMarked(row, col, text, attr);
}

void WriteMarkedRow(int row, std::string_view text) {
    uint8_t attr = 0;
    int written = WriteMarked(row, 0, text, attr);
    if (written < kScreenColumns) FillCells(row, written, kScreenColumns - written, ' ', attr);
}
