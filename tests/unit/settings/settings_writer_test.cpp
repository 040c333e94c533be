/*
 * Checks that saving writes the exact text of the settings file, and that a save that fails at
 * some stage leaves the old file in place and shows one message box. SavedText builds the expected
 * bytes, and the fixture supplies storage and a window system that record what happened. One test
 * joins both directions by loading what was just saved.
 */
#include <gtest/gtest.h>

#include "fakes/fake_clock.h"
#include "fakes/fake_window_system.h"
#include "fakes/memory_settings_storage.h"
#include "platform/messages.h"
#include "settings/settings_file.h"

namespace {

// Its values differ from the defaults that the failing saves try to write, so even a partial
// overwrite would show.
const char kOldFile[] = "DrawMode=1\nStartTime=99\nFrameRate=2\n";

std::string SavedText(std::int32_t drawMode, std::int32_t startTime, std::int32_t frameRate) {
  return "//Yuzo_pak's - GlimmerDash Option Datafile\n"
         "///////////////////////////////////////////////////\n"
         "DrawMode=" + std::to_string(drawMode) + "\n"
         "StartTime=" + std::to_string(startTime) + "\n"
         "FrameRate=" + std::to_string(frameRate) + "\n"
         "\n"
         "//FrameRate (0 1/30Sec (1 1/15Sec (2 1/10Sec\n"
         "\n"
         "//Default:0,30,0\n";
}

// The clock must stay declared before windows, which is constructed from it; members are built in
// declaration order.
struct SaveFixture : testing::Test {
  FakeClock clock;
  FakeWindowSystem windows{clock};
  MemorySettingsStorage storage;
};

TEST_F(SaveFixture, WritesTheSevenStringsWithTheCurrentValues) {
  Settings settings;
  SaveSettings(settings, storage, windows);
  ASSERT_TRUE(storage.file);
  EXPECT_EQ(*storage.file, SavedText(0, 30, 0));
  EXPECT_EQ(std::count(storage.file->begin(), storage.file->end(), '\n'), 9);
  EXPECT_TRUE(windows.messageBoxes.empty());

  // Saving again into the same storage must replace the text, not append to it.
  settings.DrawMode = 1;
  settings.StartTime = 100;
  settings.FrameRate = 2;
  SaveSettings(settings, storage, windows);
  EXPECT_EQ(*storage.file, SavedText(1, 100, 2));
  EXPECT_EQ(storage.replacementsOpen, 0);
}

// Saving does not validate: values outside the permitted ranges are written as they stand.
TEST_F(SaveFixture, WritesNegativeAndLargeNumbersInPlainDecimal) {
  Settings settings;
  settings.DrawMode = -2147483647 - 1;
  settings.StartTime = 2147483647;
  settings.FrameRate = -7;
  SaveSettings(settings, storage, windows);
  EXPECT_EQ(*storage.file, SavedText(-2147483647 - 1, 2147483647, -7));
}

TEST_F(SaveFixture, ASavedFileReadsBackToTheSameValues) {
  // The derived values stay within the valid ranges, since loading would replace others by
  // defaults: 77 gives DrawMode 1 and FrameRate 2.
  for (std::int32_t startTime : {5, 30, 77, 100}) {
    Settings saved;
    saved.DrawMode = startTime % 2;
    saved.StartTime = startTime;
    saved.FrameRate = startTime % 3;
    SaveSettings(saved, storage, windows);
    Settings loaded;
    loaded.StartTime = 0;
    LoadSettings(loaded, storage);
    EXPECT_EQ(loaded.DrawMode, saved.DrawMode);
    EXPECT_EQ(loaded.StartTime, saved.StartTime);
    EXPECT_EQ(loaded.FrameRate, saved.FrameRate);
  }
}

TEST_F(SaveFixture, AFailedSaveKeepsTheOldFileAndSaysSoOnce) {
  struct Case {
    const char* what;
    bool failCreate;
    // Counts writes from 1; 0 lets all of them succeed, so that each case fails at a single stage.
    int failWriteNumber;
    bool failCommit;
  };
  const Case cases[] = {
      {"no replacement can be made", true, 0, false},
      {"the first write fails", false, 1, false},
      {"a write part way fails", false, 4, false},
      {"the last write fails", false, 7, false},
      {"putting it in place fails", false, 0, true},
  };
  for (const Case& c : cases) {
    // A new window system for each case lets the box count start from zero.
    FakeWindowSystem boxes{clock};
    MemorySettingsStorage faulty;
    faulty.file = kOldFile;
    faulty.failCreate = c.failCreate;
    faulty.failWriteNumber = c.failWriteNumber;
    faulty.failCommit = c.failCommit;
    SaveSettings(Settings{}, faulty, boxes);
    EXPECT_EQ(faulty.file, kOldFile) << c.what;
    EXPECT_EQ(faulty.commits, 0) << c.what;
    EXPECT_EQ(faulty.replacementsOpen, 0) << c.what;  // what was written is gone
    // An assertion that ends the test, because the lines below index the first box.
    ASSERT_EQ(boxes.messageBoxes.size(), 1u) << c.what;
    EXPECT_EQ(boxes.messageBoxes[0].owner, kNoWindow);
    EXPECT_EQ(boxes.messageBoxes[0].text, "設定が書き込めなかったです(/_;)");
    EXPECT_EQ(boxes.messageBoxes[0].title, "Yuzo_pak's - SkyPetals Version2.0");
    EXPECT_EQ(boxes.messageBoxes[0].flags, msg::kMbOk);
  }
}

TEST_F(SaveFixture, AFailedFirstSaveLeavesNoFile) {
  // With no earlier file, a write that fails part way must not leave a partial file behind.
  storage.failWriteNumber = 3;
  SaveSettings(Settings{}, storage, windows);
  EXPECT_FALSE(storage.file);
  EXPECT_EQ(windows.messageBoxes.size(), 1u);
}

}  // namespace
