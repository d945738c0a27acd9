#pragma once
// Finding ASCII rows backwards (text_rows.cpp); the page functions of view_page.h use these.

#include <cstdint>

#include "manager/viewer/view_content.h"
#include "manager/viewer/view_page.h"

// The last line start at or before `offset` (the start, a byte after a line end, or a cut of a
// long line).
uint64_t TextLineStartAtOrBefore(ViewContent& content, const PageLayout& layout, uint64_t offset);
// The row before the one that starts at `start` (`start` may be the size).
uint64_t TextRowStartBefore(ViewContent& content, const PageLayout& layout, uint64_t start);
// The row that holds the byte at `offset` (the last row for the size and beyond).
uint64_t TextRowStartOf(ViewContent& content, const PageLayout& layout, uint64_t offset);
