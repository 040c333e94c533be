#pragma once
#include <cstddef>
#include <memory>
#include <string_view>

// The bytes of the settings file, read in order.
class SettingsInput {
 public:
  virtual ~SettingsInput() = default;
  // Up to `capacity` bytes into `buffer`; 0 at the end of the file or on an error.
  virtual std::size_t Read(char* buffer, std::size_t capacity) = 0;
};

// New content for the settings file, written beside it (or, where the
// storage must, held to be written over it). The old file is changed only by
// Commit; dropping an uncommitted output removes what was written.
class SettingsOutput {
 public:
  virtual ~SettingsOutput() = default;
  // Appends text whose lines end in '\n', stored as the platform's text files store them.
  virtual bool Write(std::string_view text) = 0;
  // Closes the new content and puts it in the settings file's place; on
  // false the old file is as it was.
  virtual bool Commit() = 0;
};

// The settings file's name, in the current directory.
inline constexpr std::string_view kSettingsFileName = "Y-GD.ini";

// Where "Y-GD.ini" lives.
class SettingsStorage {
 public:
  virtual ~SettingsStorage() = default;
  // The settings file, or nullptr when there is none that can be read.
  virtual std::unique_ptr<SettingsInput> OpenForReading() = 0;
  // An empty replacement for the settings file, or nullptr when none can be made.
  virtual std::unique_ptr<SettingsOutput> CreateReplacement() = 0;
};
