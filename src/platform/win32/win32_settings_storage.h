#pragma once
#include <string>

#include "platform/settings_storage.h"

// "Y-GD.ini" in the current directory, as the saver has always kept it, with
// a per-user fallback for the systems that start screen savers in a folder a
// standard user may not write (the system folder, with no file
// virtualization for 64-bit programs):
// - the file in the per-user folder, once it exists, is the one read and written;
// - otherwise the file in the current directory is read, and written when it
//   can be; when it cannot (a file that cannot be opened for writing, a
//   folder, device or pipe in its place, no file at all in a folder that
//   cannot be written), the per-user file is made.
// So the last file written is always the one read next. A symbolic link or
// junction is followed: the file it leads to is replaced, the new file made
// beside that one, so the link stays and shows the new settings. A file with
// a second hard link is rewritten in place, so that every name keeps showing
// it; so is a file beside which no file can be made.
class Win32SettingsStorage final : public SettingsStorage {
 public:
  // `userFolder` holds the per-user file; the default is "GlimmerDash" in the
  // user's application data folder.
  explicit Win32SettingsStorage(std::wstring userFolder = DefaultUserFolder());

  std::unique_ptr<SettingsInput> OpenForReading() override;
  std::unique_ptr<SettingsOutput> CreateReplacement() override;

  static std::wstring DefaultUserFolder();

 private:
  std::wstring userFolder_;
};
