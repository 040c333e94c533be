#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/soft/canvas/soft_canvas.h"
#include "platform/dpi_scale.h"
#include "settings/panel_painting.h"

namespace {

constexpr WindowHandle kPanel = 0x2003;
constexpr std::int32_t kWidth = 291;
constexpr std::int32_t kHeight = 142;
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kNormal = 0xE0E0FF;
constexpr std::uint32_t kHighlight = 0xF0F0FF;

// The panel painted through its window's own context, as a repaint does.
void PaintWindow(Canvas& canvas, std::int32_t width, std::int32_t height, std::int32_t dpi, PanelState& panel,
                 const Settings& settings) {
  const DcHandle dc = canvas.GetDC(kPanel);
  PaintPanel(canvas, dc, width, height, dpi, panel, settings);
  canvas.ReleaseDC(kPanel, dc);
}

// The panel's window, counting how often the canvas reaches its pixels.
struct PanelWindow : WindowSurfaces {
  // Another handle gets null and is not counted, so reaches counts only the requests for the
  // panel's own pixels.
  PixelSurface* SurfaceOf(WindowHandle window) override {
    if (window != kPanel) return nullptr;
    ++reaches;
    return &surface;
  }
  void SurfaceChanged(WindowHandle) override { ++changes; }

  PixelSurface surface{kWidth, kHeight};
  int reaches = 0;
  int changes = 0;
};

struct PanelPicture : testing::Test {
  void Paint(const Settings& settings, std::int32_t hover = 0) {
    panel.HoverItem = hover;
    PaintWindow(canvas, kWidth, kHeight, 96, panel, settings);
  }
  std::uint32_t At(std::int32_t x, std::int32_t y) const { return window.surface.Row(y)[x]; }

  // Columns of one row of a slider that are black, across its whole width.
  std::set<std::int32_t> BlackColumns(std::int32_t y) const {
    std::set<std::int32_t> columns;
    // A slider covers columns 100 to 249, so the picture's frame and the texts at its sides stay
    // out of the set.
    for (std::int32_t x = 100; x < 250; ++x) {
      if (At(x, y) == kBlack) columns.insert(x);
    }
    return columns;
  }

