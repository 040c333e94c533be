#pragma once
#include <memory>

#include "platform/settings_storage.h"

// No settings file: the defaults hold.
class NoSettingsFile : public SettingsStorage {
 public:
  std::unique_ptr<SettingsInput> OpenForReading() override { return nullptr; }
  std::unique_ptr<SettingsOutput> CreateReplacement() override { return nullptr; }
};
