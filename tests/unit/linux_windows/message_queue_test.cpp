/*
 * Drives a message queue on caller-supplied ticks, so nothing here sleeps or reads a clock.
 * Messages go in through Post, PostInput, PostQuit and SetTimer. They come out through Take, which
 * follows the queue's own priority, or through Find, which filters by window and message range and
 * may leave the message in place. Timers are the stateful part: a delivery restarts the period
 * from the delivery tick, while holds, pauses and the 32-bit tick wrap shift when a timer is due.
 * MsUntilNextTimer has to agree with what Take would then deliver.
 */
#include "platform/linux_windows/message_queue.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/messages.h"

namespace {

constexpr WindowHandle kSaver = 0x200001;
constexpr WindowHandle kOther = 0x200002;

// Takes at one fixed tick until the queue gives nothing, so it empties posted messages, quit,
// input and due timers alike. It ends because a delivered timer's next period counts from `now`,
// which leaves that timer no longer due at the same tick.
std::vector<std::uint32_t> Drain(MessageQueue& queue, std::uint32_t now) {
  std::vector<std::uint32_t> numbers;
  while (auto message = queue.Take(now)) numbers.push_back(message->message);
  return numbers;
}

TEST(MessageQueue, PostedComeBeforeQuitWhichComesBeforeInputAndTimers) {
  MessageQueue queue;
  // Set at 100 with a period of 1, the timer is already due at the drained tick 101. The kinds are
  // added in the reverse of their expected delivery, so arrival order cannot explain the result;
  // only the two posted messages come out in the order they went in.
  queue.SetTimer(kSaver, 0x7FFF, 1, 100);
  queue.PostInput({kSaver, msg::kKeyDown, 0x20, 1});
  queue.PostQuit(0);
  queue.Post({kSaver, msg::kClose, 0, 0});
  queue.Post({kSaver, msg::kApp, 0, 0});
  EXPECT_EQ(Drain(queue, 101),
            (std::vector<std::uint32_t>{msg::kClose, msg::kApp, msg::kQuit, msg::kKeyDown, msg::kTimer}));
}

TEST(MessageQueue, QuitComesOnceWithTheLastCode) {
  MessageQueue queue;
  queue.PostQuit(3);
  // Replaces the pending code 3 instead of queuing a second quit, which is why the later Take
  // finds nothing.
  queue.PostQuit(-1);
  const auto quit = queue.Take(0);
  ASSERT_TRUE(quit);
  EXPECT_EQ(quit->message, msg::kQuit);
  // Narrowing to 32 bits before the signed cast recovers -1 however the upper bits of a wider
  // wParam are filled.
  EXPECT_EQ(static_cast<std::int32_t>(static_cast<std::uint32_t>(quit->wParam)), -1);
  EXPECT_FALSE(queue.Take(0));
}

TEST(MessageQueue, TimerIsDueOncePerPeriodAndALateOneGivesOneMessage) {
  MessageQueue queue;
  queue.SetTimer(kSaver, 7, 30, 1000);
  // Due at 1000 + 30 = 1030, so 1029 is one millisecond short.
  EXPECT_FALSE(queue.Take(1029));
  const auto tick = queue.Take(1030);
  ASSERT_TRUE(tick);
  EXPECT_EQ(tick->window, kSaver);
  EXPECT_EQ(tick->message, msg::kTimer);
  EXPECT_EQ(tick->wParam, 7u);
  // The delivery at 1030 moved the next due tick to 1060, so asking again at the same tick gives
  // nothing.
  EXPECT_FALSE(queue.Take(1030));
  // Three periods late: one message, and the next period runs from its delivery.
  EXPECT_EQ(Drain(queue, 1150).size(), 1u);
  EXPECT_FALSE(queue.Take(1179));
  EXPECT_TRUE(queue.Take(1180));
}

TEST(MessageQueue, TimersKeepTheirPeriodAcrossTheTickCountWrap) {
  MessageQueue queue;
  // 0xFFFFFFFA + 10 wraps to 4. From 0xFFFFFFFE that is 2 ms to the wrap and 4 after it, so 6. A
  // plain comparison of tick values would call the timer overdue at once.
  queue.SetTimer(kSaver, 1, 10, 0xFFFFFFFAu);
  EXPECT_EQ(queue.MsUntilNextTimer(0xFFFFFFFEu), 6u);
  EXPECT_FALSE(queue.Take(3));
  EXPECT_TRUE(queue.Take(4));
}

TEST(MessageQueue, WaitUntilTheSoonestTimer) {
  MessageQueue queue;
  // No timer gives an empty result, which is distinct from 0: 0 means a timer is due now.
  EXPECT_FALSE(queue.MsUntilNextTimer(0));
  queue.SetTimer(kSaver, 1, 90, 0);
  queue.SetTimer(kOther, 2, 30, 0);
  EXPECT_EQ(queue.MsUntilNextTimer(10), 20u);
  // kOther's timer was due at 30, so at 45 the wait stops at 0 instead of wrapping to a huge
  // unsigned number.
  EXPECT_EQ(queue.MsUntilNextTimer(45), 0u);
}

// A held timer waits for its tick and its period, whichever ends later; a
// tick up to half the range behind has passed, across the wrap too.
TEST(MessageQueue, AHeldTimerWaitsForItsTickAndItsPeriod) {
  struct Case {
    const char* what;
    std::uint32_t periodMs;
    std::uint32_t setAt;
    std::uint32_t heldUntil;
    std::uint32_t now;
    std::uint32_t waitMs;
  };
  // The wait runs to the later of set + period and the held tick. With a period of 50 set at 0 and
  // a hold to 10, tick 5 still waits 45. The hold to 990 lies behind the set at 1000, so only the
  // period counts and 1005 is past it. In the wrap case 0xFFFFFFF5 is 11 ms before the wrap and
  // 0xE is 14 after it, hence 25.
  const Case cases[] = {
      {"a millisecond after the set", 1, 1000, 1030, 1001, 29},
      {"one before the tick", 1, 1000, 1030, 1029, 1},
      {"at the tick", 1, 1000, 1030, 1030, 0},
      {"past the tick", 1, 1000, 1030, 1041, 0},
      {"a tick already behind", 1, 1000, 990, 1005, 0},
      {"a tick before the period ends", 50, 0, 10, 5, 45},
      {"a tick across the wrap", 1, 0xFFFFFFF0u, 0xEu, 0xFFFFFFF5u, 25},
  };
  for (const Case& c : cases) {
    MessageQueue queue;
    queue.SetTimer(kSaver, 0x7FFF, c.periodMs, c.setAt);
    queue.HoldTimerUntil(kSaver, 0x7FFF, c.heldUntil);
    // Asked before Take, because taking a due timer restarts its period and would change the wait.
    EXPECT_EQ(queue.MsUntilNextTimer(c.now), c.waitMs) << c.what;
    EXPECT_EQ(queue.Take(c.now).has_value(), c.waitMs == 0) << c.what;
  }
}

TEST(MessageQueue, AHoldEndsWithItsMessageOrASetAndHoldsOnlyItsTimer) {
  MessageQueue queue;
  queue.SetTimer(kSaver, 1, 1, 1000);
  queue.SetTimer(kOther, 1, 1, 1000);
  queue.HoldTimerUntil(kSaver, 1, 1030);
  queue.HoldTimerUntil(kSaver, 2, 1030);  // no such timer: nothing
  // Both periods ended at 1001, but kSaver's timer is held, so only kOther's can come.
  const auto other = queue.Take(1001);
  ASSERT_TRUE(other);
  EXPECT_EQ(other->window, kOther);
  // Peeks without removing, one tick before the hold ends; the range 0 to 0 filters no message
  // out.
  EXPECT_FALSE(queue.Find(kSaver, 0, 0, false, 1029));
  ASSERT_TRUE(queue.Take(1030));
  // Delivered: the period alone again.
  EXPECT_EQ(queue.MsUntilNextTimer(1030), 0u);  // kOther's
  EXPECT_TRUE(queue.Find(kSaver, 0, 0, false, 1031));

  queue.HoldTimerUntil(kSaver, 1, 2000);
  // Setting the timer again drops the hold to 2000, so it is due at 1040 + 1 = 1041.
  queue.SetTimer(kSaver, 1, 1, 1040);
  EXPECT_TRUE(queue.Find(kSaver, 0, 0, false, 1041));
}

// An unseen window's timers are neither due nor waited for; seen again, a
// timer whose period passed meanwhile is due at once, one message.
TEST(MessageQueue, PausedTimersOfAWindowWaitUntilResumed) {
  MessageQueue queue;
  queue.SetTimer(kSaver, 1, 30, 1000);
  queue.SetTimer(kOther, 1, 30, 1000);
  queue.PauseTimers(kSaver, true);
  queue.SetTimer(kSaver, 2, 30, 1000);  // set while paused: paused too
  EXPECT_EQ(queue.MsUntilNextTimer(1010), 20u);  // kOther's alone
  const auto other = queue.Take(1030);
  ASSERT_TRUE(other);
  EXPECT_EQ(other->window, kOther);
  EXPECT_FALSE(queue.Find(kSaver, 0, 0, false, 5000));

  queue.PauseTimers(kOther, true);
  EXPECT_FALSE(queue.Take(5000));
  EXPECT_FALSE(queue.MsUntilNextTimer(5000));  // nothing to wait for: input alone wakes
  // kOther stays paused, so the two messages drained next are kSaver's timers 1 and 2. Both then
  // restart from 5000 and are due again at 5030.
  queue.PauseTimers(kSaver, false);
  EXPECT_EQ(queue.MsUntilNextTimer(5000), 0u);
  EXPECT_EQ(Drain(queue, 5000).size(), 2u);  // each timer once
  EXPECT_FALSE(queue.Take(5029));
  EXPECT_TRUE(queue.Take(5030));
}

TEST(MessageQueue, SettingARunningTimerAgainRestartsIt) {
  MessageQueue queue;
  queue.SetTimer(kSaver, 1, 10, 0);
  // The first setting would have been due at 10. The second replaces it and counts from its own
  // tick, 8 + 50 = 58, so tick 20 gives nothing.
  queue.SetTimer(kSaver, 1, 50, 8);
  EXPECT_FALSE(queue.Take(20));
  EXPECT_TRUE(queue.Take(58));
}

TEST(MessageQueue, KillTimerStopsOnlyThatTimer) {
  MessageQueue queue;
  queue.SetTimer(kSaver, 1, 1, 0);
  queue.SetTimer(kSaver, 2, 1, 0);
  queue.KillTimer(kSaver, 1);
  EXPECT_FALSE(queue.HasTimer(kSaver, 1));
  // Both timers would be due by tick 5, so the id in wParam shows which one survived.
  const auto tick = queue.Take(5);
  ASSERT_TRUE(tick);
  EXPECT_EQ(tick->wParam, 2u);
}

TEST(MessageQueue, FindSelectsByWindowAndRangeAndRemovesOnlyWhenAsked) {
  MessageQueue queue;
  // Near misses for the search below: this one has the right message number but the wrong window,
  // and the input has the right window but a number outside the range. Only the timer matches
  // both.
  queue.Post({kOther, msg::kTimer, 9, 0});
  queue.PostInput({kSaver, msg::kMouseMove, 0, 0});
  queue.SetTimer(kSaver, 0x7FFF, 1, 0);

  const auto peeked = queue.Find(kSaver, msg::kTimer, msg::kTimer, false, 5);
  ASSERT_TRUE(peeked);
  EXPECT_EQ(peeked->wParam, 0x7FFFu);
  EXPECT_TRUE(queue.Find(kSaver, msg::kTimer, msg::kTimer, true, 5));
  // Removing a timer message restarts its period.
  EXPECT_FALSE(queue.Find(kSaver, msg::kTimer, msg::kTimer, true, 5));
  // Removed at 5 with a period of 1, the timer is due again at 6.
  EXPECT_TRUE(queue.Find(kSaver, msg::kTimer, msg::kTimer, true, 6));

  // kNoWindow with the range 0 to 0 matches any window and message, so the posted message comes
  // first. The timer was just taken at 6 and is not due until 7, which leaves only the mouse move
  // to drain.
  const auto any = queue.Find(kNoWindow, 0, 0, true, 6);
  ASSERT_TRUE(any);
  EXPECT_EQ(any->window, kOther);
  EXPECT_EQ(Drain(queue, 6), (std::vector<std::uint32_t>{msg::kMouseMove}));
}

TEST(MessageQueue, QuitNeverMatchesAFind) {
  MessageQueue queue;
  queue.PostQuit(0);
  // Even a removing search over everything passes the quit by and leaves it pending for Take.
  EXPECT_FALSE(queue.Find(kNoWindow, 0, 0, true, 0));
  EXPECT_TRUE(queue.Take(0));
}

TEST(MessageQueue, ADestroyedWindowLosesItsMessagesAndTimers) {
  MessageQueue queue;
  queue.Post({kSaver, msg::kClose, 0, 0});
  queue.Post({kOther, msg::kClose, 0, 0});
  queue.PostInput({kSaver, msg::kKeyDown, 0, 0});
  queue.SetTimer(kSaver, 1, 1, 0);
  // Clears the window from posted messages, input and timers alike. At tick 100 its timer would be
  // long due, so kOther's message being the only one left covers all three.
  queue.DropWindow(kSaver);
  const auto left = queue.Take(100);
  ASSERT_TRUE(left);
  EXPECT_EQ(left->window, kOther);
  EXPECT_FALSE(queue.Take(100));
  EXPECT_FALSE(queue.HasTimer(kSaver, 1));
}

}  // namespace
