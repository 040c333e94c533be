// The user's "Y-GD.ini" survives every way a save can fail, and no file in
// its place, however hostile, does more than leave the defaults.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fakes/fake_clock.h"
#include "fakes/fake_window_system.h"
#include "fakes/faulty_write_storage.h"
#include "platform/posix/file_settings_storage.h"
#include "platform/posix/signal_cleanup.h"
#include "reliability/child_process.h"
#include "reliability/settings_file_fixture.h"
#include "settings/settings_file.h"

namespace {

using namespace settings_faults;

void WriteProcFile(const char* path, const std::string& text) {
  std::ofstream(path) << text;
}

// Mounts of our own; without root, inside a user namespace where we are root.
bool EnterOwnMountNamespace() {
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  if (uid == 0) return ::unshare(CLONE_NEWNS) == 0;
  if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
  WriteProcFile("/proc/self/setgroups", "deny");
  WriteProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
  WriteProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
  return ::geteuid() == 0;
}

TEST_F(SettingsFileFaults, SaveIntoAReadOnlyDirectoryKeepsTheOldFile) {
  Write(file, kOldFile);
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read |
                            fs::perms::group_read);
  fs::permissions(directory, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                 fs::perms::others_exec | fs::perms::group_read | fs::perms::group_exec);
  const int status = RunInChild([&] {
    if (!BecomeUnprivileged()) return kCannotArrange;
    return SaveFailed(directory) ? kAsExpected : kWrongOutcome;
  });
  ASSERT_FALSE(ExitedWith(status, kCannotArrange)) << "cannot give up root";
  EXPECT_TRUE(ExitedWith(status, kAsExpected));
  EXPECT_EQ(Content(file), kOldFile);
  EXPECT_EQ(EntriesIn(directory), 1u);
}

TEST_F(SettingsFileFaults, AnUnreadableFileLeavesTheDefaults) {
  Write(file, "DrawMode=1\nStartTime=50\n");
  fs::permissions(file, fs::perms::none);
  const int status = RunInChild([&] {
    if (!BecomeUnprivileged()) return kCannotArrange;
    return IsDefault(Loaded(directory)) ? kAsExpected : kWrongOutcome;
  });
  ASSERT_FALSE(ExitedWith(status, kCannotArrange)) << "cannot give up root";
  EXPECT_TRUE(ExitedWith(status, kAsExpected));
}

// A small tmpfs of its own, filled up: the disk is really full, for the
// temporary file and for any growth of the old one.
TEST_F(SettingsFileFaults, SaveOntoAFullDiskKeepsTheOldFile) {
  const int status = RunInChild([&] {
    if (!EnterOwnMountNamespace()) return kCannotArrange;
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return kCannotArrange;
    if (::mount("tmpfs", directory.c_str(), "tmpfs", 0, "size=64k") != 0) return kCannotArrange;
    Write(file, kOldFile);
    // Fill every block that is left.
    const int filler = ::open((directory / "filler").c_str(), O_WRONLY | O_CREAT, 0600);
    const std::string block(4096, 'x');
    while (::write(filler, block.data(), block.size()) > 0) {
    }
    while (::write(filler, block.data(), 1) > 0) {
    }
    ::close(filler);
    const bool reported = SaveFailed(directory);
    const bool kept = Content(file) == kOldFile;
    const bool noLeftovers = EntriesIn(directory) == 2;
    return reported && kept && noLeftovers ? kAsExpected : kWrongOutcome;
  });
  if (ExitedWith(status, kCannotArrange)) GTEST_SKIP() << "no mount namespace for a small tmpfs here";
  EXPECT_TRUE(ExitedWith(status, kAsExpected));
}

// A file with a second name is rewritten in place; when the full disk cannot
// take the new bytes, that too is reported.
TEST_F(SettingsFileFaults, AnInPlaceRewriteOntoAFullDiskIsReported) {
  const int status = RunInChild([&] {
    if (!EnterOwnMountNamespace()) return kCannotArrange;
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return kCannotArrange;
    if (::mount("tmpfs", directory.c_str(), "tmpfs", 0, "size=64k") != 0) return kCannotArrange;
    Write(file, "");
    if (::link(file.c_str(), (directory / "other.ini").c_str()) != 0) return kCannotArrange;
    const int filler = ::open((directory / "filler").c_str(), O_WRONLY | O_CREAT, 0600);
    const std::string block(4096, 'x');
    while (::write(filler, block.data(), block.size()) > 0) {
    }
    ::close(filler);
    const bool reported = SaveFailed(directory);
    return reported && EntriesIn(directory) == 3 ? kAsExpected : kWrongOutcome;
  });
  if (ExitedWith(status, kCannotArrange)) GTEST_SKIP() << "no mount namespace for a small tmpfs here";
  EXPECT_TRUE(ExitedWith(status, kAsExpected));
}

