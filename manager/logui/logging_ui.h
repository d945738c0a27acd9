#pragma once
// Points the logging engine's hooks (core/logging.h) at the screen layer: the spinner, the
// interrupt bar, the Esc check, the logo and statistics fields, the error boxes.

// Installs every hook. The quit hook is left as it is when one is installed already (start-up
// installs the real quit); otherwise Q restores the screen and ends the process with 0.
void InstallLoggingUi();

// The interrupt bar of a walk stopped with Esc.
void ShowLogInterruptBar();
