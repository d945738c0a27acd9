#pragma once
// The desktop of the graphical session: the directory XDG_DESKTOP_DIR names in
// $XDG_CONFIG_HOME/user-dirs.dirs (default ~/.config/user-dirs.dirs), else ~/Desktop. A
// shadow of a file there is a symbolic link to the file's absolute host path.

#include <string>
#include <string_view>

#include "platform/errors.h"

// The desktop's host path ("" when no home directory is known).
std::string DesktopDir();
// Whether the desktop directory exists.
bool DesktopExists();

// Makes a symbolic link on the desktop to the file at `path` (drive form or host form), under
// the file's own name; when an entry of that name exists, under "name (2)", "name (3)", ...,
// never replacing an entry. `linkName` receives the name used. 2 when the file does not
// exist, 3 when the desktop does not.
ErrorCode CreateDesktopLink(std::string_view path, std::string& linkName);
