#pragma once
#include <memory>
#include <string>

#include "platform/settings_storage.h"

// A settings file read as if `lines` followed its content (on a line of
// their own), or were all of it when there is no file. Writing goes to the
// file unchanged.
class AppendedSettingsStorage final : public SettingsStorage {
 public:
  AppendedSettingsStorage(SettingsStorage& file, std::string lines);

  std::unique_ptr<SettingsInput> OpenForReading() override;
  std::unique_ptr<SettingsOutput> CreateReplacement() override { return file_.CreateReplacement(); }

 private:
  SettingsStorage& file_;
  std::string lines_;
};
