#pragma once
// The attributes commands of the file window (a, Ctrl+A): read-only, archive, system and
// hidden set or cleared on the highlighted file or on every tagged one, written through the
// file-system layer, and the records updated in place.

#include <cstddef>
#include <cstdint>
#include <string_view>

// The changes of an attribute text such as "+R-A": for each of R, A, S and H its first
// occurrence counts, "+" before it sets the attribute, "-" clears it, no sign leaves it.
struct AttributeChange {
    uint16_t set = 0;
    uint16_t clear = 0;
};
AttributeChange ParseAttributeChange(std::string_view text);
uint16_t ApplyAttributeChange(uint16_t attributes, const AttributeChange& change);

// a: the change asked for and written to the current list's entry at `index`. Returns 0 when
// done, the ending key of the prompt when it was not Enter, or the answer to the error.
int AttributesOne(size_t index);
// Ctrl+A: the change asked for once and written to every tagged, matching entry whose
// attributes it changes; each written entry loses its pending bit. r and c are the cursor's
// page row and column.
void AttributesTagged(int& r, int& c);
