#include "host/scene_window.h"

#include <gtest/gtest.h>

#include <vector>

#include "fakes/fake_clock.h"
#include "fakes/fake_scene_renderer.h"
#include "fakes/fake_window_system.h"
#include "host_harness.h"
#include "platform/messages.h"
#include "sim/frame_driver.h"

namespace {

// Stands in for the host's default procedure, answering 42.
class RecordingProcedure : public WindowProcedure {
 public:
  std::vector<Message> received;
  std::intptr_t HandleMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                              std::intptr_t lParam) override {
    received.push_back({window, message, wParam, lParam});
    // Differs from the 0 the scene window returns for messages it keeps, so the return value alone
    // shows who answered.
    return 42;
  }
};

constexpr WindowHandle kWindow = 0x300;

// The members are built in the order they are declared: the window system needs the clock, the
// renderer needs the windows, and the procedure takes them all together with next. Moving proc
// further up would hand it objects not yet built.
struct SceneWindowTest : ::testing::Test {
  FakeClock clock;
  FakeWindowSystem windows{clock};
  FakeSceneRenderer renderer{windows};
  Scene scene;
  Settings settings;
  NoSettingsFile storage;
  RecordingProcedure next;
  SceneWindowProc proc{{windows, clock, renderer, scene, settings, storage}, next};

  void SetUp() override {
    windows.AddWindow(kWindow, {.clientRect = {0, 0, 640, 480}, .procedure = &proc});
    clock.now = 5000;
  }
  std::intptr_t Send(std::uint32_t message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0) {
    return proc.HandleMessage(kWindow, message, wParam, lParam);
  }
};

TEST_F(SceneWindowTest, CreationSizesStartsLoadsAndStartsTheTimer) {
  settings.FrameRate = 7;  // out of range: loading replaces it
  // The rectangle does not start at zero, so the size must be a difference: 330 - 10 = 320 and 260
  // - 20 = 240.
  windows.windows[kWindow].clientRect = {10, 20, 330, 260};
  EXPECT_EQ(Send(msg::kCreate, 0, 99), 42);

  EXPECT_EQ(scene.sceneWidth, 320);
  EXPECT_EQ(scene.sceneHeight, 240);
  EXPECT_EQ(renderer.starts, std::vector<WindowHandle>{kWindow});
  EXPECT_TRUE(proc.deviceStarted());
  EXPECT_FALSE(proc.deviceFailed());
  EXPECT_EQ(settings.FrameRate, 0);
  EXPECT_EQ(windows.TimerPeriod(kWindow, 0x7FFF), 1u);
  EXPECT_EQ(scene.clock.lastFrameTick, 5000u);
  ASSERT_EQ(next.received.size(), 1u);
  EXPECT_EQ(next.received[0].message, msg::kCreate);
  EXPECT_EQ(next.received[0].lParam, 99);
}

TEST_F(SceneWindowTest, TimerRunsAFrameOnlyWhenTheIntervalHasPassed) {
  Send(msg::kCreate);
  struct Tick {
    std::uint32_t advanceMs;
    std::int32_t framesAfter;
  };
  // FrameRate 0: a frame is due 30 ms after the last one started; the fake
  // clock lets the 1 ms sleep behind each frame pass.
  const Tick ticks[] = {{0, 0}, {29, 0}, {1, 1}, {28, 1}, {1, 2}, {100, 3}, {0, 3}};
  for (const Tick& tick : ticks) {
    clock.now += tick.advanceMs;
    EXPECT_EQ(Send(msg::kTimer, 0x7FFF), 42);
    EXPECT_EQ(renderer.passes.presents, tick.framesAfter) << "at tick " << clock.now;
  }
  EXPECT_EQ(scene.sceneWindow, kWindow);
  EXPECT_EQ(next.received.size(), 1u + std::size(ticks));  // every tick is handed on
}

// Where the timer ticks each millisecond (Win32) a frame is followed by a
// 1 ms sleep; where the thread waits until timers are due (Linux) the timer
// is held until the next frame is due instead, with no sleep, and the frames
// fall on the same ticks.
TEST_F(SceneWindowTest, PacingByHowTheWindowSystemWaits) {
  struct Case {
    bool waits;
    std::vector<std::uint32_t> sleeps;
    std::vector<std::uint32_t> holds;
  };
  const Case cases[] = {
      {false, {1, 1}, {}},
      // At creation, then after each tick: the next due tick, late frames included.
      {true, {}, {5030, 5030, 5030, 5075, 5105}},
  };
  for (const Case& c : cases) {
    windows.waitsUntilTimersAreDue = c.waits;
    windows.timerHolds.clear();
    clock.now = 5000;
    clock.sleeps.clear();
    renderer.passes.presents = 0;
    Send(msg::kCreate);
    std::vector<std::uint32_t> frameTicks;
    // Ticks at which the timer comes: too early, early, due, then late.
    for (std::uint32_t at : {5001u, 5029u, 5045u, 5075u}) {
      clock.now = at;
      const std::int32_t before = renderer.passes.presents;
      Send(msg::kTimer, 0x7FFF);
      if (renderer.passes.presents != before) frameTicks.push_back(at);
    }
    EXPECT_EQ(frameTicks, (std::vector<std::uint32_t>{5045, 5075})) << c.waits;
    EXPECT_EQ(clock.sleeps, c.sleeps) << c.waits;
    EXPECT_EQ(windows.timerHolds, c.holds) << c.waits;
  }
}

