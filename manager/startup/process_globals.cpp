/*
 * Defines the start-up values and resets them by assigning fresh defaults.
 */
#include "manager/startup/process_globals.h"

ProcessGlobals gProcess;

void ResetProcessGlobals() {
    gProcess = ProcessGlobals();
}
