/*
 * Runs the renderer's start, resize and stop against fakes and checks the order of device calls,
 * the messages on failure and the release of each object. A start goes through DirectDraw and its
 * surfaces, creation and drawing of the three textures, Direct3D and its device, the render state,
 * then the scene reset. A wrapper in front of the fake device makes one named step fail, while the
 * tests read the log and release counts from the device behind it. A start that fails after the
 * surfaces leaves objects behind, so Stop has to cope with partly built states.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "fakes/failing_start_step.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_graphics_device.h"
#include "fakes/fake_window_system.h"
#include "fakes/recording_canvas.h"
#include "platform/messages.h"
#include "render/render_device.h"
#include "render/graphics_scene_renderer.h"
#include "sim/scene.h"

namespace {

constexpr WindowHandle kSaverWindow = 0x77;

// Member order matters: members are built in declaration order, and the window fake, the failing
// wrapper and the renderer are each given members declared above them.
struct DeviceStart {
  FakeClock clock;
  FakeWindowSystem windows{clock};
  FakeGraphicsDevice device;
  FailingStartStep failing;
  RecordingCanvas canvas;
  std::unique_ptr<Scene> scene = std::make_unique<Scene>();
  Settings settings;
  GraphicsSceneRenderer renderer{{failing, windows, canvas}, clock, *scene, settings};

  // An empty step name lets the whole start succeed. The tick count 4242 is set before Start so
  // that the seed can be recognised afterwards.
  explicit DeviceStart(std::string failStep) : failing(device, std::move(failStep)) { clock.now = 4242; }
  bool Start() { return renderer.Start(kSaverWindow, *scene); }
};

struct FailureCase {
  std::string failStep;
  std::string text;   // empty: no message box
  std::string title;
  std::vector<DeviceObject> made;  // what exists after the start, for the teardown
};

// Rows follow the order of the start. The first five lists are empty even where DirectDraw or a
// surface already existed, because that stage releases its own objects before Start returns; from
// the textures on, they stay for Stop. Texture and QueryDirect3D failures quit without a message.
// The texts say that DirectDraw will not start, that it refuses use, that screen data is
// forbidden, that it is not handed over, that memory for the picture is lacking, and that no 3D
// device seems to exist.
const std::vector<FailureCase> kFailures = {
    {"CreateDirectDraw", "あら～、DIrectDraw起動できないよ", "Y-SP2", {}},
    {"SetCooperativeLevel", "DirectDraw使わせてくれないって・・", "Y-SP2", {}},
    {"CreatePrimarySurface", "画面のデータ利用禁止みたい", "Y-SP2", {}},
    {"GetPrimarySurfaceSize", "画面のデータくれないって", "Y-SP2", {}},
    {"CreateBackBuffer", "画像を保管しておくメモリないってさ", "Y-SP2", {}},
    {"CreateTexture Glow", "", "",
     {DeviceObject::DirectDraw, DeviceObject::PrimarySurface, DeviceObject::BackBuffer}},
    {"CreateTexture Noise", "", "",
     {DeviceObject::DirectDraw, DeviceObject::PrimarySurface, DeviceObject::BackBuffer, DeviceObject::GlowTexture}},
    {"CreateTexture Logo", "", "",
     {DeviceObject::DirectDraw, DeviceObject::PrimarySurface, DeviceObject::BackBuffer, DeviceObject::GlowTexture,
      DeviceObject::NoiseTexture}},
    {"QueryDirect3D", "", "",
     {DeviceObject::DirectDraw, DeviceObject::PrimarySurface, DeviceObject::BackBuffer, DeviceObject::GlowTexture,
      DeviceObject::NoiseTexture, DeviceObject::LogoTexture}},
    {"CreateDevice", "どうやら3Dデバイスが存在しないようですよ", "Y-SkyPetals2",
     {DeviceObject::DirectDraw, DeviceObject::PrimarySurface, DeviceObject::BackBuffer, DeviceObject::GlowTexture,
      DeviceObject::NoiseTexture, DeviceObject::LogoTexture, DeviceObject::Direct3D}},
};

TEST(DeviceStart, EachFailingStepShowsItsMessageQuitsAndStops) {
  for (const FailureCase& failure : kFailures) {
    SCOPED_TRACE(failure.failStep);
    DeviceStart start(failure.failStep);
    EXPECT_FALSE(start.Start());

    if (failure.text.empty()) {
      EXPECT_TRUE(start.windows.messageBoxes.empty());
    } else {
      ASSERT_EQ(start.windows.messageBoxes.size(), 1u);
      const auto& box = start.windows.messageBoxes[0];
      EXPECT_EQ(box.owner, kNoWindow);
      EXPECT_EQ(box.text, failure.text);
      EXPECT_EQ(box.title, failure.title);
      EXPECT_EQ(box.flags, msg::kMbOk);
    }
    EXPECT_TRUE(start.windows.quitPosted);
    EXPECT_EQ(start.windows.quitCode, 0);
    // The start stopped at the failing step: only releases come after it.
    const auto& calls = start.device.calls;
    // The log keeps the failing call with its arguments, hence the match on the start of the text:
    // "CreateTexture Glow" finds "CreateTexture Glow 64x64".
    const auto failed = std::find_if(calls.begin(), calls.end(),
                                     [&](const std::string& call) { return call.rfind(failure.failStep, 0) == 0; });
    ASSERT_NE(failed, calls.end());
    for (auto later = failed + 1; later != calls.end(); ++later) EXPECT_EQ(later->rfind("Release", 0), 0u) << *later;
    // ResetScene did not run; the noise took its draws only when the textures were drawn.
    const bool texturesDrawn = failure.failStep == "QueryDirect3D" || failure.failStep == "CreateDevice";
    RandomGenerator expected;
    if (texturesDrawn) {
      for (int i = 0; i < 4096; ++i) NextRandom(expected);
    }
    EXPECT_EQ(start.scene->random.state, expected.state);
  }
}

TEST(DeviceStart, TeardownAfterAnyFailureReleasesWhatExistsOnceAndQuits) {
  for (const FailureCase& failure : kFailures) {
    SCOPED_TRACE(failure.failStep);
    DeviceStart start(failure.failStep);
    start.Start();
    // The failed start has already posted a quit and may have released objects; both counts
    // restart so that what follows is Stop's work alone.
    start.device.releases.clear();
    start.windows.quitPosts = 0;
    start.renderer.Stop();
    std::map<DeviceObject, int> expected;
    for (DeviceObject object : failure.made) expected[object] = 1;
    // Comparing whole maps also catches a release of something that was not there, as an extra
    // key.
    EXPECT_EQ(start.device.releases, expected);
    EXPECT_EQ(start.windows.quitPosts, 1);
    // A second stop finds nothing left to release.
    start.device.releases.clear();
    start.renderer.Stop();
    EXPECT_TRUE(start.device.releases.empty());
  }
}

// Objects go before what they depend on, with DirectDraw last because the surfaces, the textures
// and Direct3D come from it.
TEST(DeviceStart, ReleasesTheTexturesThenTheDeviceThenTheSurfaces) {
  DeviceStart start("");
  ASSERT_TRUE(start.Start());
  start.device.calls.clear();
  start.renderer.Stop();
  const auto name = [](DeviceObject object) { return "Release " + std::to_string(static_cast<int>(object)); };
  EXPECT_EQ(start.device.calls,
            (std::vector<std::string>{name(DeviceObject::GlowTexture), name(DeviceObject::LogoTexture),
                                      name(DeviceObject::NoiseTexture), name(DeviceObject::Device),
                                      name(DeviceObject::Direct3D), name(DeviceObject::BackBuffer),
                                      name(DeviceObject::PrimarySurface), name(DeviceObject::DirectDraw)}));
  EXPECT_EQ(start.windows.quitPosts, 1);
}

TEST(DeviceStart, SucceedsInOrderAndEndsWithTheRenderStateAndResetScene) {
  DeviceStart start("");
  // The back buffer takes its size from the primary surface, so 1024x768 has to reappear in its
  // creation call.
  start.device.primarySize = {1024, 768};
  // Marked before the start so that the scene reset leaves a trace: the slot ends at -1.
  start.scene->runners.slots[3].state = 1;
  ASSERT_TRUE(start.Start());
  EXPECT_FALSE(start.windows.quitPosted);
  EXPECT_TRUE(start.windows.messageBoxes.empty());

  const std::vector<std::string> steps = {"CreateDirectDraw",
                                          "SetCooperativeLevel 119",
                                          "CreatePrimarySurface",
                                          "GetPrimarySurfaceSize",
                                          "CreateBackBuffer 1024x768",
                                          "CreateTexture Glow 64x64",
                                          "CreateTexture Noise 64x64",
                                          "CreateTexture Logo 256x256"};
  ASSERT_GE(start.device.calls.size(), steps.size());
  // Just the first eight calls are compared here; the surface DCs taken to fill the textures
  // follow them.
  EXPECT_EQ(std::vector<std::string>(start.device.calls.begin(), start.device.calls.begin() + 8), steps);

  // After the textures: Direct3D, the device, dithering, the additive preset.
  const std::vector<std::string> tail = {"QueryDirect3D",        "CreateDevice",
                                         "SetRenderState 26 1",  "SetRenderState 27 1",
                                         "SetRenderState 19 5",  "SetRenderState 20 2",
                                         "SetTextureStageState 0 4 4", "SetTextureStageState 0 5 2",
                                         "SetTextureStageState 0 6 0"};
  EXPECT_EQ(std::vector<std::string>(start.device.calls.end() - static_cast<long>(tail.size()),
                                     start.device.calls.end()),
            tail);
  // ResetScene ran last, seeded with the tick count.
  EXPECT_EQ(start.scene->random.state, 4242u);
  EXPECT_EQ(start.scene->runners.slots[3].state, -1);
}

TEST(DeviceStart, FillsEachTextureThroughAMemoryBitmapAndReleasesAllItTook) {
  DeviceStart start("");
  ASSERT_TRUE(start.Start());
  EXPECT_TRUE(start.canvas.liveObjects.empty());
  EXPECT_TRUE(start.canvas.liveDcs.empty());
  const std::vector<std::string> copies = start.device.CallsStartingWith("GetSurfaceDC");
  EXPECT_EQ(copies, (std::vector<std::string>{"GetSurfaceDC Glow", "GetSurfaceDC Noise", "GetSurfaceDC Logo"}));
  int sizes64 = 0;
  int sizes256 = 0;
  for (const std::string& call : start.canvas.calls) {
    if (call.rfind("BitBlt", 0) != 0) continue;
    sizes64 += call.find(" 0,0 64x64 ") != std::string::npos ? 1 : 0;
    sizes256 += call.find(" 0,0 256x256 ") != std::string::npos ? 1 : 0;
  }
  EXPECT_EQ(sizes64, 2);
  EXPECT_EQ(sizes256, 1);
  // Glow and noise set each texel singly; the logo is made from a fill and texts and adds no pixel
  // calls.
  EXPECT_EQ(start.canvas.pixelCalls, 2 * 64 * 64);
}

// A resize makes the screen, the back buffer and the device again at the
// screen's new size and keeps the textures and the scene.
TEST(DeviceResize, RemakesTheSurfacesAndTheDeviceAtTheNewSizeAndKeepsTheScene) {
  DeviceStart start("");
  ASSERT_TRUE(start.Start());
  const std::uint32_t randomState = start.scene->random.state;
  start.device.calls.clear();
  start.device.primarySize = {1200, 900};
  ASSERT_TRUE(start.renderer.Resize(kSaverWindow, *start.scene));
  const auto name = [](DeviceObject object) { return "Release " + std::to_string(static_cast<int>(object)); };
  // DirectDraw, Direct3D and the three textures are neither released nor made again. The render
  // state is set anew because a new device does not inherit it from the old one.
  EXPECT_EQ(start.device.calls,
            (std::vector<std::string>{name(DeviceObject::Device), name(DeviceObject::BackBuffer),
                                      name(DeviceObject::PrimarySurface), "CreatePrimarySurface",
                                      "GetPrimarySurfaceSize", "CreateBackBuffer 1200x900", "CreateDevice",
                                      "SetRenderState 26 1", "SetRenderState 27 1", "SetRenderState 19 5",
                                      "SetRenderState 20 2", "SetTextureStageState 0 4 4",
                                      "SetTextureStageState 0 5 2", "SetTextureStageState 0 6 0"}));
  // An unchanged generator shows that neither the noise was drawn again nor the scene reset and
  // reseeded.
  EXPECT_EQ(start.scene->random.state, randomState);
  EXPECT_FALSE(start.windows.quitPosted);
  // The teardown then releases each object once.
  start.device.releases.clear();
  start.renderer.Stop();
  EXPECT_EQ(start.device.releases.size(), 8u);
  for (const auto& [object, count] : start.device.releases) EXPECT_EQ(count, 1) << static_cast<int>(object);
}

// A step that fails at the new size is the start's failure: its message, the
// quit, and a teardown that releases what is left. Every object is released
// once for each time it was made: twice those made again before the failure.
TEST(DeviceResize, AFailingStepShowsTheStartsMessageAndQuits) {
  // Here the list holds what Resize had made again when the step failed. With CreateBackBuffer the
  // primary surface counts two releases, old and new, and the back buffer one.
  const std::vector<FailureCase> resizeFailures = {
      {"CreatePrimarySurface", "画面のデータ利用禁止みたい", "Y-SP2", {}},
      {"GetPrimarySurfaceSize", "画面のデータくれないって", "Y-SP2", {DeviceObject::PrimarySurface}},
      {"CreateBackBuffer", "画像を保管しておくメモリないってさ", "Y-SP2", {DeviceObject::PrimarySurface}},
      {"CreateDevice", "どうやら3Dデバイスが存在しないようですよ", "Y-SkyPetals2",
       {DeviceObject::PrimarySurface, DeviceObject::BackBuffer}},
  };
  for (const FailureCase& failure : resizeFailures) {
    SCOPED_TRACE(failure.failStep);
    DeviceStart start("");
    ASSERT_TRUE(start.Start());
    // Armed after the start, because the same steps run there too and would fail it first.
    start.failing.FailFromNow(failure.failStep);
    EXPECT_FALSE(start.renderer.Resize(kSaverWindow, *start.scene));
    ASSERT_EQ(start.windows.messageBoxes.size(), 1u);
    EXPECT_EQ(start.windows.messageBoxes[0].text, failure.text);
    EXPECT_EQ(start.windows.messageBoxes[0].title, failure.title);
    EXPECT_TRUE(start.windows.quitPosted);
    start.renderer.Stop();
    // The counts are not cleared after the start: they sum Resize and Stop, and all eight objects
    // appear.
    EXPECT_EQ(start.device.releases.size(), 8u);
    for (const auto& [object, count] : start.device.releases) {
      const bool madeTwice = std::find(failure.made.begin(), failure.made.end(), object) != failure.made.end();
      EXPECT_EQ(count, madeTwice ? 2 : 1) << static_cast<int>(object);
    }
  }
}

// The surfaces, textures and Direct3D exist here, but without a device Resize returns false before
// it touches any of them.
TEST(DeviceResize, DoesNothingWithoutARunningDevice) {
  DeviceStart start("CreateDevice");
  start.Start();
  start.device.calls.clear();
  EXPECT_FALSE(start.renderer.Resize(kSaverWindow, *start.scene));
  EXPECT_TRUE(start.device.calls.empty());
}

// With the first step failing, neither textures nor GDI drawing may be attempted.
TEST(DeviceStart, DrawsNothingWithoutDirectDraw) {
  DeviceStart start("CreateDirectDraw");
  start.Start();
  EXPECT_TRUE(start.device.CallsStartingWith("CreateTexture").empty());
  EXPECT_TRUE(start.canvas.calls.empty());
}

}  // namespace
