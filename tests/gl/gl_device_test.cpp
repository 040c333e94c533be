// The GL device's rasterisation rules on small fixtures, each drawn on the
// software device too: what both draw exactly (flat colours, point-sampled
// texels at texel centres) must come out byte for byte the same.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "gl_test_environment.h"
#include "picture_difference.h"
#include "platform/gl/egl_pbuffer_target.h"
#include "platform/gl/gl_graphics_device.h"
#include "platform/gl/gl_program.h"
#include "platform/gl/gl_renderer.h"
#include "platform/soft/headless/headless_window_system.h"
#include "platform/soft/canvas/soft_canvas.h"
#include "platform/soft/device/soft_graphics_device.h"
#include "render/blend_presets.h"

namespace {

template <typename Device>
void Start(Device& device, std::int32_t width, std::int32_t height) {
  SurfaceSize size{};
  ASSERT_EQ(device.CreateDirectDraw(), kDeviceOk);
  ASSERT_EQ(device.SetCooperativeLevel(HeadlessWindowSystem::kWindow), kDeviceOk);
  ASSERT_EQ(device.CreatePrimarySurface(), kDeviceOk);
  ASSERT_EQ(device.GetPrimarySurfaceSize(size), kDeviceOk);
  ASSERT_EQ(size.width, width);
  ASSERT_EQ(size.height, height);
  ASSERT_EQ(device.CreateBackBuffer(size), kDeviceOk);
  ASSERT_EQ(device.CreateTexture(DeviceSurface::GlowTexture, {4, 4}), kDeviceOk);
  ASSERT_EQ(device.QueryDirect3D(), kDeviceOk);
  ASSERT_EQ(device.CreateDevice(), kDeviceOk);
}

// Both devices, started on the same size, drawn with the same calls.
struct BothDevices {
  std::int32_t width, height;
  HeadlessWindowSystem windows;
  SoftCanvas canvas{&windows};
  SoftGraphicsDevice soft{canvas, windows};
  EglPbufferTarget target;
  GlGraphicsDevice gl{canvas, target};

