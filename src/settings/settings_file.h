#pragma once
#include "sim/run_parameters.h"

class SettingsStorage;  // where "Y-GD.ini" is read and written
class WindowSystem;

// Reads the settings file, if any, then validates.
void LoadSettings(Settings& settings, SettingsStorage& storage);

// Writes the seven lines from the current user settings; on failure shows
// the message box and leaves any old file as it was.
void SaveSettings(const Settings& settings, SettingsStorage& storage, WindowSystem& windows);
