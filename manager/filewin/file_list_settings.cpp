// The file lists' settings taken from the settings record.

#include "manager/filewin/file_list_settings.h"

#include "core/file_sort.h"
#include "manager/filewin/filespec_prompt.h"
#include "settings/settings_record.h"

void TakeFileListSettings() {
    gSort.sortBy = gSettings.sortMethod;
    gSort.descending = gSettings.sortDescending;
    gSort.sortPath = false;
    TakeFilespecSettings();
}
