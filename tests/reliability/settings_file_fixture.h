#pragma once
// What the settings file's reliability tests share: a folder of their own
// for "Y-GD.ini", the user the saver runs as, and a load and a save as the
// saver makes them.
#include <grp.h>
#include <sys/types.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fakes/fake_clock.h"
#include "fakes/fake_window_system.h"
#include "platform/posix/file_settings_storage.h"
#include "settings/settings_file.h"

namespace settings_faults {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;
inline const std::string kOldFile = "//kept\r\nDrawMode=1\r\nStartTime=77\r\nFrameRate=2\r\n";

// Child exit codes.
constexpr int kAsExpected = 0;
constexpr int kWrongOutcome = 1;
constexpr int kCannotArrange = 2;  // the environment does not allow the fault

inline std::string Content(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

inline void Write(const fs::path& file, const std::string& content) {
  std::ofstream(file, std::ios::binary) << content;
}

// Who runs the saver: a user, and the groups they belong to.
struct Identity {
  uid_t uid = kNobody;
  gid_t gid = kNobody;
  std::vector<gid_t> groups;
};

// Root writes into read-only directories and reads unreadable files: the
// child gives up root first, as a user's saver never has it.
inline bool BecomeUnprivileged(const Identity& who = {}) {
  if (::geteuid() != 0) return who.uid == kNobody && ::geteuid() != 0;
  return ::setgroups(who.groups.size(), who.groups.data()) == 0 && ::setresgid(who.gid, who.gid, who.gid) == 0 &&
         ::setresuid(who.uid, who.uid, who.uid) == 0;
}

// A save as the panel's SET makes it; true when it reported the failure.
inline bool SaveFailed(const fs::path& directory) {
  FakeClock clock;
  FakeWindowSystem windows(clock);
  FileSettingsStorage storage(directory);
  Settings settings;
  SaveSettings(settings, storage, windows);
  return windows.messageBoxes.size() == 1 && windows.messageBoxes[0].text == "設定が書き込めなかったです(/_;)";
}

inline Settings Loaded(const fs::path& directory) {
  FileSettingsStorage storage(directory);
  Settings settings;
  LoadSettings(settings, storage);
  return settings;
}

inline bool IsDefault(const Settings& s) { return s.DrawMode == 0 && s.StartTime == 30 && s.FrameRate == 0; }

inline std::size_t EntriesIn(const fs::path& directory) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(directory), fs::directory_iterator()));
}

class SettingsFileFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "glimmerdash-faults-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    directory = pattern;
    fs::permissions(directory, fs::perms::all);  // reachable by the unprivileged child
    file = directory / "Y-GD.ini";
  }
  void TearDown() override {
    fs::permissions(directory, fs::perms::owner_all, fs::perm_options::add);
    if (fs::exists(file)) fs::permissions(file, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(directory);
  }

  fs::path directory;
  fs::path file;
};

}  // namespace settings_faults
