/*
 * Checks how the trace program's command line becomes a frame count, a seed and validated
 * settings. Parsing is all or nothing: one bad word yields no result, and --frames is required.
 * Frames and seed are plain numbers, while the setting options also pass through the settings' own
 * validation.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/trace_arguments.h"

namespace {

std::optional<TraceArguments> Parse(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "glimmerdash-trace");
  return ParseTraceArguments(static_cast<int>(arguments.size()), arguments.data());
}

TEST(TraceArguments, RejectsBadOrMissingArguments) {
  const std::vector<std::vector<const char*>> bad = {
      {},
      {"--frames"},
      {"--frames", "0"},
      {"--frames", "-3"},
      {"--frames", "1x"},
      {"--frames", ""},
      {"--frames", "99999999999"},
      {"--frames", "5", "--speed", "2"},
      {"--seed", "3"},
      {"--frames", "5", "--seed", "0x10"},
      {"--frames", "5", "--start-time", " 5"},
      {"--frames", "5", "--draw-mode"},
  };
  for (const auto& arguments : bad) EXPECT_FALSE(Parse(arguments)) << arguments.size();
}

TEST(TraceArguments, AppliesTheSettingsThenValidates) {
  auto arguments = Parse({"--frames", "12", "--seed", "-1", "--draw-mode", "1", "--start-time", "4",
                          "--frame-rate", "2"});
  ASSERT_TRUE(arguments);
  EXPECT_EQ(arguments->frames, 12u);
  // The seed keeps its 32-bit pattern, so -1 becomes all ones.
  EXPECT_EQ(arguments->seed, 0xFFFFFFFFu);
  EXPECT_EQ(arguments->settings.RunDrawMode, 1);
  // The 4 is replaced, not moved to the nearest accepted value: the next test shows that 5 would
  // pass.
  EXPECT_EQ(arguments->settings.StartTime, 30);
  EXPECT_EQ(arguments->settings.RunFrameRate, 2);
  EXPECT_EQ(arguments->settings.LaunchIntervalMax, 45);
}

TEST(TraceArguments, WrapsHugeSettingValuesLikeTheSettingsFile) {
  auto arguments = Parse({"--frames", "1", "--start-time", "4294967301"});  // 2^32 + 5
  ASSERT_TRUE(arguments);
  EXPECT_EQ(arguments->settings.StartTime, 5);
}

}  // namespace
