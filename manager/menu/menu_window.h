#pragma once
// The application menu: a full-screen window over the user's outline of command scripts,
// read from VPK_MENU.DAT each time it opens and saved when it is left.

#include <string>
#include <vector>

#include "manager/menu/menu_file.h"

// The menu window; fileIndex is the highlighted entry of the current pane's list, or -1 from
// the directory window. Returns after the menu has been saved.
void ApplicationMenu(int fileIndex);

// ---- Shared by the window's parts (menu_window.cpp, menu_script.cpp) ------------------------

struct MenuWindow {
    std::vector<MenuItem> items;
    int top = 0;
    int row = 0;
    std::string path;         // where the file was found ("" when it was not)
    bool unreadable = false;  // found but could not be read
    bool changed = false;
    bool graphics = false;
    int fileIndex = -1;
};

// Rows of the item area and where it starts.
constexpr int kMenuFirstRow = 3;
constexpr int kMenuFirstColumn = 11;
int MenuVisibleRows();
// The frame of the window with its title (rows 0 to three above the bottom row).
void DrawMenuFrame();
// A message on bar row 3 with the Enter-key ok mark; a key is awaited.
void ShowMenuMessage(std::string_view text, bool beep = false);

// The script editor over the item at `index`; Tab and Shift+Tab move it to the next and
// previous item.
void EditMenuScripts(MenuWindow& w, size_t& index);
