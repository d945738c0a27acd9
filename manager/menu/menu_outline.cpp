/*
 * Edits an outline held as one flat vector, where the tree exists only in the level numbers and an
 * item's children directly follow it. The moves find an item's block with SubtreeEnd, then either
 * rotate it past a sibling block or shift the levels throughout it, so that children travel with
 * their parent. TreePieces reads the same levels forward to choose the branches. Nothing is kept
 * between calls, so callers must carry on with the index a function returns.
 */
#include "manager/menu/menu_outline.h"

#include <algorithm>

namespace {

constexpr std::string_view kPieceJunction = "\xC3\xC4\xC4";
constexpr std::string_view kPieceCorner = "\xC0\xC4\xC4";
constexpr std::string_view kPieceLine = "\xB3  ";
constexpr std::string_view kPieceBlank = "   ";

// Whether an item of `level` follows `index` at that level before the outline climbs above it.
bool HasLaterAtLevel(const std::vector<MenuItem>& items, size_t index, int level) {
    // Deeper items are passed over: with levels 1 2 3 2, the item at index 1 finds its sibling at
    // index 3.
    for (size_t i = index + 1; i < items.size(); ++i) {
        if (items[i].level < level) return false;
        if (items[i].level == level) return true;
    }
    return false;
}

// Exchanges the adjacent blocks [a, b) and [b, c); returns where the block [b, c) begins.
size_t SwapBlocks(std::vector<MenuItem>& items, size_t a, size_t b, size_t c) {
    std::rotate(items.begin() + static_cast<long>(a), items.begin() + static_cast<long>(b),
                items.begin() + static_cast<long>(c));
    return a;
}

}  // namespace

size_t SubtreeEnd(const std::vector<MenuItem>& items, size_t index) {
    size_t end = index + 1;
    while (end < items.size() && items[end].level > items[index].level) ++end;
    return end;
}

size_t InsertItemAfter(std::vector<MenuItem>& items, size_t index, std::string description) {
    MenuItem item;
    item.description = std::move(description);
    // The new item becomes the first child of `index`; after a level 3 item the cap makes it the
    // next sibling instead.
    item.level = index < items.size() ? std::min(items[index].level + 1, kMenuMaxLevel) : 1;
    const size_t at = std::min(index + 1, items.size());
    items.insert(items.begin() + static_cast<long>(at), std::move(item));
    return at;
}

void DeleteItem(std::vector<MenuItem>& items, size_t index) {
    if (index < items.size()) items.erase(items.begin() + static_cast<long>(index));
}

size_t MoveItemUp(std::vector<MenuItem>& items, size_t index) {
    if (index == 0 || index >= items.size()) return index;
    const int level = items[index].level;
    size_t sibling = index;
    while (sibling > 0) {
        --sibling;
        if (items[sibling].level < level) return index;  // the parent: no sibling above
        if (items[sibling].level == level) break;
    }
    if (items[sibling].level != level) return index;
    return SwapBlocks(items, sibling, index, SubtreeEnd(items, index));
}

size_t MoveItemDown(std::vector<MenuItem>& items, size_t index) {
    if (index >= items.size()) return index;
    const size_t end = SubtreeEnd(items, index);
    if (end >= items.size() || items[end].level != items[index].level) return index;
    const size_t nextEnd = SubtreeEnd(items, end);
    // An item at 2 with one child, followed by a sibling block of three, has end 4 and nextEnd 7,
    // so it lands at 2 + 3 = 5.
    return SwapBlocks(items, index, end, nextEnd) + (nextEnd - end);
}

bool MoveItemLeft(std::vector<MenuItem>& items, size_t index) {
    if (index >= items.size() || items[index].level <= 1) return false;
    const size_t end = SubtreeEnd(items, index);
    // Later siblings keep their level and so become children of the item: moving the first 2 of
    // levels 1 2 2 left gives 1 1 2.
    for (size_t i = index; i < end; ++i) --items[i].level;
    return true;
}

bool MoveItemRight(std::vector<MenuItem>& items, size_t index) {
    if (index == 0 || index >= items.size()) return false;
    if (items[index].level == 0 || items[index].level > items[index - 1].level) return false;
    const size_t end = SubtreeEnd(items, index);
    // The whole subtree is tested before a level changes, so a refusal leaves the outline as it
    // was.
    for (size_t i = index; i < end; ++i)
        if (items[i].level >= kMenuMaxLevel) return false;
    for (size_t i = index; i < end; ++i) ++items[i].level;
    return true;
}

std::string TreePieces(const std::vector<MenuItem>& items, size_t index) {
    std::string pieces;
    // With levels 0 1 2 1, index 2 gets a vertical line, because a level 1 item follows, and then
    // a corner: six cells, three per level.
    const int level = items[index].level;
    for (int outer = 1; outer < level; ++outer) {
        // The ancestor at `outer` continues when a later item of that level follows before
        // the outline climbs above it.
        pieces += HasLaterAtLevel(items, index, outer) ? kPieceLine : kPieceBlank;
    }
    if (level >= 1) pieces += HasLaterAtLevel(items, index, level) ? kPieceJunction : kPieceCorner;
    return pieces;
}
