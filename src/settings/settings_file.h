#pragma once
#include <cstddef>

#include "platform/settings_storage.h"
#include "sim/run_parameters.h"

class WindowSystem;

// Reads the settings file, if any, then validates.
void LoadSettings(Settings& settings, SettingsStorage& storage);

// How much of the settings file is read: the file the panel writes is about
// 200 bytes, and a file or link in its place that never ends (a /proc file,
// a huge sparse file) must not hold the saver up. The rest is as if absent.
inline constexpr std::size_t kSettingsReadLimit = std::size_t{1} << 20;

// Assigns the user settings named in the settings file, in file order; with
// no file they keep their values. The file is read in pieces of at most 127
// characters, each ending after a line feed, up to kSettingsReadLimit bytes.
// A CR before the line feed is white space to the number and never part of a
// key, so CR LF and LF read alike.
void ReadSettingsFile(Settings& settings, SettingsStorage& storage);

// Writes the seven lines from the current user settings; on failure shows
// the message box and leaves any old file as it was.
void SaveSettings(const Settings& settings, SettingsStorage& storage, WindowSystem& windows);
