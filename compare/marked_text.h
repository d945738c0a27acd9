#pragma once
// Screen strings with colour markers: "%" and a digit switch the following characters to
// that colour slot; text before the first marker is in slot 0.

#include <string>
#include <string_view>

// Writes the string (code page 437) from (row, col); a run past column 79 goes on in the next
// row. Returns the number of cells written.
int WriteMarkedText(int row, int col, std::string_view text);
// Writes the string and fills the rest of the row with blanks in the last colour.
void WriteMarkedRow(int row, std::string_view text);