  // The canvas keeps the address of window, so window is declared first and destroyed last.
  PanelWindow window;
  SoftCanvas canvas{&window};
  PanelState panel;
};

TEST_F(PanelPicture, KnobsCapsAndShadingStandWhereTheirValuesPutThem) {
  // top is the slider's first row and k the knob's distance in pixels from its leftmost place,
  // from 0 to 119.
  struct Case {
    const char* what;
    Settings settings;
    std::int32_t top;
    std::int32_t k;
  };
  // The defaults are DrawMode 0, StartTime 30 and FrameRate 0, so this one object serves three
  // cases. k fits 119 times the knob's percentage, cut to a whole number: StartTime 30 is 26
  // percent, and 119 * 26 / 100 gives 30. FrameRate runs backwards, so its 0 stands at 119 and its
  // 1, at 50 percent, at 59.
  Settings startTime30;
  Settings frameRate1;
  frameRate1.FrameRate = 1;
  Settings full;
  full.DrawMode = 1;
  full.StartTime = 100;
  const Case cases[] = {
      {"StartTime 30", startTime30, 64, 30}, {"DrawMode 0", startTime30, 44, 0}, {"FrameRate 0", startTime30, 84, 119},
      {"FrameRate 1", frameRate1, 84, 59},   {"DrawMode 1", full, 44, 119},      {"StartTime 100", full, 64, 119},
  };
  for (const Case& c : cases) {
    Paint(c.settings);
    // Mid row: the track's and caps' outlines, the left cap's shading at 106,
    // the right cap's at 248, and the knob from 108 + k to 122 + k with the line at its right.
    const std::set<std::int32_t> expected = {100, 106, 107, 108 + c.k, 121 + c.k, 122 + c.k, 242, 248, 249};
    EXPECT_EQ(BlackColumns(c.top + 6), expected) << c.what;
    // The knob's bottom edge (row 14) spans it; the cap shadings turn along the same row.
    for (std::int32_t x = 108 + c.k; x <= 122 + c.k; ++x) EXPECT_EQ(At(x, c.top + 14), kBlack) << c.what << " x " << x;
    for (std::int32_t x = 101; x <= 106; ++x) EXPECT_EQ(At(x, c.top + 14), kBlack) << c.what << " x " << x;
    for (std::int32_t x = 243; x <= 248; ++x) EXPECT_EQ(At(x, c.top + 14), kBlack) << c.what << " x " << x;
    EXPECT_EQ(At(100 + 1, c.top + 15), kBlack) << c.what;  // the track's bottom outline
    // The column right of the knob is free, except at k = 119, where 123 + 119 = 242 is the right
    // cap's outline.
    EXPECT_EQ(At(123 + c.k, c.top + 14), c.k == 119 ? kBlack : kNormal) << c.what;
  }
}

TEST_F(PanelPicture, TheHoveredControlAloneIsHighlighted) {
  struct Case {
    std::int32_t hover;
    std::int32_t x, y;  // a point inside the control, clear of its drawing
  };
  // With default settings the knobs cover columns 108 to 122, 138 to 152 and 227 to 241, so the
  // points at 200, 200 and 130 miss them.
  const Case controls[] = {{kDrawModeSlider, 200, 47}, {kStartTimeSlider, 200, 67}, {kFrameRateSlider, 130, 87},
                           {kSetButton, 120, 125},     {kCancelButton, 260, 125}};
  for (const Case& hovered : controls) {
    // The same window is painted again for each control, so a highlight left over from the round
    // before would be found.
    Paint(Settings{}, hovered.hover);
    for (const Case& control : controls) {
      EXPECT_EQ(At(control.x, control.y), control.hover == hovered.hover ? kHighlight : kNormal)
          << "hover " << hovered.hover << ", control " << control.hover;
    }
    EXPECT_EQ(At(150, 105), kNormal);  // the panel itself
  }
}

TEST_F(PanelPicture, ThePanelIsFramedAndItsButtonsShaded) {
  Paint(Settings{});
  // Both corners and one column between them; 290 and 141 are the last column and row of the 291
  // by 142 picture.
  for (std::int32_t x : {0, 145, 290}) {
    EXPECT_EQ(At(x, 0), kBlack);
    EXPECT_EQ(At(x, 141), kBlack);
  }
  // Row 105 runs between the sliders and the buttons, so just the panel's own frame can be black
  // there.
  EXPECT_EQ(At(0, 105), kBlack);
  EXPECT_EQ(At(1, 105), kNormal);
  EXPECT_EQ(At(290, 105), kBlack);
  EXPECT_EQ(At(289, 105), kNormal);
  // SET: outline 50..149 x 110..129, shading along row 128 and up column 148.
  for (std::int32_t x = 51; x <= 148; ++x) EXPECT_EQ(At(x, 128), kBlack) << x;
  // The column begins at 112 because a GDI line leaves out its end point, here row 111.
  for (std::int32_t y = 112; y <= 128; ++y) EXPECT_EQ(At(148, y), kBlack) << y;
  EXPECT_EQ(At(147, 111), kNormal);
  EXPECT_EQ(At(148, 111), kNormal);  // the shading's end point
  EXPECT_EQ(At(149, 111), kBlack);
  EXPECT_EQ(At(150, 120), kNormal);
}

TEST_F(PanelPicture, TextsStandAtTheirPlaces) {
  Settings settings;
  settings.DrawMode = 1;
  settings.StartTime = 45;
  settings.FrameRate = 2;
  Paint(settings);
  struct Case {
    std::string text;
    std::int32_t x, y, right;  // right: where the comparison stops, clear of other drawing
  };
  const Case cases[] = {
      {"Yuzo_pak's", 20, 4, 290},     {"Glimmer Dash Version 0.1.0", 40, 24, 290},
      {"表示方法", 4, 44, 100},       {"出現間隔", 4, 64, 100},
      {"表示速度", 4, 84, 100},       {"1", 260, 44, 290},
      {"45/30Sec", 260, 64, 290},     {"1/10Sec", 260, 84, 290},
      {"SET", 54, 112, 148},          {"Cancel", 184, 112, 278},
  };
  // Each text drawn alone on the panel's colour must match the panel there.
  PixelSurface alone(kWidth, kHeight);
  const DcHandle dc = canvas.AttachSurface(alone);
  // The font has to be the one the panel uses, since the glyphs are compared pixel by pixel.
  const GdiObject font = canvas.CreateFont({.height = 16, .weight = kWeightBold, .charSet = kShiftJisCharset,
                                            .pitchAndFamily = kFixedPitch | kFamilyModern, .face = "MS ゴシック"});
  // The font selected before is kept, because a GDI font must be deselected before it is deleted.
  const GdiObject stockFont = canvas.SelectObject(dc, font);
  canvas.SetBkMode(dc, kBackgroundTransparent);
  for (const Case& c : cases) {
    // Wiping the surface for each text keeps the earlier ones out of the comparison.
    std::fill(alone.pixels.begin(), alone.pixels.end(), kNormal);
    canvas.TextOut(dc, c.x, c.y, c.text);
    int ink = 0;
    for (std::int32_t y = c.y; y < c.y + 16; ++y) {
      for (std::int32_t x = c.x; x < c.right; ++x) {
        ink += alone.Row(y)[x] != kNormal ? 1 : 0;
        // An assertion stops at the first wrong pixel instead of reporting hundreds for one
        // shifted text.
        ASSERT_EQ(At(x, y), alone.Row(y)[x]) << c.text << " at " << x << "," << y;
      }
    }
    // Without any ink, two blank areas would match and prove nothing.
    EXPECT_GT(ink, 0) << c.text;
  }
  canvas.SelectObject(dc, stockFont);
  canvas.DeleteObject(font);
  canvas.DetachSurface(dc);
}

TEST_F(PanelPicture, EachPaintReachesTheWindowOnceAndRefreshesTheHitTable) {
  Paint(Settings{});
  EXPECT_EQ(window.reaches, 1);  // one copy of the finished picture
  EXPECT_EQ(window.changes, 1);
  const std::pair<std::int32_t, HitRect> stored[] = {{kDrawModeSlider, kDrawModeRect}, {kStartTimeSlider, kStartTimeRect},
                                                     {kFrameRateSlider, kFrameRateRect}, {kSetButton, kSetRect},
                                                     {kCancelButton, kCancelRect}};
  for (const auto& [entry, r] : stored) {
    // Entries count from 1 and the table from 0, so entry 4 is found at index 3.
    const HitRect& got = panel.HitTable[static_cast<std::size_t>(entry - 1)];
    EXPECT_EQ(std::tie(got.left, got.top, got.width, got.height), std::tie(r.left, r.top, r.width, r.height)) << entry;
  }
  for (std::size_t unused : {0u, 1u, 7u}) {
    const HitRect& got = panel.HitTable[unused];
    // The bitwise or of the four numbers is 0 only if each of them is 0.
    EXPECT_EQ(got.left | got.top | got.width | got.height, 0) << unused + 1;
  }
}

TEST_F(PanelPicture, ThousandsOfPaintsHoldNoDrawingObjects) {
  const std::size_t before = canvas.LiveObjectCount();
  Settings settings;
  for (int paint = 0; paint < 1000; ++paint) {
    // Runs through 5 to 100 and starts over: paint 95 gives 100 and paint 96 gives 5.
    settings.StartTime = 5 + paint % 96;
    // 0 to 8 covers no hover, the five controls and the entries without a control.
    Paint(settings, paint % 9);
  }
  EXPECT_EQ(canvas.LiveObjectCount(), before);
  EXPECT_EQ(before, 0u);
  EXPECT_EQ(window.changes, 1000);
}

}  // namespace

