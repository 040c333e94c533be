/*
 * Checks how validation turns the three user settings into usable run values, and how option names
 * are looked up. A table runs ValidateSettings on values inside, at and beyond the limits, and a
 * loop covers the full range of start times. The last test covers FindSettingOption, which needs
 * an exact name, unlike the key matching used for files.
 */
#include <gtest/gtest.h>

#include <string>

#include "sim/run_parameters.h"
#include "sim/user_settings.h"

namespace {

struct Case {
  std::int32_t drawMode, startTime, frameRate;
  // A value out of range is replaced by its default, 0, 30 or 0, not moved to the nearest limit:
  // StartTime 4 and 101 both give 30.
  std::int32_t wantDrawMode, wantStartTime, wantFrameRate, wantMin, wantMax;
};

class ValidateSettingsTable : public testing::TestWithParam<Case> {};

TEST_P(ValidateSettingsTable, ReplacesOutOfRangeValuesAndDerivesRunValues) {
  const Case c = GetParam();
  Settings settings;
  settings.DrawMode = c.drawMode;
  settings.StartTime = c.startTime;
  settings.FrameRate = c.frameRate;
  ValidateSettings(settings);
  EXPECT_EQ(settings.DrawMode, c.wantDrawMode);
  EXPECT_EQ(settings.StartTime, c.wantStartTime);
  EXPECT_EQ(settings.FrameRate, c.wantFrameRate);
  EXPECT_EQ(settings.LaunchIntervalMin, c.wantMin);
  EXPECT_EQ(settings.LaunchIntervalMax, c.wantMax);
  EXPECT_EQ(settings.RunFrameRate, c.wantFrameRate);
  EXPECT_EQ(settings.RunDrawMode, c.wantDrawMode);

  // Validating a second time must change nothing, since the results are themselves valid.
  const Settings once = settings;
  ValidateSettings(settings);
  EXPECT_EQ(settings.StartTime, once.StartTime);
  EXPECT_EQ(settings.LaunchIntervalMax, once.LaunchIntervalMax);
}

// The generated names use the index because googletest needs unique names made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ValidateSettingsTable,
                         testing::Values(Case{0, 30, 0, 0, 30, 0, 27, 45}, Case{1, 5, 2, 1, 5, 2, 4, 7},
                                         Case{-1, 4, -1, 0, 30, 0, 27, 45}, Case{2, 101, 3, 0, 30, 0, 27, 45},
                                         Case{0, 10, 1, 0, 10, 1, 9, 15}, Case{0, 11, 0, 0, 11, 0, 9, 16},
                                         Case{0, 50, 0, 0, 50, 0, 45, 75}, Case{0, 99, 0, 0, 99, 0, 89, 148},
                                         Case{0, 100, 0, 0, 100, 0, 90, 150},
                                         Case{INT32_MIN, INT32_MAX, INT32_MAX, 0, 30, 0, 27, 45}),
                         [](const testing::TestParamInfo<Case>& param) {
                           return "Case" + std::to_string(param.index);
                         });

TEST(ValidateSettings, IntegerRunValuesMatchTheScaledTruncationForEveryStartTime) {
  for (std::int32_t startTime = 5; startTime <= 100; ++startTime) {
    Settings settings;
    settings.StartTime = startTime;
    ValidateSettings(settings);
    // The cast cuts towards zero: 11 gives 9.9 and 16.5, so 9 and 16.
    EXPECT_EQ(settings.LaunchIntervalMin, static_cast<std::int32_t>(startTime * 0.9)) << startTime;
    EXPECT_EQ(settings.LaunchIntervalMax, static_cast<std::int32_t>(startTime * 1.5)) << startTime;
  }
}

// The options are the flags' spelling after "--", exactly: no key, no other case, no prefix.
TEST(UserSettings, EachOptionNamesItsSettingAndNothingElseDoes) {
  struct OptionCase {
    const char* name;
    const char* key;  // nullptr: no setting
  };
  const OptionCase cases[] = {
      {"draw-mode", "DrawMode"}, {"start-time", "StartTime"}, {"frame-rate", "FrameRate"},
      {"DrawMode", nullptr},     {"Draw-Mode", nullptr},      {"start", nullptr},
      {"frame-rates", nullptr},  {"", nullptr},
  };
  for (const OptionCase& c : cases) {
    const UserSetting* setting = FindSettingOption(c.name);
    if (c.key == nullptr) {
      EXPECT_EQ(setting, nullptr) << c.name;
    } else {
      // Stops the test on a null result, because the next line reads through the pointer.
      ASSERT_NE(setting, nullptr) << c.name;
      EXPECT_EQ(setting->key, c.key) << c.name;
    }
  }
}

}  // namespace
