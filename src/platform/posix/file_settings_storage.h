#pragma once
#include <filesystem>

#include "platform/settings_storage.h"

// "Y-GD.ini" as a POSIX file. A new content is written to a file beside it
// and renamed over it once it is whole and on disk; where no file can be made
// beside it, where the new file cannot have the old one's owner, group, mode
// or extended attributes, or where it has several hard links, it is
// rewritten in place.
class FileSettingsStorage final : public SettingsStorage {
 public:
  // The file in `directory`; the default is the current directory.
  explicit FileSettingsStorage(const std::filesystem::path& directory = {});

  const std::filesystem::path& Path() const { return path_; }

  std::unique_ptr<SettingsInput> OpenForReading() override;
  std::unique_ptr<SettingsOutput> CreateReplacement() override;

 private:
  std::filesystem::path path_;
};
