/*
 * Holds the start-up values; a reset assigns a default-constructed set over them.
 */
#include "manager/process/process_globals.h"

ProcessGlobals gProcess;

void ResetProcessGlobals() {
    gProcess = ProcessGlobals();
}
