#include "platform/wayland/output_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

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

TEST(OutputList, TheFirstIsTheEarliestAnnouncedThatIsStillThere) {
  auto* a = reinterpret_cast<wl_output*>(0x10);
  auto* b = reinterpret_cast<wl_output*>(0x20);
  auto* c = reinterpret_cast<wl_output*>(0x30);
  OutputList outputs;
  EXPECT_EQ(outputs.First(), nullptr);
  outputs.Add(7, a);
  outputs.Add(3, b);  // registry names need not rise
  outputs.Add(9, c);
  ASSERT_NE(outputs.First(), nullptr);
  EXPECT_EQ(outputs.First()->proxy, a);

  const auto gone = outputs.Remove(7);
  ASSERT_TRUE(gone.has_value());
  EXPECT_EQ(gone->proxy, a);
  EXPECT_EQ(outputs.First()->proxy, b);
  EXPECT_FALSE(outputs.Remove(7).has_value());
  EXPECT_EQ(outputs.All().size(), 2u);
  EXPECT_EQ(outputs.Find(c)->name, 9u);
  EXPECT_EQ(outputs.Find(a), nullptr);
}

TEST(OutputList, TheMainOutputIsAtTheLayoutsTopLeft) {
  struct Place {
    std::int32_t x;
    std::int32_t y;
  };
  const struct Case {
    const char* name;
    std::vector<Place> places;  // in the order announced
    std::size_t main;
  } cases[] = {
      {"announced right to left", {{1024, 0}, {0, 0}}, 1},
      {"left to right", {{0, 0}, {1024, 0}}, 0},
      {"one left of the origin", {{0, 0}, {-800, 0}}, 1},
      {"stacked, the upper one", {{0, 768}, {0, 0}}, 1},
      {"left wins over up", {{0, -600}, {-10, 0}}, 1},
      {"in one place, the earliest", {{0, 0}, {0, 0}}, 0},
  };
  for (const Case& c : cases) {
    OutputList outputs;
    EXPECT_EQ(outputs.Main(), nullptr);
    for (std::size_t i = 0; i < c.places.size(); ++i) {
      OutputList::Output& added = outputs.Add(static_cast<std::uint32_t>(i + 1), reinterpret_cast<wl_output*>(0x10 * (i + 1)));
      added.x = c.places[i].x;
      added.y = c.places[i].y;
    }
    ASSERT_NE(outputs.Main(), nullptr);
    EXPECT_EQ(outputs.Main()->name, c.main + 1) << c.name;
  }
}

}  // namespace
