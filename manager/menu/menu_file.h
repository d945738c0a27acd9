#pragma once
// The application menu's items and their file VPK_MENU.DAT.
//
// The file: 16 bytes 02 " VorlaMenu (tm)", 1A, 0, the highlighted item's index modulo 256,
// 0, the cursor row, ten zero bytes, 2; then each item as 00 FF, its level (16-bit little
// endian), its description and each script line, every text ended by a zero byte. An item's
// script ends at the 00 that starts the next item or at the end of the file, so a script
// holds no empty line.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr std::string_view kMenuFileName = "VPK_MENU.DAT";
constexpr std::string_view kMenuTitle = "     V O R L A  A P P L I C A T I O N  M E N U";
constexpr int kMenuMaxLevel = 3;
constexpr int kMenuMaxSavedRow = 48;
constexpr int kMenuDescriptionWidth = 58;
// The drawing buffer of the window holds this many rows; the menu never grows beyond it.
constexpr size_t kMenuMaxItems = 500;

struct MenuItem {
    std::string description;
    int level = 0;  // 0 the title, 1-3 the outline levels
    std::vector<std::string> script;
    bool operator==(const MenuItem&) const = default;
};

// A menu as read from its file: the items and the window position they were left at.
struct MenuContents {
    std::vector<MenuItem> items;
    int top = 0;  // the first item shown
    int row = 0;  // the cursor row within the window
};

// The file's bytes for a menu whose highlighted item is top + row.
std::string SerializeMenu(const std::vector<MenuItem>& items, int top, int row);
// The menu of a file's bytes: levels above 3 read as 1; a saved row above 48, or beyond the
// items held, reads as 0; top is the saved index less the row (0 when the row exceeds it).
MenuContents ParseMenu(std::string_view data);

// The one-item menu shown when there is no file.
MenuContents DefaultMenu();
