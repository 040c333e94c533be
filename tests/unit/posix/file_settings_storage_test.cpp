/*
 * Tests the settings file on a real file system, in a new temporary directory for each test.
 * SaveSettings and LoadSettings run over a FileSettingsStorage, sometimes wrapped to count the
 * bytes read or to make a write fail. The outcome is read from the file's bytes, the names in the
 * directory and the message boxes of a fake window system, where a failed save leaves exactly one.
 * A load that finds no usable file reports nothing and leaves the defaults.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <vector>

#include "fakes/fake_clock.h"
#include "fakes/fake_window_system.h"
#include "fakes/faulty_write_storage.h"
#include "platform/posix/file_settings_storage.h"
#include "settings/settings_file.h"
#include "support/saver_settings.h"

namespace fs = std::filesystem;

namespace {

// Each value differs from the default, so the old file cannot be mistaken for one saved from
// Settings{}.
const std::string kOldFile = "DrawMode=1\nStartTime=99\nFrameRate=2\n";

// The real storage, counting the bytes its reads hand over.
class CountingStorage final : public SettingsStorage {
 public:
  // Keeps only a reference: the real storage has to outlive this one.
  explicit CountingStorage(SettingsStorage& real) : real_(real) {}
  std::unique_ptr<SettingsInput> OpenForReading() override {
    auto input = real_.OpenForReading();
    // No input stays no input, so a missing file looks the same through the wrapper.
    return input ? std::make_unique<Input>(std::move(input), bytesRead) : nullptr;
  }
  std::unique_ptr<SettingsOutput> CreateReplacement() override { return real_.CreateReplacement(); }

  // Summed over all inputs opened from this storage. They count through a reference to it, so the
  // storage has to outlive them.
  std::size_t bytesRead = 0;

 private:
  class Input final : public SettingsInput {
   public:
    Input(std::unique_ptr<SettingsInput> real, std::size_t& count) : real_(std::move(real)), count_(count) {}
    std::size_t Read(char* buffer, std::size_t capacity) override {
      const std::size_t got = real_->Read(buffer, capacity);
      // Counts what was handed over, not the capacity asked for, which may be larger at the end of
      // a file.
      count_ += got;
      return got;
    }

   private:
    std::unique_ptr<SettingsInput> real_;
    std::size_t& count_;
  };
  SettingsStorage& real_;
};

struct FileStorageTest : testing::Test {
  void SetUp() override {
    // mkdtemp replaces the six X in place, so the pattern has to be a writable string, and
    // directory is set from it only afterwards.
    std::string pattern = (fs::temp_directory_path() / "glimmerdash-settings-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    directory = pattern;
  }
  void TearDown() override {
    // A test may have taken the owner's write permission away, and without it the entries could
    // not be removed.
    fs::permissions(directory, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(directory);
  }

  fs::path File() const { return directory / "Y-GD.ini"; }
  void WriteFile(const std::string& content) const { std::ofstream(File(), std::ios::binary) << content; }
  std::string FileContent() const {
    std::ifstream in(File(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Hidden names are listed too, so a temporary file left behind by a save shows up. Sorted,
  // because a directory is read in no particular order.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Reads through a storage and Settings of its own, so nothing can come from the object that
  // saved.
  Settings Loaded() {
    FileSettingsStorage storage(directory);
    Settings settings;
    LoadSettings(settings, storage);
    return settings;
  }

  fs::path directory;
  // Declared before windows, which is built from it.
  FakeClock clock;
  FakeWindowSystem windows{clock};
};

TEST_F(FileStorageTest, SavesTheExactBytesWithLineFeedsAndNothingElse) {
  FileSettingsStorage storage(directory);
  EXPECT_EQ(storage.Path(), File());
  SaveSettings(Settings{}, storage, windows);
  EXPECT_EQ(FileContent(), kSavedDefaults);
  EXPECT_EQ(Names(), std::vector<std::string>{"Y-GD.ini"});
  EXPECT_TRUE(windows.messageBoxes.empty());
}

TEST_F(FileStorageTest, ASavedFileReadsBackAndReplacesTheOldOne) {
  WriteFile(kOldFile);
  // The old file gets mode 0640, which the saved file has to carry on even when it takes the old
  // one's place as a new file.
  fs::permissions(File(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  FileSettingsStorage storage(directory);
  Settings saved;
  // StartTime and FrameRate differ from both the defaults and the old file, so neither can pass
  // for what was saved.
  saved.DrawMode = 1;
  saved.StartTime = 64;
  saved.FrameRate = 1;
  SaveSettings(saved, storage, windows);
  const Settings loaded = Loaded();
  EXPECT_EQ(loaded.DrawMode, 1);
  EXPECT_EQ(loaded.StartTime, 64);
  EXPECT_EQ(loaded.FrameRate, 1);
  EXPECT_EQ(fs::status(File()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Names(), std::vector<std::string>{"Y-GD.ini"});
}

TEST_F(FileStorageTest, WhatCannotBeReadAsAFileIsNoFile) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
  };
  // Opening a FIFO for reading normally waits for a writer. None comes here, so a storage that
  // simply opened it would hang the test.
  const Case cases[] = {
      {"no file", [](const fs::path&) {}},
      {"a directory", [](const fs::path& file) { fs::create_directory(file); }},
      {"a FIFO nobody writes to", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
      {"a dangling link", [](const fs::path& file) { fs::create_symlink("gone", file); }},
      {"a file that vanished",
       [](const fs::path& file) {
         std::ofstream(file) << "DrawMode=1\n";
         fs::remove(file);
       }},
  };
  for (const Case& c : cases) {
    // Clears what the last case left, which may be a directory; a link is removed itself, not
    // followed.
    fs::remove_all(File());
    c.make(File());
    const Settings settings = Loaded();
    // The defaults, 0, 30 and 0, stand untouched.
    EXPECT_EQ(settings.DrawMode, 0) << c.what;
    EXPECT_EQ(settings.StartTime, 30) << c.what;
    EXPECT_EQ(settings.FrameRate, 0) << c.what;
  }
}

TEST_F(FileStorageTest, AnUnreadableFileIsNoFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  WriteFile("DrawMode=1\n");
  // The file says DrawMode=1, so a 0 shows that it was not read.
  fs::permissions(File(), fs::perms::none);
  EXPECT_EQ(Loaded().DrawMode, 0);
}

// Files that go on and on: no more than the read limit is read from them.
TEST_F(FileStorageTest, ReadsNoMoreThanTheLimit) {
  struct Case {
    const char* what;
    std::function<bool(const fs::path&)> make;  // false: not on this machine
  };
  const Case cases[] = {
      {"a 64 MiB sparse file",
       [](const fs::path& file) {
         // 13 bytes of text, then zeros up to 67108864 bytes. Growing the file by resizing leaves
         // a hole, so it takes up next to no disk space.
         std::ofstream(file, std::ios::binary) << "StartTime=12\n";
         fs::resize_file(file, std::uintmax_t{64} << 20);
         return true;
       }},
      // Reported as a regular file; gigabytes to read.
      {"a link to /proc/self/pagemap",
       [](const fs::path& file) {
         // Not every system offers this file; the case is then left out.
         if (!fs::exists("/proc/self/pagemap")) return false;
         fs::create_symlink("/proc/self/pagemap", file);
         return true;
       }},
  };
  for (const Case& c : cases) {
    fs::remove_all(File());
    if (!c.make(File())) continue;
    FileSettingsStorage file(directory);
    CountingStorage storage(file);
    Settings settings;
    LoadSettings(settings, storage);
    EXPECT_LE(storage.bytesRead, kSettingsReadLimit) << c.what;
    // Without this the limit would also hold for a file that was never opened.
    EXPECT_GT(storage.bytesRead, 0u) << c.what;
    EXPECT_EQ(settings.DrawMode, 0) << c.what;
  }
  // The last case may have left a link here. Removing it first keeps the next write from going
  // through it into /proc.
  fs::remove(File());
  std::ofstream(File(), std::ios::binary) << "StartTime=12\n";
  fs::resize_file(File(), std::uintmax_t{64} << 20);
  EXPECT_EQ(Loaded().StartTime, 12) << "what comes before the limit counts";
}

TEST_F(FileStorageTest, AWriteFailingPartWayLeavesTheOldFileAndNoLeftovers) {
  // Every round expects a failed save, so a save has to make at least seven writes: with fewer,
  // the last rounds would succeed and the checks below would fail.
  for (int failingWrite = 1; failingWrite <= 7; ++failingWrite) {
    // Written again each round, so that a file damaged in one round does not count against the
    // next.
    WriteFile(kOldFile);
    FileSettingsStorage real(directory);
    FaultyWriteStorage storage(real, failingWrite, [] { return false; });  // as when the disk fills up
    // New for each round, so that the count of boxes is that of one save.
    FakeWindowSystem boxes{clock};
    SaveSettings(Settings{}, storage, boxes);
    EXPECT_EQ(FileContent(), kOldFile) << failingWrite;
    EXPECT_EQ(Names(), std::vector<std::string>{"Y-GD.ini"}) << failingWrite;
    EXPECT_EQ(boxes.messageBoxes.size(), 1u) << failingWrite;
  }
}

TEST_F(FileStorageTest, AFileThatCannotBeReplacedStaysAsItWas) {
  // A directory in the file's place cannot be renamed over, not even by root.
  fs::create_directory(File());
  // Something inside shows that the directory was not emptied or made anew, and keeps it from
  // being replaced as an empty one could be.
  std::ofstream(File() / "inside") << "kept";
  FileSettingsStorage storage(directory);
  SaveSettings(Settings{}, storage, windows);
  EXPECT_TRUE(fs::is_directory(File()));
  EXPECT_TRUE(fs::exists(File() / "inside"));
  EXPECT_EQ(Names(), std::vector<std::string>{"Y-GD.ini"});
  EXPECT_EQ(windows.messageBoxes.size(), 1u);
}

TEST_F(FileStorageTest, AMissingDirectoryIsAFailedSave) {
  // The storage may not create the directory it was given.
  FileSettingsStorage storage(directory / "absent");
  SaveSettings(Settings{}, storage, windows);
  EXPECT_FALSE(fs::exists(directory / "absent"));
  EXPECT_EQ(windows.messageBoxes.size(), 1u);
}

TEST_F(FileStorageTest, AReadOnlyDirectoryTakesNoNewFileButAWritableOneIsRewrittenInPlace) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
  // Read and execute let the directory be listed and its files be reached, but no name can be
  // added, removed or renamed.
  fs::permissions(directory, fs::perms::owner_read | fs::perms::owner_exec);
  FileSettingsStorage storage(directory);
  SaveSettings(Settings{}, storage, windows);
  EXPECT_EQ(Names(), std::vector<std::string>{});
  EXPECT_EQ(windows.messageBoxes.size(), 1u);

  fs::permissions(directory, fs::perms::owner_all);
  // The file has to be made while the directory can be written, so the permission is given back
  // and then taken away again.
  WriteFile(kOldFile);
  fs::permissions(directory, fs::perms::owner_read | fs::perms::owner_exec);
  // Putting a new file in the old one's place needs write access to the directory; writing into
  // the existing file needs it only for the file. The save therefore succeeds here.
  SaveSettings(Settings{}, storage, windows);
  EXPECT_EQ(FileContent(), kSavedDefaults);
  // Still the one box from the first save: the second added none.
  EXPECT_EQ(windows.messageBoxes.size(), 1u);
}

// What stands in the file's place when SET writes it: a link is followed to
// the file it leads to, which is then the one written; a file with other
// names keeps them; what is not a regular file is neither replaced nor
// written into.
TEST_F(FileStorageTest, SetWritesThroughLinksAndLeavesWhatIsNoFile) {
  // make sets up the directory before the save and check looks at it afterwards; what the cases
  // share, the boxes and the names, is checked in the loop.
  struct Case {
    const char* what;
    std::function<bool(const fs::path& dir)> make;  // false: not on this machine
    bool saved;                                    // else the failure box
    std::function<void(const fs::path& dir)> check;
  };
  // Follows links, so the checks read the file a link leads to by that file's own name, to show
  // which file was written.
  const auto content = [](const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const auto write = [](const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
  };
  const Case cases[] = {
      {"a link to a file in a dotfiles folder",
       [&](const fs::path& dir) {
         fs::create_directory(dir / "dotfiles");
         write(dir / "dotfiles/Y-GD.ini", kOldFile);
         fs::create_symlink(dir / "dotfiles/Y-GD.ini", dir / "Y-GD.ini");
         return true;
       },
       true,
       [&](const fs::path& dir) {
         // Replacing the name itself would put a regular file where the link was and leave the
         // dotfiles copy old.
         EXPECT_TRUE(fs::is_symlink(dir / "Y-GD.ini"));
         EXPECT_EQ(content(dir / "dotfiles/Y-GD.ini"), kSavedDefaults);
         EXPECT_EQ(fs::read_symlink(dir / "Y-GD.ini"), dir / "dotfiles/Y-GD.ini");
       }},
      {"relative links, one to the next",
       [&](const fs::path& dir) {
         fs::create_directories(dir / "a/b");
         write(dir / "a/b/real.ini", kOldFile);
         // A relative target counts from the folder that holds the link: "b/real.ini" in a/step
         // means a/b/real.ini, not b/real.ini beside Y-GD.ini.
         fs::create_symlink("b/real.ini", dir / "a/step");
         fs::create_symlink("a/step", dir / "Y-GD.ini");
         return true;
       },
       true,
       [&](const fs::path& dir) {
         EXPECT_TRUE(fs::is_symlink(dir / "Y-GD.ini"));
         EXPECT_TRUE(fs::is_symlink(dir / "a/step"));
         EXPECT_EQ(content(dir / "a/b/real.ini"), kSavedDefaults);
         EXPECT_EQ(fs::directory_entry(dir / "a/b").path(), dir / "a/b");
         // The loop's comparison of names covers only the top directory, so a leftover beside the
         // real file has to be looked for here.
         EXPECT_EQ(std::distance(fs::directory_iterator(dir / "a/b"), {}), 1);
       }},
      {"a link to a file not made yet",
       [&](const fs::path& dir) {
         fs::create_directory(dir / "dotfiles");
         // The target's folder exists but the target does not: the save has to create it there and
         // keep the link.
         fs::create_symlink(dir / "dotfiles/new.ini", dir / "Y-GD.ini");
         return true;
       },
       true,
       [&](const fs::path& dir) {
         EXPECT_TRUE(fs::is_symlink(dir / "Y-GD.ini"));
         EXPECT_EQ(content(dir / "dotfiles/new.ini"), kSavedDefaults);
       }},
      {"a file with a second hard link",
       [&](const fs::path& dir) {
         write(dir / "Y-GD.ini", kOldFile);
         // Two names for one file. A new file renamed over Y-GD.ini would part them: other.ini
         // would keep the old text and the link count would drop to 1.
         fs::create_hard_link(dir / "Y-GD.ini", dir / "other.ini");
         return true;
       },
       true,
       [&](const fs::path& dir) {
         EXPECT_EQ(fs::hard_link_count(dir / "Y-GD.ini"), 2u);
         EXPECT_TRUE(fs::equivalent(dir / "Y-GD.ini", dir / "other.ini"));
         EXPECT_EQ(content(dir / "other.ini"), kSavedDefaults);
       }},
      {"a longer file with a second hard link, cut to the new length",
       [&](const fs::path& dir) {
         // 5000 bytes more than the old text, so that writing in place without cutting the file
         // would leave a tail of slashes after the new text.
         write(dir / "Y-GD.ini", kOldFile + std::string(5000, '/'));
         fs::create_hard_link(dir / "Y-GD.ini", dir / "other.ini");
         return true;
       },
       true, [&](const fs::path& dir) { EXPECT_EQ(content(dir / "other.ini"), kSavedDefaults); }},
      {"a FIFO",
       [](const fs::path& dir) { return ::mkfifo((dir / "Y-GD.ini").c_str(), 0600) == 0; },
       false, [](const fs::path& dir) { EXPECT_TRUE(fs::is_fifo(dir / "Y-GD.ini")); }},
      {"a link to a FIFO",
       [](const fs::path& dir) {
         // The link may be made before the pipe it names, since a link's target need not exist.
         // Nobody reads from the pipe, so a plain open for writing would wait for ever.
         fs::create_symlink("pipe", dir / "Y-GD.ini");
         return ::mkfifo((dir / "pipe").c_str(), 0600) == 0;
       },
       false,
       [](const fs::path& dir) {
         EXPECT_TRUE(fs::is_symlink(dir / "Y-GD.ini"));
         EXPECT_TRUE(fs::is_fifo(dir / "pipe"));
       }},
      // A device node of our own, so that nothing but it is at stake.
      {"a link to a character device",
       [](const fs::path& dir) {
         fs::create_symlink("null", dir / "Y-GD.ini");
         // Making a device node takes privileges; where mknod fails the case is left out.
         return ::mknod((dir / "null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0;
       },
       false,
       [](const fs::path& dir) {
         EXPECT_TRUE(fs::is_symlink(dir / "Y-GD.ini"));
         EXPECT_TRUE(fs::is_character_file(dir / "null"));
       }},
      {"links in a loop",
       [](const fs::path& dir) {
         // Each link names the other, so following them never reaches a file, and the save has to
         // give up with its box.
         fs::create_symlink("loop", dir / "Y-GD.ini");
         fs::create_symlink("Y-GD.ini", dir / "loop");
         return true;
       },
       false, [](const fs::path& dir) { EXPECT_TRUE(fs::is_symlink(dir / "Y-GD.ini")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts from an empty directory, whatever the one before it made.
    for (const auto& entry : fs::directory_iterator(directory)) fs::remove_all(entry.path());
    if (!c.make(directory)) continue;
    // Taken after make, so the comparison below shows only what the save did to the top directory.
    const std::vector<std::string> before = Names();
    FileSettingsStorage storage(directory);
    // A fake of its own for each case, so that the boxes counted come from this save alone.
    FakeWindowSystem boxes{clock};
    SaveSettings(Settings{}, storage, boxes);
    EXPECT_EQ(boxes.messageBoxes.size(), c.saved ? 0u : 1u);
    EXPECT_EQ(Names(), before) << "a name was added or taken away";
    c.check(directory);
  }
}

}  // namespace
