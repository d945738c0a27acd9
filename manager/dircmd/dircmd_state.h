#pragma once
// What the directory commands keep: nothing between calls but the one service that changes the
// volume itself, which tests replace (a test must never relabel the machine's own file system).

#include <string_view>

#include "platform/errors.h"

struct DirCommandsState {
    // Writes a drive's volume label: the platform's, unless a test put its own here.
    ErrorCode (*setVolumeLabel)(char letter, std::string_view label) = nullptr;
};
extern DirCommandsState gDirCommands;
// The platform's label writer back in place.
void ResetDirCommands();