  BothDevices(std::int32_t w, std::int32_t h) : width(w), height(h), windows(w, h), target(w, h) {
    Start(soft, w, h);
    Start(gl, w, h);
  }
  template <typename Calls>
  void Draw(Calls calls) {
    calls(static_cast<GraphicsDevice&>(soft));
    calls(static_cast<GraphicsDevice&>(gl));
  }
  // A 4 x 4 texture whose texels are all different.
  void FillTexture() {
    for (GraphicsDevice* device : {static_cast<GraphicsDevice*>(&soft), static_cast<GraphicsDevice*>(&gl)}) {
      const DcHandle dc = device->GetSurfaceDC(DeviceSurface::GlowTexture);
      for (std::int32_t y = 0; y < 4; ++y) {
        for (std::int32_t x = 0; x < 4; ++x) {
          canvas.SetPixel(dc, x, y, Rgb(static_cast<std::uint8_t>(40 + 60 * x), static_cast<std::uint8_t>(30 + 50 * y), 7));
        }
      }
      device->ReleaseSurfaceDC(DeviceSurface::GlowTexture, dc);
    }
  }
  const PixelSurface& Soft() { return *soft.Surface(DeviceSurface::BackBuffer); }
  const PixelSurface& Gl() {
    gl.ReadBackBuffer(read, width, height);
    return read;
  }
  PixelSurface read;
};

ScreenVertex At(float x, float y, std::uint32_t colour, float u = 0, float v = 0, float rhw = 1) {
  return {x, y, 1.0f, rhw, colour, 0u, u, v};
}

void DrawQuad(GraphicsDevice& device, float left, float top, float right, float bottom, std::uint32_t colour) {
  const ScreenVertex quad[4] = {At(left, top, colour, 0, 0), At(right, top, colour, 1, 0),
                                At(left, bottom, colour, 0, 1), At(right, bottom, colour, 1, 1)};
  device.DrawPrimitive(PrimitiveType::TriangleStrip, kScreenVertexFormat, quad, 4, 0);
}

std::string Picture(const PixelSurface& surface) {
  std::string text;
  for (std::int32_t y = 0; y < surface.height; ++y) {
    for (std::int32_t x = 0; x < surface.width; ++x) text += surface.Row(y)[x] == 0 ? '.' : '#';
    text += '\n';
  }
  return text;
}

TEST(GlRenderer, MesasSoftwareRasterisersAreNoReasonForGl) {
  struct Case {
    const char* renderer;
    bool software;
  };
  for (const Case& c : {Case{"llvmpipe (LLVM 15.0.6, 256 bits)", true}, Case{"softpipe", true},
                        Case{"zink (llvmpipe (LLVM 15.0.6, 256 bits))", true},
                        Case{"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
                        Case{"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
                        Case{"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false}, Case{"", false}}) {
    EXPECT_EQ(IsSoftwareRenderer(c.renderer), c.software) << c.renderer;
  }
}

// A shader that does not compile is reported with the compiler's own log,
// on one line, for the device start's failure.
TEST(GlDevice, AShaderThatDoesNotCompileIsReportedWithItsLog) {
  BothDevices both(4, 4);  // its context is current
  std::string failure;
  EXPECT_EQ(CompileShader(GL_FRAGMENT_SHADER, "#version 330 core\n", "void main() {\n  undeclared = 1.0;\n}\n", failure),
            0u);
  EXPECT_EQ(failure.rfind("the fragment shader does not compile: ", 0), 0u) << failure;
  EXPECT_NE(failure.find("undeclared"), std::string::npos) << failure;
  EXPECT_EQ(failure.find('\n'), std::string::npos) << failure;
  EXPECT_TRUE(both.gl.StartFailure().empty()) << both.gl.StartFailure();
}

// The tests run twice, with GL's clip control and without it.
TEST(GlDevice, TakesTheFillRuleFromClipControlWhereGlHasIt) {
  BothDevices both(4, 4);
  EXPECT_EQ(both.gl.UsesClipControl(), !glTestsWithoutClipControl);
}

// Edges on pixel centres, just off them by one 1/256 step, and between them:
// which pixels a quad covers decides the top-left rule and the pixel centres.
TEST(GlDevice, CoversThePixelsTheSoftwareDeviceCovers) {
  struct Quad {
    float left, top, right, bottom;
  };
  const float step = 1.0f / 256.0f;
  for (const Quad& quad : {Quad{0, 0, 4, 4}, Quad{1, 1, 5, 3}, Quad{0.5f, 0.5f, 4.5f, 4.5f},
                           Quad{1 - step, 2 - step, 6 - step, 5 - step}, Quad{1 + step, 2 + step, 6 + step, 5 + step},
                           Quad{2.49f, 1.51f, 3.51f, 6.49f}, Quad{-3, -3, 2, 2}, Quad{6, 5, 11, 9}}) {
    BothDevices both(8, 7);
    both.Draw([&](GraphicsDevice& device) {
      device.ClearBackBuffer();
      device.SetTexture(0, std::nullopt);
      DrawQuad(device, quad.left, quad.top, quad.right, quad.bottom, 0xFFFFFFFFu);
    });
    EXPECT_EQ(Picture(both.Gl()), Picture(both.Soft()))
        << "quad " << quad.left << "," << quad.top << " to " << quad.right << "," << quad.bottom;
  }
}

// Both devices keep Direct3D's states alike: what is set while there is no
// device is ignored, and a device made again starts from the defaults.
TEST(GlDevice, ADeviceMadeAgainStartsFromTheDefaultStates) {
  BothDevices both(4, 4);
  both.Draw([](GraphicsDevice& device) {
    SetAdditiveBlend(device);
    device.Release(DeviceObject::Device);
    SetAlphaBlend(device);
    EXPECT_EQ(device.CreateDevice(), kDeviceOk);
    device.ClearBackBuffer();
    device.SetTexture(0, std::nullopt);
    DrawQuad(device, 0, 0, 4, 4, 0x01FF0000u);  // nearly transparent: opaque only without blending
  });
  EXPECT_EQ(both.Soft().Row(2)[2], 0xFF0000u);
  EXPECT_EQ(both.Gl().Row(2)[2], 0xFF0000u);
}

TEST(GlDevice, KeepsTheChannelsOfVertexColoursAndTexels) {
  BothDevices both(8, 8);
  both.FillTexture();
  both.Draw([](GraphicsDevice& device) {
    device.ClearBackBuffer();
    device.SetTexture(0, std::nullopt);
    DrawQuad(device, 0, 0, 8, 4, 0xFF123456u);
    // Point sampled, one texel per 2 x 2 pixels, white: the texels as they are.
    device.SetTexture(0, DeviceSurface::GlowTexture);
    DrawQuad(device, 0, 4, 8, 12, 0xFFFFFFFFu);
  });
  EXPECT_EQ(both.Gl().Row(1)[1], 0x123456u);
  EXPECT_EQ(both.Gl().Row(5)[3], 0x641E07u);  // texel (1, 0): 100, 30, 7
  EXPECT_EQ(both.Gl().pixels, both.Soft().pixels);
}

TEST(GlDevice, CullsCounterClockwiseTrianglesOnly) {
  BothDevices both(6, 6);
  both.Draw([](GraphicsDevice& device) {
    device.ClearBackBuffer();
    device.SetTexture(0, std::nullopt);
    const ScreenVertex clockwise[3] = {At(0, 0, 0xFFFF0000u), At(6, 0, 0xFFFF0000u), At(0, 6, 0xFFFF0000u)};
    const ScreenVertex counter[3] = {At(6, 0, 0xFF00FF00u), At(0, 6, 0xFF00FF00u), At(6, 6, 0xFF00FF00u)};
    device.DrawPrimitive(PrimitiveType::TriangleList, kScreenVertexFormat, clockwise, 3, 0);
    device.DrawPrimitive(PrimitiveType::TriangleList, kScreenVertexFormat, counter, 3, 0);
  });
  EXPECT_EQ(both.Gl().Row(0)[0], 0xFF0000u);
  EXPECT_EQ(both.Gl().Row(5)[5], 0u);
  EXPECT_EQ(both.Gl().pixels, both.Soft().pixels);
}

// Non-finite coordinates, rhw 0 and indices beyond the vertices drop their
// triangle and nothing else, merged draws or not.
TEST(GlDevice, DropsTrianglesWithVerticesItCannotDraw) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float infinity = std::numeric_limits<float>::infinity();
  BothDevices both(8, 8);
  both.Draw([&](GraphicsDevice& device) {
    device.ClearBackBuffer();
    device.SetTexture(0, std::nullopt);
    std::vector<ScreenVertex> vertices;
    std::vector<std::uint16_t> indices;
    auto quad = [&](float x, float y, float badX, float rhw) {
      const auto b = static_cast<std::uint16_t>(vertices.size());
      vertices.push_back(At(x, y, 0xFFFFFFFFu, 0, 0, rhw));
      vertices.push_back(At(x + 2, y, 0xFFFFFFFFu));
      vertices.push_back(At(badX, y + 2, 0xFFFFFFFFu));
      vertices.push_back(At(x + 2, y + 2, 0xFFFFFFFFu));
      for (const int i : {0, 1, 2, 2, 1, 3}) indices.push_back(static_cast<std::uint16_t>(b + i));
    };
    quad(0, 0, 0, 1);         // whole
    quad(4, 0, nan, 1);       // both halves use the NaN corner
    quad(0, 4, 0, 0);         // rhw 0 in the first triangle only
    quad(4, 4, infinity, 1);  // an infinite corner
    indices.push_back(0);
    indices.push_back(1);
    indices.push_back(200);  // beyond the vertices
    device.DrawIndexedPrimitive(PrimitiveType::TriangleList, kScreenVertexFormat, vertices.data(),
                                static_cast<std::uint32_t>(vertices.size()), indices.data(),
                                static_cast<std::uint32_t>(indices.size()), 0);
  });
  EXPECT_EQ(Picture(both.Gl()), Picture(both.Soft()));
  EXPECT_EQ(both.Gl().Row(1)[1], 0xFFFFFFu);
  EXPECT_EQ(both.Gl().Row(1)[5], 0u);
}

// Blended draws in changing states land in call order, as the presets blend.
TEST(GlDevice, BlendsInCallOrderAcrossStateChanges) {
  BothDevices both(8, 8);
  both.FillTexture();
  both.Draw([](GraphicsDevice& device) {
    device.ClearBackBuffer();
    device.SetTexture(0, std::nullopt);
    DrawQuad(device, 0, 0, 8, 8, 0xFF204060u);
    SetAlphaBlend(device);
    DrawQuad(device, 0, 0, 6, 6, 0x80FF0000u);
    SetAdditiveBlend(device);
    device.SetTexture(0, DeviceSurface::GlowTexture);
    DrawQuad(device, 2, 2, 8.5f, 8.5f, 0xC0FFFFFFu);  // no pixel centre on a texel edge
    SetAlphaBlend(device);
    device.SetTexture(0, std::nullopt);
    DrawQuad(device, 3, 3, 5, 5, 0x40FFFFFFu);
  });
  const PixelSurface& gl = both.Gl();
  const PixelSurface& soft = both.Soft();
  for (std::size_t i = 0; i < gl.pixels.size(); ++i) {
    for (int shift = 0; shift <= 16; shift += 8) {
      const int a = static_cast<int>(gl.pixels[i] >> shift & 0xFF);
      const int b = static_cast<int>(soft.pixels[i] >> shift & 0xFF);
      ASSERT_LE(std::abs(a - b), 1) << "pixel " << i % 8 << "," << i / 8 << " channel at bit " << shift;
    }
  }
}

// A triangle that reaches behind the eye (negative rhw) is drawn only where it
// lies in front, with its colour and texture interpolated as the software
// device does.
TEST(GlDevice, ClipsTrianglesThatReachBehindTheEye) {
  BothDevices both(32, 32);
  both.FillTexture();
  both.Draw([](GraphicsDevice& device) {
    device.ClearBackBuffer();
    SetAlphaBlend(device);
    device.SetTexture(0, DeviceSurface::GlowTexture);
    device.SetTextureStageState(0, TextureStageState::MagFilter, d3d::kMagLinear);
    device.SetTextureStageState(0, TextureStageState::MinFilter, d3d::kMinLinear);
    // Corner 2 behind the eye: its projection lands far off, mirrored.
    const ScreenVertex tile[4] = {At(4, 4, 0xFFFF8040u, 0, 0, 0.5f), At(28, 6, 0xFF40FF80u, 3, 0, 0.25f),
                                  At(-200, -900, 0xFF8040FFu, 0, 3, -0.01f), At(26, 30, 0xFFFFFFFFu, 3, 3, 0.2f)};
    device.DrawPrimitive(PrimitiveType::TriangleStrip, kScreenVertexFormat, tile, 4, 0);
  });
  const PictureDifference d = Compare(both.Gl(), both.Soft());
  EXPECT_LE(d.meanPerChannel, 1.0);
  EXPECT_LE(d.shareBeyond16, 0.01);
  std::size_t lit = 0;
  for (std::uint32_t pixel : both.Soft().pixels) lit += pixel != 0 ? 1 : 0;
  EXPECT_GT(lit, 100u);
}

}  // namespace
