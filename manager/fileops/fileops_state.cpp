/*
 * Holds the one state object that the file operations share.
 */
#include "manager/fileops/fileops_state.h"

FileOpsState gFileOps;

void ResetFileOps() {
    gFileOps = FileOpsState();
}