// No byte may be written (ulimit -f 0): the write fails, as on a full disk,
// rather than the file-size signal ending the program with a temporary left.
TEST_F(SettingsFileFaults, SaveBeyondTheFileSizeLimitIsReportedAndLeavesNothing) {
  Write(file, kOldFile);
  const int status = RunInChild([&] {
    RemoveLeftoversOnTerminationSignals();
    const rlimit none{0, 0};
    if (::setrlimit(RLIMIT_FSIZE, &none) != 0) return kCannotArrange;
    return SaveFailed(directory) ? kAsExpected : kWrongOutcome;
  });
  ASSERT_FALSE(ExitedWith(status, kCannotArrange)) << "cannot lower the file-size limit";
  EXPECT_TRUE(ExitedWith(status, kAsExpected)) << "wait status " << status;
  EXPECT_EQ(Content(file), kOldFile);
  EXPECT_EQ(EntriesIn(directory), 1u);
}

TEST_F(SettingsFileFaults, ASaveKilledHalfWayKeepsTheOldFile) {
  for (int fatalWrite = 1; fatalWrite <= 8; ++fatalWrite) {  // 8: killed just before the rename
    SCOPED_TRACE(fatalWrite);
    Write(file, kOldFile);
    const int status = RunInChild([&] {
      FakeClock clock;
      FakeWindowSystem windows(clock);
      FileSettingsStorage real(directory);
      // Killed inside SaveSettings, half way through a line or just before the rename.
      FaultyWriteStorage storage(real, fatalWrite, [] { return ::kill(::getpid(), SIGKILL) == 0; });
      SaveSettings(Settings{}, storage, windows);
      return kWrongOutcome;  // not reached
    });
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(Content(file), kOldFile);
    const Settings next = Loaded(directory);
    EXPECT_EQ(next.DrawMode, 1);
    EXPECT_EQ(next.StartTime, 77);
    EXPECT_EQ(next.FrameRate, 2);
  }
}

// What can stand in the file's place: each leaves the defaults.
struct HostileFile {
  const char* name;
  void (*make)(const fs::path& file);
};

void MakeDirectory(const fs::path& file) {
  fs::create_directory(file);
  Write(file / "DrawMode=1", "StartTime=50\n");
}

void MakeBinaryJunk(const fs::path& file) {
  std::string junk(1 << 20, '\0');
  std::uint32_t state = 1;
  for (char& c : junk) {
    state = state * 1664525u + 1013904223u;
    c = static_cast<char>(state >> 24);
    if (c == '=') c = '\x80';  // no byte is a setting's "="
  }
  Write(file, junk);
}

void MakeFifo(const fs::path& file) { ::mkfifo(file.c_str(), 0666); }

void MakeDanglingLink(const fs::path& file) { fs::create_symlink(file.parent_path() / "absent", file); }

class HostileSettingsFile : public SettingsFileFaults, public ::testing::WithParamInterface<HostileFile> {};

TEST_P(HostileSettingsFile, LeavesTheDefaults) {
  GetParam().make(file);
  EXPECT_TRUE(IsDefault(Loaded(directory)));
}

INSTANTIATE_TEST_SUITE_P(Each, HostileSettingsFile,
                         ::testing::Values(HostileFile{"Directory", MakeDirectory},
                                           HostileFile{"BinaryJunk", MakeBinaryJunk},
                                           HostileFile{"Fifo", MakeFifo},
                                           HostileFile{"DanglingLink", MakeDanglingLink}),
                         [](const ::testing::TestParamInfo<HostileFile>& param) { return std::string(param.param.name); });

// 100 MB of real lines: no more than the read limit is read, through a fixed
// buffer, so memory does not grow with the file; a setting beyond the limit
// is as if absent.
TEST_F(SettingsFileFaults, AHugeFileIsReadOnlyUpToTheLimitInBoundedMemory) {
  std::string block;
  while (block.size() < (1u << 20)) block += "DrawMode=1\n//padding padding padding padding\nFrameRate=9\n";
  {
    std::ofstream out(file, std::ios::binary);
    out << "StartTime=12\n";
    for (int i = 0; i < 100; ++i) out << block;
    out << "StartTime=40\nDrawMode=7\n";
  }
  ASSERT_GE(fs::file_size(file), 100u << 20);
  rusage before{};
  ::getrusage(RUSAGE_SELF, &before);
  const Settings loaded = Loaded(directory);
  rusage after{};
  ::getrusage(RUSAGE_SELF, &after);
  EXPECT_EQ(loaded.StartTime, 12);  // the 40 lies beyond the limit
  EXPECT_EQ(loaded.DrawMode, 1);    // nor does the 7 count
  EXPECT_EQ(loaded.FrameRate, 0);   // 9 is out of range
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 16 * 1024) << "peak resident size grew in KiB";
}

}  // namespace
