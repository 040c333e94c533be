/*
 * Saves and loads settings through the real FileSettingsStorage in a temporary directory made for
 * each test, then looks at what is left on disk. SaveSettings and LoadSettings drive the storage,
 * and the tests compare file bytes, directory entries, loaded values and the number of message
 * boxes. FailingWriteStorage sits between SaveSettings and the real storage to break off a save at
 * a chosen write. The helpers share the fixture's directory, so a test sets up its file and
 * permissions there before it saves or loads.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <vector>

#include "fakes/fake_clock.h"
#include "fakes/fake_window_system.h"
#include "platform/soft/file_settings_storage.h"
#include "settings/settings_file.h"

namespace fs = std::filesystem;

namespace {

// Each value differs from the defaults 0, 30 and 0, so a file that was wrongly replaced shows up
// in a comparison.
const std::string kOldFile = "DrawMode=1\nStartTime=99\nFrameRate=2\n";

const std::string kSavedDefaults =
    "//Yuzo_pak's - GlimmerDash Option Datafile\n"
    "///////////////////////////////////////////////////\n"
    "DrawMode=0\nStartTime=30\nFrameRate=0\n"
    "\n//FrameRate (0 1/30Sec (1 1/15Sec (2 1/10Sec\n"
    "\n//Default:0,30,0\n";

// The real storage with the n-th write failing, as when the disk fills up part way.
class FailingWriteStorage final : public SettingsStorage {
 public:
  // failingWrite counts from 1 and starts anew for each output. The real storage is held by
  // reference and must outlive this object.
  FailingWriteStorage(SettingsStorage& real, int failingWrite) : real_(real), failingWrite_(failingWrite) {}
  std::unique_ptr<SettingsInput> OpenForReading() override { return real_.OpenForReading(); }
  std::unique_ptr<SettingsOutput> CreateReplacement() override {
    auto output = real_.CreateReplacement();
    // A null output is passed on as null, so a replacement that cannot be created looks the same
    // as without the wrapper.
    return output ? std::make_unique<Output>(std::move(output), failingWrite_) : nullptr;
  }

 private:
  class Output final : public SettingsOutput {
   public:
    Output(std::unique_ptr<SettingsOutput> real, int failingWrite) : real_(std::move(real)), left_(failingWrite) {}
    bool Write(std::string_view text) override {
      // Counting down from 3 gives 2, 1, 0, so the third write fails. After that left_ is negative
      // and further writes reach the real output again.
      if (--left_ == 0) {
        // Half the text still goes out, so the failure leaves torn text behind instead of a clean
        // stop between two writes.
        real_->Write(text.substr(0, text.size() / 2));
        return false;
      }
      return real_->Write(text);
    }
    // Commit is passed on even after a failed write, so a save that committed anyway would replace
    // the old file and be noticed.
    bool Commit() override { return real_->Commit(); }

   private:
    std::unique_ptr<SettingsOutput> real_;
    int left_;
  };
  SettingsStorage& real_;
  int failingWrite_;
};

struct FileStorageTest : testing::Test {
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so the pattern has to be a modifiable
    // string.
    std::string pattern = (fs::temp_directory_path() / "glimmerdash-settings-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    directory = pattern;
  }
  void TearDown() override {
    // A test may have taken away the write permission, without which remove_all could not delete
    // the entries.
    fs::permissions(directory, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(directory);
  }

  fs::path File() const { return directory / "Y-GD.ini"; }
  // The temporary stream closes at the end of the statement, so the bytes are on file before the
  // next line reads them.
  void WriteFile(const std::string& content) const { std::ofstream(File(), std::ios::binary) << content; }
  std::string FileContent() const {
    std::ifstream in(File(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
    // Directory iteration has no defined order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
  }
  // Loads through a new storage into new Settings, so a value can come only from the file or the
  // defaults.
  Settings Loaded() {
    FileSettingsStorage storage(directory);
    Settings settings;
    LoadSettings(settings, storage);
    return settings;
  }

  fs::path directory;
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
  // Mode 0640 differs from the 0644 of a new file under the common umask 022 and from the 0600 of
  // mkstemp, so finding it again shows that the mode was carried over.
  fs::permissions(File(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  FileSettingsStorage storage(directory);
  Settings saved;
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
    // Clears whatever the case before left at the path, be it a directory, a FIFO or a link; a
    // link is removed without following it.
    fs::remove_all(File());
    // A blocking open of the FIFO would wait for a writer for ever, so a storage that did this
    // would hang here.
    c.make(File());
    const Settings settings = Loaded();
    EXPECT_EQ(settings.DrawMode, 0) << c.what;
    EXPECT_EQ(settings.StartTime, 30) << c.what;
    EXPECT_EQ(settings.FrameRate, 0) << c.what;
  }
}

TEST_F(FileStorageTest, AnUnreadableFileIsNoFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  WriteFile("DrawMode=1\n");
  fs::permissions(File(), fs::perms::none);
  EXPECT_EQ(Loaded().DrawMode, 0);
}

TEST_F(FileStorageTest, AHugeFileIsReadToItsEnd) {
  // 100 MB of NUL bytes, sparse on disk, then a setting.
  const std::uintmax_t size = 100u << 20;
  // resize_file needs an existing file, hence the empty one first.
  WriteFile("");
  fs::resize_file(File(), size);
  // The leading line feed ends the run of NUL bytes, so the setting starts a line of its own. 12
  // differs from the default 30.
  std::ofstream(File(), std::ios::binary | std::ios::app) << "\nStartTime=12\n";
  EXPECT_EQ(Loaded().StartTime, 12);
}

TEST_F(FileStorageTest, AWriteFailingPartWayLeavesTheOldFileAndNoLeftovers) {
  // A save must make at least seven writes, or the later rounds would succeed and change the old
  // file.
  for (int failingWrite = 1; failingWrite <= 7; ++failingWrite) {
    WriteFile(kOldFile);
    FileSettingsStorage real(directory);
    FailingWriteStorage storage(real, failingWrite);
    // A fresh window system in each round keeps the count at one box per failed save.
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
  // The entry inside also defeats a plain remove, which would delete an empty directory.
  std::ofstream(File() / "inside") << "kept";
  FileSettingsStorage storage(directory);
  SaveSettings(Settings{}, storage, windows);
  EXPECT_TRUE(fs::is_directory(File()));
  EXPECT_TRUE(fs::exists(File() / "inside"));
  EXPECT_EQ(Names(), std::vector<std::string>{"Y-GD.ini"});
  EXPECT_EQ(windows.messageBoxes.size(), 1u);
}

TEST_F(FileStorageTest, AMissingDirectoryIsAFailedSave) {
  FileSettingsStorage storage(directory / "absent");
  SaveSettings(Settings{}, storage, windows);
  EXPECT_FALSE(fs::exists(directory / "absent"));
  EXPECT_EQ(windows.messageBoxes.size(), 1u);
}

TEST_F(FileStorageTest, AReadOnlyDirectoryKeepsTheOldFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
  WriteFile(kOldFile);
  // Mode 0500 allows reading and entering the directory but not creating names in it. The file
  // itself stays writable, so a save that wrote in place would succeed and fail this test.
  fs::permissions(directory, fs::perms::owner_read | fs::perms::owner_exec);
  FileSettingsStorage storage(directory);
  SaveSettings(Settings{}, storage, windows);
  EXPECT_EQ(FileContent(), kOldFile);
  EXPECT_EQ(windows.messageBoxes.size(), 1u);
}

}  // namespace
