#pragma once
// The settings items of the two configuration pages: where each stands, its key, its label,
// the text of its value and what its key does to the settings record.

#include <span>
#include <string>

#include "settings/settings_record.h"

constexpr int kConfigPageCount = 2;

struct ConfigItem {
    char key;  // upper case; the pages take either case
    int row;
    const char* label;
};

// Section titles of a page.
struct ConfigSection {
    int row;
    const char* title;
};

// The keys of the two edit-box items on page 1.
constexpr char kItemEditor = '1';
constexpr char kItemViewer = '2';

std::span<const ConfigItem> PageItems(int page);  // page 1 or 2
std::span<const ConfigSection> PageSections(int page);
// The column of a page's values (page 1: 40, page 2: 50).
int PageValueColumn(int page);

// The item of `page` that `key` selects (letters in either case); null for other keys.
const ConfigItem* FindPageItem(int page, int key);

// The value an item shows, in code page 437 bytes.
std::string ItemValueText(const SettingsRecord& record, char itemKey);

// Cycles or toggles the item's value. The edit-box items are not changed here.
void ChangeItem(SettingsRecord& record, char itemKey);
