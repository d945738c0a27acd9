#pragma once
// Changes to the menu's outline. An item's subtree is the item and the items after it of a
// greater level; its siblings are the items of its level under the same parent.

#include <string>
#include <string_view>
#include <vector>

#include "manager/menu/menu_file.h"

// The end (one past the last item) of the subtree of `index`.
size_t SubtreeEnd(const std::vector<MenuItem>& items, size_t index);

// A new item after `index`, one level deeper (at most level 3); returns its index.
size_t InsertItemAfter(std::vector<MenuItem>& items, size_t index, std::string description);
// Removes one item; its children stay where they are, at their levels.
void DeleteItem(std::vector<MenuItem>& items, size_t index);

// Move mode. Each returns the item's new index, unchanged when the move is not possible.
// Up / Down: the item and its subtree change places with the sibling block before / after
// it, never leaving their parent.
size_t MoveItemUp(std::vector<MenuItem>& items, size_t index);
size_t MoveItemDown(std::vector<MenuItem>& items, size_t index);
// Left: the item and its subtree one level higher in the outline (not above level 1).
// Right: one level deeper, while the item stays at most one deeper than the item above and
// no item of the subtree passes level 3.
bool MoveItemLeft(std::vector<MenuItem>& items, size_t index);
bool MoveItemRight(std::vector<MenuItem>& items, size_t index);

// The tree pieces in front of an item's description with the tree graphics on (code page
// 437): for each level from 1 to the item's, three cells: a junction for the item with a later
// sibling, a corner for the last one, a vertical line where an outer level continues.
std::string TreePieces(const std::vector<MenuItem>& items, size_t index);
