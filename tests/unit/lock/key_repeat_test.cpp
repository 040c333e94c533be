/*
 * Drives the repeat of a held key on caller-supplied ticks. Pressed starts the delay, Due hands
 * out the key when a repeat has come and schedules the next, and MsUntilNext tells how long to
 * wait for it. One key repeats at a time, until it is released, replaced or stopped.
 */
#include "platform/lock/key_repeat.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// Each millisecond from `from` to `to`, the ticks at which a repeat came.
std::vector<std::uint32_t> RepeatTicks(KeyRepeat& repeat, std::uint32_t from, std::uint32_t to) {
  std::vector<std::uint32_t> ticks;
  // `to` itself is not asked, so a caller passes one past the last tick it wants. Due uses up a
  // repeat when it reports one, so each tick is asked once.
  for (std::uint32_t now = from; now != to; ++now) {
    if (repeat.Due(now)) ticks.push_back(now);
  }
  return ticks;
}

TEST(KeyRepeat, RepeatsAfterTheDelayAtTheRate) {
  KeyRepeat repeat;
  // 10 a second is a period of 100 ms, after a delay of 300: 1300, then 1400 and so on. At 1650
  // the next is 1700, hence 50.
  repeat.SetRate(10, 300);
  repeat.Pressed(30, true, 1000);
  EXPECT_EQ(repeat.MsUntilNext(1000), 300u);
  EXPECT_EQ(RepeatTicks(repeat, 1000, 1601), (std::vector<std::uint32_t>{1300, 1400, 1500, 1600}));
  EXPECT_EQ(repeat.MsUntilNext(1650), 50u);
  repeat.Released(30);
  EXPECT_EQ(repeat.MsUntilNext(1650), std::nullopt);
  EXPECT_EQ(repeat.Due(5000), std::nullopt);
}

TEST(KeyRepeat, WhatStopsOrPreventsARepeat) {
  const struct Case {
    const char* name;
    std::int32_t rate;
    bool repeats;
    bool otherReleased;
    bool stopped;
    bool expected;
  } cases[] = {
      {"a held key repeats", 25, true, false, false, true},
      {"a rate of 0 repeats nothing", 0, true, false, false, false},
      {"a key the keymap does not repeat", 25, false, false, false, false},
      {"another key's release leaves it", 25, true, true, false, true},
      {"focus gone", 25, true, false, true, false},
  };
  for (const Case& c : cases) {
    KeyRepeat repeat;
    repeat.SetRate(c.rate, 100);
    repeat.Pressed(30, c.repeats, 0);
    if (c.otherReleased) repeat.Released(31);
    if (c.stopped) repeat.Stop();
    // Asked exactly when the delay ends, the first tick at which a repeat may come.
    EXPECT_EQ(repeat.Due(100).has_value(), c.expected) << c.name;
  }
}

TEST(KeyRepeat, ANewKeyTakesOverAndAStallGivesOneRepeat) {
  KeyRepeat repeat;
  repeat.SetRate(50, 200);
  repeat.Pressed(30, true, 0);
  repeat.Pressed(48, true, 100);  // the next key held while the first still is
  // Key 30 would have repeated at 200. Nothing at 250 shows it was dropped, and 48 waits its own
  // full delay, 100 + 200 = 300.
  EXPECT_EQ(repeat.Due(250), std::nullopt);
  EXPECT_EQ(repeat.Due(300), 48u);
  // Releasing the replaced key must not stop the one that took over.
  repeat.Released(30);
  // Ten seconds without a pass: one repeat, and the next a period after it.
  EXPECT_EQ(repeat.Due(10300), 48u);
  EXPECT_EQ(repeat.Due(10300), std::nullopt);
  EXPECT_EQ(repeat.MsUntilNext(10300), 20u);
}

TEST(KeyRepeat, AcrossTheTickCountsWrap) {
  KeyRepeat repeat;
  repeat.SetRate(1000, 10);
  repeat.Pressed(30, true, 0xFFFFFFF0u);
  EXPECT_EQ(repeat.Due(0xFFFFFFF9u), std::nullopt);
  EXPECT_EQ(repeat.Due(0xFFFFFFFAu), 30u);
  EXPECT_EQ(repeat.Due(0xFFFFFFFBu), 30u);  // every millisecond at 1000 a second
  EXPECT_EQ(repeat.MsUntilNext(0xFFFFFFFBu), 1u);
  // At 5000 a second the period is under a millisecond, yet each Due gives a single repeat: one at
  // 0xFFFFFFFE + 10 = 8, the next at 9.
  repeat.SetRate(5000, 10);
  repeat.Pressed(30, true, 0xFFFFFFFEu);
  EXPECT_EQ(repeat.Due(8), 30u);
  EXPECT_EQ(repeat.Due(9), 30u);
}

}  // namespace
