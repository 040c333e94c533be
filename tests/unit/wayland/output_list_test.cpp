/*
 * Checks how the list of Wayland outputs works out pixel sizes and picks the main output. Outputs
 * are added as they are announced and given a position afterwards, and the main one is worked out
 * from whatever the list then holds. It can also be asked for as if one output had already gone.
 * The proxies are made-up addresses that serve only to tell outputs apart.
 */
#include "platform/wayland/output_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// An odd transform swaps width and height and an even one keeps them, flipped or not. The scale
// has no part in the result: at scale 2 the mode is still 1920 x 1080 pixels.
TEST(OutputList, PixelSizesAreTheModeTurned) {
  struct Case {
    const char* name;
    std::int32_t transform;
    std::int32_t scale;
    std::int32_t width;
    std::int32_t height;
  };
  // A 1920x1080 mode; wl_output.transform 1 and 3 turn by 90 and 270 degrees, 5 and 7 also flip.
  const Case cases[] = {
      {"normal", 0, 1, 1920, 1080},  {"turned 90", 1, 1, 1080, 1920},  {"upside down", 2, 1, 1920, 1080},
      {"turned 270", 3, 1, 1080, 1920}, {"flipped", 4, 1, 1920, 1080}, {"flipped 90", 5, 1, 1080, 1920},
      // A scale makes the surfaces on it smaller, not its pixels fewer.
      {"scale 2", 0, 2, 1920, 1080}, {"turned, scale 2", 1, 2, 1080, 1920},
  };
  for (const auto& c : cases) {
    OutputList::Output output;
    output.modeWidth = 1920;
    output.modeHeight = 1080;
    output.transform = c.transform;
    output.scale = c.scale;
    EXPECT_EQ(OutputList::PixelWidth(output), c.width) << c.name;
    EXPECT_EQ(OutputList::PixelHeight(output), c.height) << c.name;
  }
}

// An output at exactly 0,0 wins, even over one with a negative position. Failing that, the
// smallest y wins, then the smallest x, and a tie goes to the earliest added. So -10,0 loses to
// 0,-600 because height is compared first.
TEST(OutputList, TheMainOutputIsAtTheLayoutsTopLeft) {
  struct Placed {
    bool placed;  // by xdg-output; the others stay at 0,0
    std::int32_t x;
    std::int32_t y;
  };
  struct Case {
    const char* name;
    std::vector<Placed> outputs;  // in the order announced
    // An index into the outputs above. The names given below start at 1, so the output at index i
    // is called i + 1.
    std::size_t main;
  };
  const Case cases[] = {
      {"the one at 0,0 announced second", {{true, 1024, 0}, {true, 0, 0}}, 1},
      {"the one at 0,0 announced first", {{true, 0, 0}, {true, 1024, 0}}, 0},
      {"0,0 before a higher one", {{true, 500, -300}, {true, 0, 0}}, 1},
      {"none at 0,0: the top-most", {{true, -800, 100}, {true, 300, -50}}, 1},
      {"none at 0,0, one row: the left-most", {{true, 200, 40}, {true, -600, 40}, {true, 900, 40}}, 1},
      // Without xdg-output every output is at 0,0.
      {"no places: the first announced", {{false, 0, 0}, {false, 0, 0}}, 0},
      {"one left of the origin: 0,0 still", {{true, 0, 0}, {true, -800, 0}}, 0},
      {"stacked, the upper one", {{true, 0, 768}, {true, 0, 0}}, 1},
      {"none at 0,0: up wins over left", {{true, 0, -600}, {true, -10, 0}}, 0},
      {"in one place, the earliest", {{true, 0, 0}, {true, 0, 0}}, 0},
  };
  for (const auto& c : cases) {
    OutputList outputs;
    for (std::size_t i = 0; i < c.outputs.size(); ++i) {
      OutputList::Output& added = outputs.Add(static_cast<std::uint32_t>(i + 1), reinterpret_cast<wl_output*>(0x10 * (i + 1)));
      if (c.outputs[i].placed) {
        added.x = c.outputs[i].x;
        added.y = c.outputs[i].y;
      }
    }
    // Stops the test here if there is no main output, since the next line reads through the
    // pointer.
    ASSERT_NE(outputs.Main(), nullptr) << c.name;
    EXPECT_EQ(outputs.Main()->name, c.main + 1) << c.name;
  }
}

// The leaving output is passed over but stays in the list, so the cases can share one list in any
// order. With the one at 0,0 gone, 1024,0 beats 0,768 because it is higher. The lowest output is
// added first so that the order of announcement can't give the right answer by chance.
TEST(OutputList, TheMainOutputLeftWhenOneGoesIsTheMainOfTheRest) {
  auto* left = reinterpret_cast<wl_output*>(0x10);
  auto* right = reinterpret_cast<wl_output*>(0x20);
  auto* below = reinterpret_cast<wl_output*>(0x30);
  OutputList outputs;
  const auto place = [&](std::uint32_t name, wl_output* proxy, std::int32_t x, std::int32_t y) {
    OutputList::Output& added = outputs.Add(name, proxy);
    added.x = x;
    added.y = y;
  };
  place(1, below, 0, 768);
  place(2, left, 0, 0);
  place(3, right, 1024, 0);
  struct Case {
    const char* name;
    wl_output* leaving;
    std::uint32_t main;
  };
  const Case cases[] = {
      {"none going", nullptr, 2},
      {"the one at 0,0 going: the top-most of the rest", left, 3},
      {"another going", right, 2},
  };
  for (const auto& c : cases) {
    ASSERT_NE(outputs.Main(c.leaving), nullptr) << c.name;
    EXPECT_EQ(outputs.Main(c.leaving)->name, c.main) << c.name;
  }
  OutputList alone;
  alone.Add(1, left);
  // When the only output is the one leaving, there is no main output, so a caller has to expect
  // null.
  EXPECT_EQ(alone.Main(left), nullptr);
}

// All three stay at 0,0, so the order of adding decides. The names 7, 3 and 9 would give a
// different answer if the smallest name won.
TEST(OutputList, WithoutPositionsTheMainIsTheEarliestAnnouncedThatIsStillThere) {
  auto* a = reinterpret_cast<wl_output*>(0x10);
  auto* b = reinterpret_cast<wl_output*>(0x20);
  auto* c = reinterpret_cast<wl_output*>(0x30);
  OutputList outputs;
  EXPECT_EQ(outputs.Main(), nullptr);
  outputs.Add(7, a);
  outputs.Add(3, b);  // registry names need not rise
  outputs.Add(9, c);
  ASSERT_NE(outputs.Main(), nullptr);
  EXPECT_EQ(outputs.Main()->proxy, a);

  // Removal hands the entry back, so its proxy is still at hand after the list has dropped it. A
  // name that is no longer there gives an empty result instead.
  const auto gone = outputs.Remove(7);
  ASSERT_TRUE(gone.has_value());
  EXPECT_EQ(gone->proxy, a);
  EXPECT_EQ(outputs.Main()->proxy, b);
  EXPECT_FALSE(outputs.Remove(7).has_value());
  EXPECT_EQ(outputs.All().size(), 2u);
  EXPECT_EQ(outputs.Find(c)->name, 9u);
  EXPECT_EQ(outputs.Find(a), nullptr);
}

}  // namespace
