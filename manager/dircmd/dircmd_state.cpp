/*
 * Sets the volume label service to the platform's SetVolumeLabel, at start and on reset.
 */
#include "manager/dircmd/dircmd_state.h"

#include "platform/fs.h"

DirCommandsState gDirCommands{SetVolumeLabel};

void ResetDirCommands() {
    gDirCommands = DirCommandsState{SetVolumeLabel};
}
