#pragma once
// Handing the values of the settings record to the process globals and the layers that keep
// copies of them (after start-up and after the configuration program saved).

void ApplySettings();