// The window's new size reaches the scene, then the device, once for a
// burst of sizes; a size that did not change makes nothing again.
TEST_F(SceneWindowTest, FollowsTheWindowsSize) {
  Send(msg::kCreate);
  EXPECT_EQ(Send(msg::kSize, 0, 480 << 16 | 640), 42);
  EXPECT_TRUE(renderer.resizes.empty());
  // The window already has its final size before either message arrives. The single resize to 1200
  // by 900 matches this rectangle and not the 800 by 600 in the first message.
  windows.windows[kWindow].clientRect = {0, 0, 1200, 900};
  Send(msg::kSize, 0, 600 << 16 | 800);  // an older size, still queued
  Send(msg::kSize, 0, 900 << 16 | 1200);
  EXPECT_EQ(scene.sceneWidth, 1200);
  EXPECT_EQ(scene.sceneHeight, 900);
  EXPECT_EQ(renderer.resizes, (std::vector<std::pair<std::int32_t, std::int32_t>>{{1200, 900}}));
  EXPECT_TRUE(proc.deviceStarted());
  EXPECT_FALSE(windows.quitPosted);
}

// A size the device cannot take is its start's failure: no frame after it.
TEST_F(SceneWindowTest, AFailedResizeStopsTheFrames) {
  Send(msg::kCreate);
  renderer.resizeSucceeds = false;
  windows.windows[kWindow].clientRect = {0, 0, 32767, 32767};
  // Each half of 0x7FFF7FFF is 32767, the same size as the rectangle.
  Send(msg::kSize, 0, 0x7FFF7FFF);
  EXPECT_FALSE(proc.deviceStarted());
  EXPECT_TRUE(proc.deviceFailed());
  EXPECT_TRUE(windows.quitPosted);
  const std::int32_t presents = renderer.passes.presents;
  for (int i = 0; i < 5; ++i) {
    // 100 ms is well past the 30 ms interval, so a frame would be due at every tick if the device
    // were running.
    clock.now += 100;
    Send(msg::kTimer, 0x7FFF);
  }
  EXPECT_EQ(renderer.passes.presents, presents);
  // Nothing is made again for a device that is not running.
  windows.windows[kWindow].clientRect = {0, 0, 640, 480};
  Send(msg::kSize, 0, 480 << 16 | 640);
  EXPECT_EQ(renderer.resizes.size(), 1u);
}

TEST_F(SceneWindowTest, FailedDeviceStartRunsNoFrameButStillLoadsAndHandsOn) {
  renderer.startSucceeds = false;
  // Loading replaces the 0 with 30, which shows that the settings are read even though the device
  // did not start.
  settings.StartTime = 0;
  Send(msg::kCreate);
  EXPECT_FALSE(proc.deviceStarted());
  EXPECT_TRUE(proc.deviceFailed());
  EXPECT_TRUE(windows.quitPosted);
  EXPECT_EQ(settings.StartTime, 30);
  for (int i = 0; i < 5; ++i) {
    clock.now += 100;
    EXPECT_EQ(Send(msg::kTimer, 0x7FFF), 42);
  }
  EXPECT_EQ(renderer.passes.presents, 0);
  EXPECT_EQ(renderer.passes.clears, 0);
}

TEST_F(SceneWindowTest, DestroyStopsTimerAndDeviceAndPostsQuitWithoutHandingOn) {
  Send(msg::kCreate);
  // Drops the creation message, so that the list can show whether the next one was passed on.
  next.received.clear();
  EXPECT_EQ(Send(msg::kDestroy), 0);
  EXPECT_FALSE(windows.TimerPeriod(kWindow, 0x7FFF).has_value());
  EXPECT_EQ(renderer.stops, 1);
  EXPECT_TRUE(windows.quitPosted);
  EXPECT_EQ(windows.quitCode, 0);
  EXPECT_TRUE(next.received.empty());
}

TEST_F(SceneWindowTest, MouseMoveIsConsumed) {
  Send(msg::kCreate);
  next.received.clear();
  const SceneClock before = scene.clock;
  // Returns 0 instead of 42, and the frame clock stays as it was: a move neither reaches the next
  // procedure nor brings a frame closer.
  EXPECT_EQ(Send(msg::kMouseMove, 0, 0x00400040), 0);
  EXPECT_TRUE(next.received.empty());
  EXPECT_EQ(scene.clock.lastFrameTick, before.lastFrameTick);
  EXPECT_EQ(renderer.passes.presents, 0);
}

TEST_F(SceneWindowTest, OtherMessagesGoOnUnchanged) {
  const Message others[] = {{kWindow, msg::kKeyDown, 0x41, 7}, {kWindow, msg::kPaint, 0, 0},
                            {kWindow, msg::kClose, 0, 0},      {kWindow, msg::kApp, 0, 0}};
  // No creation was sent, so the empty list of starts below also shows that none of these messages
  // starts the device. The close is among them: whether to close is left to the next procedure.
  for (const Message& m : others) EXPECT_EQ(Send(m.message, m.wParam, m.lParam), 42);
  ASSERT_EQ(next.received.size(), std::size(others));
  for (std::size_t i = 0; i < std::size(others); ++i) {
    EXPECT_EQ(next.received[i].message, others[i].message);
    EXPECT_EQ(next.received[i].wParam, others[i].wParam);
    EXPECT_EQ(next.received[i].lParam, others[i].lParam);
  }
  EXPECT_TRUE(renderer.starts.empty());
}

}  // namespace