namespace {

// The panel at another dpi, in a client area of that dpi's size.
struct ScaledPanel {
  ScaledPanel(std::int32_t atDpi, std::int32_t width, std::int32_t height)
      : dpi(atDpi), surface(width, height), window(surface) {}
  struct Window : WindowSurfaces {
    explicit Window(PixelSurface& shown) : surface(shown) {}
    PixelSurface* SurfaceOf(WindowHandle handle) override { return handle == kPanel ? &surface : nullptr; }
    void SurfaceChanged(WindowHandle) override {}
    PixelSurface& surface;
  };
  void Paint(const Settings& settings) {
    PaintWindow(canvas, surface.width, surface.height, dpi, panel, settings);
  }
  std::uint32_t At(std::int32_t x, std::int32_t y) const { return surface.Row(y)[x]; }

  std::int32_t dpi;
  PixelSurface surface;
  Window window;
  SoftCanvas canvas{&window};
  PanelState panel;
};

// Client areas as the dialog manager gives them at those dpi; odd heights included.
struct DpiCase {
  std::int32_t dpi, width, height;
};
constexpr DpiCase kDpiCases[] = {{144, 534, 249}, {192, 728, 333}, {120, 437, 207}};

TEST(ScaledPanelPicture, ControlsStandAtTheirPlacesScaledAndTheFrameSpansTheClientArea) {
  for (const DpiCase& c : kDpiCases) {
    ScaledPanel scaled(c.dpi, c.width, c.height);
    Settings settings;  // StartTime 30: its knob at k = 30
    scaled.Paint(settings);
    const auto s = [&](std::int32_t x) { return ScaleToDpi(x, c.dpi); };
    // A rectangle's outline lies on its scaled left edge and one pixel left of
    // its scaled right edge; a line on its scaled place.
    const std::int32_t row = s(64 + 6);
    const std::set<std::int32_t> lines = {s(100),     s(108) - 1,     s(106),     s(108 + 30), s(122 + 30) - 1,
                                          s(122 + 30), s(242),        s(248),     s(250) - 1};
    std::set<std::int32_t> black;
    for (std::int32_t x = s(100); x < s(250); ++x) {
      if (scaled.At(x, row) == kBlack) black.insert(x);
    }
    EXPECT_EQ(black, lines) << c.dpi << " dpi";
    // The frame follows the client area, whatever the scale.
    EXPECT_EQ(scaled.At(c.width - 1, c.height / 2), kBlack) << c.dpi;
    EXPECT_EQ(scaled.At(c.width / 2, c.height - 1), kBlack) << c.dpi;
    EXPECT_EQ(scaled.At(c.width - 2, c.height - 2), kNormal) << c.dpi;
    // SET's shading runs along its scaled second-last row.
    for (std::int32_t x = s(51); x < s(148); ++x) EXPECT_EQ(scaled.At(x, s(128)), kBlack) << c.dpi << " x " << x;
    // The hit table keeps the layout's own rectangles.
    EXPECT_EQ(scaled.panel.HitTable[kSetButton - 1].left, 50) << c.dpi;
    EXPECT_EQ(scaled.panel.HitTable[kSetButton - 1].width, 100) << c.dpi;
  }
}

TEST(ScaledPanelPicture, TextsAreDrawnAtTheScaledHeightInTheirScaledPlaces) {
  for (const DpiCase& c : kDpiCases) {
    ScaledPanel scaled(c.dpi, c.width, c.height);
    scaled.Paint(Settings{});
    const auto s = [&](std::int32_t x) { return ScaleToDpi(x, c.dpi); };
    // "Cancel" alone, at 96 dpi's place and size made by hand at this dpi's.
    PixelSurface alone(c.width, c.height);
    std::fill(alone.pixels.begin(), alone.pixels.end(), kNormal);
    const DcHandle dc = scaled.canvas.AttachSurface(alone);
    const GdiObject font = scaled.canvas.CreateFont({.height = s(16), .weight = kWeightBold,
                                                     .charSet = kShiftJisCharset,
                                                     .pitchAndFamily = kFixedPitch | kFamilyModern,
                                                     .face = "MS ゴシック"});
    const GdiObject stockFont = scaled.canvas.SelectObject(dc, font);
    scaled.canvas.SetBkMode(dc, kBackgroundTransparent);
    scaled.canvas.TextOut(dc, s(184), s(112), "Cancel");
    int ink = 0;
    for (std::int32_t y = s(112); y < s(128); ++y) {
      for (std::int32_t x = s(184); x < s(278); ++x) {
        ink += alone.Row(y)[x] != kNormal ? 1 : 0;
        ASSERT_EQ(scaled.At(x, y), alone.Row(y)[x]) << c.dpi << " dpi at " << x << "," << y;
      }
    }
    // More ink than the 96 dpi text's: the glyphs themselves grew.
    EXPECT_GT(ink, 100 * c.dpi / 96) << c.dpi;
    scaled.canvas.SelectObject(dc, stockFont);
    scaled.canvas.DeleteObject(font);
    scaled.canvas.DetachSurface(dc);
  }
}

TEST(ScaledPanelPicture, A96DpiPaintAfterAScaledOneIsThePlainPanel) {
  Settings settings;
  settings.StartTime = 77;
  ScaledPanel fresh(96, 340, 166);
  fresh.Paint(settings);
  // One canvas for both, the scaled paint first, in the same window.
  PixelSurface small(340, 166);
  ScaledPanel::Window smallWindow(small);
  SoftCanvas canvas{&smallWindow};
  PanelState panel;
  PaintWindow(canvas, 340, 166, 192, panel, settings);
  PaintWindow(canvas, 340, 166, 96, panel, settings);
  EXPECT_EQ(small.pixels, fresh.surface.pixels);
}

}  // namespace
