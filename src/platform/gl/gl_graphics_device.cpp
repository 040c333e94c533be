/*
 * Draws the program's Direct3D 7 style calls with OpenGL 3.3. Textures live twice: as an image in
 * memory that the canvas draws on, and as a GL texture refreshed when the surface's DC is
 * released. Draw calls do not reach GL at once: triangles with equal states gather in
 * pendingVertices_ and pendingIndices_ until a state change, a clear, a texture upload, a
 * read-back or a present calls Flush. GlObjects remembers what GL is set to, so that unchanged
 * settings are skipped; code that changes GL behind its back must reset or restore that record.
 */
#include "platform/gl/gl_graphics_device.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/gl/gl_program.h"
#include "platform/gl/gl_target.h"
#include "platform/soft/canvas/soft_canvas.h"

namespace {

// Merged draws are sized for a whole floor and a full spark pool without growing.
constexpr std::size_t kReservedVertices = 16384 + 1600 * 4;
// Both terms count quads, six indices for four vertices: 16384 / 4 × 6 = 24576 for the first. The
// sum of 34176 is only a reservation; larger batches still grow the vector.
constexpr std::size_t kReservedIndices = 24576 + 1600 * 6;

// The overlay's size in drawable pixels; it is drawn unscaled from the top left corner.
constexpr std::int32_t kOverlayWidth = 256;
constexpr std::int32_t kOverlayHeight = 32;

std::size_t Index(DeviceSurface surface) { return static_cast<std::size_t>(surface); }

bool IsTexture(DeviceSurface surface) {
  return surface == DeviceSurface::GlowTexture || surface == DeviceSurface::NoiseTexture ||
         surface == DeviceSurface::LogoTexture;
}

GLenum BlendFactor(std::uint32_t blend) {
  switch (blend) {
    case d3d::kBlendZero: return GL_ZERO;
    case d3d::kBlendSrcAlpha: return GL_SRC_ALPHA;
    case d3d::kBlendInvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    default: return GL_ONE;  // D3DBLEND_ONE, and what the software device makes of the rest
  }
}

// Textures have no alpha, so an argument is either 1 (the texture) or the vertex alpha.
int VertexAlphaUses(const BlendStates& states) {
  // The result is the power of the vertex alpha in the opacity. kAdditiveBlend modulates texture
  // by diffuse: 0 + 1 = 1. Modulating diffuse by diffuse gives 2, the alpha squared, and a new
  // device's states, which select the texture, give 0. Any argument but the texture counts as
  // vertex alpha, as the current colour in stage 0 is the diffuse one.
  const int first = states.alphaArg1 == d3d::kArgTexture ? 0 : 1;
  const int second = states.alphaArg2 == d3d::kArgTexture ? 0 : 1;
  if (states.alphaOp == d3d::kOpModulate) return first + second;
  if (states.alphaOp == d3d::kOpSelectArg2) return second;
  return first;  // D3DTOP_SELECTARG1, and what the software device makes of the rest
}

bool Drawable(const ScreenVertex& v) {
  // rhw is the reciprocal of w, so 0 would put the vertex at infinity. One such vertex makes
  // AppendTriangle drop its triangle.
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.rhw) && std::isfinite(v.u) &&
         std::isfinite(v.v) && v.rhw != 0.0f;
}

void UploadImage(GLuint texture, const PixelSurface& image) {
  // Leaves this texture bound in place of the one the last ApplyState bound, so a caller must
  // reset `applied` afterwards. glTexImage2D redefines the whole image, which serves both the
  // first upload and later ones.
  glBindTexture(GL_TEXTURE_2D, texture);
  // X8R8G8B8 words are B, G, R, X bytes; the texture keeps no alpha, so it samples as 1.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, image.width, image.height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
               image.pixels.data());
}

}  // namespace

// The GL names that live as long as the context, and a record of the state GL is in. `applied` is
// empty whenever texture, sampler or blending may differ from the last ApplyState.
struct GlObjects {
  std::array<GlProgram, 3> programs;  // by GlSampling
  GLuint vertexArray = 0;
  GLuint vertexBuffer = 0;
  GLuint indexBuffer = 0;
  std::array<GLuint, 5> textures{};  // by DeviceSurface
  std::array<GLuint, 4> samplers{};  // linear magnification × 2 + linear minification
  GLuint overlayTexture = 0;
  bool clipControl = false;
  // Without clip control, how far up geometry moves so that GL's ownership of
  // bottom edges becomes Direct3D's of top edges: one sub-pixel step.
  float subpixelStep = 1.0f / 256.0f;
  SurfaceSize drawable{0, 0};
  std::optional<GlGraphicsDevice::DrawState> applied;
  GlSampling sampling = GlSampling::None;
  // Uniforms belong to their program, so each has its own entry; -1 matches no real power (0 to 2)
  // and forces the first upload.
  std::array<int, 3> opacityPower{-1, -1, -1};  // as each program has it

  GlProgram& Program(GlSampling which) { return programs[static_cast<std::size_t>(which)]; }
  // Relies on `sampling` naming the program that is current in GL. Code that calls glUseProgram
  // directly has to put that program back, as UpdateViewport does.
  void Use(GlSampling which) {
    if (which != sampling) glUseProgram(Program(which).program);
    sampling = which;
  }
};

GlGraphicsDevice::GlGraphicsDevice(SoftCanvas& canvas, GlTarget& target) : canvas_(canvas), target_(target) {}

GlGraphicsDevice::~GlGraphicsDevice() {
  // Releasing the device calls into target_, so the target must outlive this object.
  if (device_) Release(DeviceObject::Device);
}

DeviceResult GlGraphicsDevice::CreatePrimarySurface() {
  SurfaceSize size{0, 0};
  if (!directDraw_ || !target_.ScreenSize(size)) return kDeviceFailed;
  primary_ = true;
  return kDeviceOk;
}

DeviceResult GlGraphicsDevice::GetPrimarySurfaceSize(SurfaceSize& size) {
  if (!primary_ || !target_.ScreenSize(size)) return kDeviceFailed;
  return kDeviceOk;
}

DeviceResult GlGraphicsDevice::CreateBackBuffer(SurfaceSize size) {
  if (!directDraw_ || size.width <= 0 || size.height <= 0) return kDeviceFailed;
  // Only the size is kept; the picture itself is in the GL context's own back buffer.
  backBuffer_ = size;
  return kDeviceOk;
}

DeviceResult GlGraphicsDevice::CreateTexture(DeviceSurface texture, SurfaceSize size) {
  if (!directDraw_ || !IsTexture(texture) || size.width <= 0 || size.height <= 0) return kDeviceFailed;
  // Makes only the image in memory. Its GL texture is made in CreateDevice, from the images that
  // exist by then, so textures have to be created before the device.
  images_[Index(texture)].emplace(size.width, size.height);
  return kDeviceOk;
}

DeviceResult GlGraphicsDevice::CreateDevice() {
  if (!direct3D_ || !backBuffer_ || device_) return kDeviceFailed;
  startFailure_.clear();
  if (!target_.CreateContext(window_, *backBuffer_)) {
    startFailure_ = "no OpenGL 3.3 context on the target";
    return kDeviceFailed;
  }
  auto gl = std::make_unique<GlObjects>();
  for (const GlSampling sampling : {GlSampling::None, GlSampling::Point, GlSampling::Filtered}) {
    // After the first failure the remaining programs are skipped, which keeps that failure's
    // message; their names stay 0, which glDeleteProgram ignores.
    if (startFailure_.empty()) gl->Program(sampling) = BuildProgram(sampling, startFailure_);
  }
  if (!startFailure_.empty()) {
    for (const GlProgram& program : gl->programs) glDeleteProgram(program.program);
    target_.DestroyContext();
    return kDeviceFailed;
  }
  gl_ = std::move(gl);
  DeviceMade();

  glGenVertexArrays(1, &gl_->vertexArray);
  // The vertex array records the index buffer binding and the attribute layout, so it is bound
  // first. It and both buffers then stay bound for the device's life, and later draws only refill
  // them.
  glBindVertexArray(gl_->vertexArray);
  glGenBuffers(1, &gl_->vertexBuffer);
  glGenBuffers(1, &gl_->indexBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, gl_->vertexBuffer);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl_->indexBuffer);
  constexpr GLsizei kStride = sizeof(ScreenVertex);
  glEnableVertexAttribArray(kPositionAttribute);
  glVertexAttribPointer(kPositionAttribute, 4, GL_FLOAT, GL_FALSE, kStride,
                        reinterpret_cast<const void*>(offsetof(ScreenVertex, x)));
  glEnableVertexAttribArray(kDiffuseAttribute);
  // The colour is a 0xAARRGGBB word, stored as bytes B, G, R, A; GL_BGRA puts them in order.
  // 0x80FF0000 arrives as red 1, green 0, blue 0, alpha 128 / 255.
  glVertexAttribPointer(kDiffuseAttribute, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, kStride,
                        reinterpret_cast<const void*>(offsetof(ScreenVertex, diffuse)));
  glEnableVertexAttribArray(kTexCoordAttribute);
  glVertexAttribPointer(kTexCoordAttribute, 2, GL_FLOAT, GL_FALSE, kStride,
                        reinterpret_cast<const void*>(offsetof(ScreenVertex, u)));

  for (const GlProgram& program : gl_->programs) {
    glUseProgram(program.program);
    glUniform1i(program.image, 0);
  }
  glUseProgram(gl_->Program(GlSampling::None).program);
  gl_->sampling = GlSampling::None;
  glActiveTexture(GL_TEXTURE0);
  glGenSamplers(4, gl_->samplers.data());
  // Bit 1 of the index picks linear magnification, bit 0 linear minification: sampler 2 magnifies
  // linearly and minifies to the nearest texel. The samplers also override the textures' default
  // minification filter, which would need mipmaps that UploadImage does not make.
  for (int i = 0; i < 4; ++i) {
    const GLuint sampler = gl_->samplers[i];
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, (i & 2) != 0 ? GL_LINEAR : GL_NEAREST);
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, (i & 1) != 0 ? GL_LINEAR : GL_NEAREST);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GL_REPEAT);
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  for (std::size_t i = 0; i < images_.size(); ++i) {
    const auto& image = images_[i];
    if (!image) continue;
    glGenTextures(1, &gl_->textures[i]);
    UploadImage(gl_->textures[i], *image);
  }

  // Direct3D's conventions: the picture's top row first, pixel centres at
  // integer coordinates, clockwise triangles on the screen drawn.
  gl_->clipControl = epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control");
  if (gl_->clipControl) {
    glClipControl(GL_UPPER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
  } else {
    // The preset 8 gives 2^-8 = 1/256, the same as the field's default; the clamp keeps the step
    // between 1/2 and 1/65536.
    GLint bits = 8;
    glGetIntegerv(GL_SUBPIXEL_BITS, &bits);
    gl_->subpixelStep = std::ldexp(1.0f, -std::clamp(bits, 1, 16));
  }
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // The triangle (0, 0), (1, 0), (0, 1) runs clockwise on a screen whose Y grows downwards. With
  // clip control Y is not negated, so in clip space it runs counter-clockwise; otherwise
  // UpdateViewport's negative scale keeps it clockwise.
  glFrontFace(gl_->clipControl ? GL_CCW : GL_CW);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_DITHER);  // eight bits a channel, as the software device draws them
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  // Has to follow the clip control and sub-pixel setup, since the offsets it computes depend on
  // both.
  UpdateViewport();

  pendingVertices_.reserve(kReservedVertices);
  pendingIndices_.reserve(kReservedIndices);
  return kDeviceOk;
}

bool GlGraphicsDevice::UsesClipControl() const { return gl_ && gl_->clipControl; }

void GlGraphicsDevice::DestroyObjects() {
  // Needs the context still current, so it runs before the target's DestroyContext.
  if (!gl_) return;
  for (GLuint& texture : gl_->textures) {
    if (texture != 0) glDeleteTextures(1, &texture);
  }
  if (gl_->overlayTexture != 0) glDeleteTextures(1, &gl_->overlayTexture);
  glDeleteSamplers(4, gl_->samplers.data());
  glDeleteBuffers(1, &gl_->vertexBuffer);
  glDeleteBuffers(1, &gl_->indexBuffer);
  glDeleteVertexArrays(1, &gl_->vertexArray);
  for (const GlProgram& program : gl_->programs) glDeleteProgram(program.program);
  gl_.reset();
}

void GlGraphicsDevice::Release(DeviceObject object) {
  auto releaseTexture = [this](DeviceSurface surface) {
    images_[Index(surface)].reset();
    if (gl_ && gl_->textures[Index(surface)] != 0) {
      // With the name back at 0, CurrentDrawState treats later draws with this surface as
      // untextured.
      glDeleteTextures(1, &gl_->textures[Index(surface)]);
      gl_->textures[Index(surface)] = 0;
    }
  };
  if (ReleaseFlag(object)) return;
  switch (object) {
    case DeviceObject::BackBuffer: backBuffer_.reset(); return;
    case DeviceObject::Device:
      if (!device_) return;
      // Draws still pending are dropped, not flushed: nothing will present them.
      pendingState_.reset();
      pendingVertices_.clear();
      pendingIndices_.clear();
      DestroyObjects();
      target_.DestroyContext();
      device_ = false;
      return;
    case DeviceObject::GlowTexture: releaseTexture(DeviceSurface::GlowTexture); return;
    case DeviceObject::NoiseTexture: releaseTexture(DeviceSurface::NoiseTexture); return;
    case DeviceObject::LogoTexture: releaseTexture(DeviceSurface::LogoTexture); return;
    default: return;  // flags
  }
}

DcHandle GlGraphicsDevice::GetSurfaceDC(DeviceSurface surface) {
  // The back buffer has no DC here, so drawing on it by GDI calls is refused with 0; only texture
  // images can be attached.
  if (!IsTexture(surface)) return 0;
  auto& image = images_[Index(surface)];
  return image ? canvas_.AttachSurface(*image) : 0;
}

void GlGraphicsDevice::ReleaseSurfaceDC(DeviceSurface surface, DcHandle dc) {
  // Releasing the back buffer's DC is taken as the end of a frame. GetSurfaceDC attached nothing
  // for it, so nothing is detached.
  if (surface == DeviceSurface::BackBuffer) {
    if (device_) PresentFrame();
    return;
  }
  canvas_.DetachSurface(dc);
  if (!device_ || !IsTexture(surface)) return;
  const auto& image = images_[Index(surface)];
  if (image && gl_->textures[Index(surface)] != 0) {
    // Triangles gathered so far were meant to show the old image, so they are drawn before it is
    // replaced.
    Flush();
    UploadImage(gl_->textures[Index(surface)], *image);
    gl_->applied.reset();
  }
}

void GlGraphicsDevice::UpdateViewport() {
  const SurfaceSize size = target_.DrawableSize();
  // The transform depends only on the drawable's size, so an unchanged size needs no new uniforms.
  if (size.width == gl_->drawable.width && size.height == gl_->drawable.height) return;
  gl_->drawable = size;
  const float width = static_cast<float>(std::max(size.width, 1));
  const float height = static_cast<float>(std::max(size.height, 1));
  glViewport(0, 0, size.width, size.height);
  // Pixel (X, Y) has its centre at X + 0.5, Y + 0.5 in GL's window
  // coordinates; Y grows downwards, so row 0 is the drawable's top.
  const float scaleY = gl_->clipControl ? 2.0f / height : -2.0f / height;
  // For a drawable 600 high without clip control, Y = 0 lands at window height 599.5 plus one
  // sub-pixel step: the centre of GL's topmost row, nudged upwards. With clip control the origin
  // is at the top and no nudge is needed.
  const float offsetY =
      gl_->clipControl ? 1.0f / height - 1.0f : 1.0f - (1.0f - 2.0f * gl_->subpixelStep) / height;
  for (const GlProgram& program : gl_->programs) {
    // glUniform sets the current program's values, so each program is made current in turn; the
    // one recorded in `sampling` is put back after the loop.
    glUseProgram(program.program);
    glUniform2f(program.scale, 2.0f / width, scaleY);
    glUniform2f(program.offset, 1.0f / width - 1.0f, offsetY);
  }
  glUseProgram(gl_->Program(gl_->sampling).program);
}

void GlGraphicsDevice::ClearBackBuffer() {
  if (!device_) return;
  // Earlier draws belong to the picture before the clear and to its viewport, so they go out
  // before either changes.
  Flush();
  UpdateViewport();
  glClear(GL_COLOR_BUFFER_BIT);
}

GlGraphicsDevice::DrawState GlGraphicsDevice::CurrentDrawState() const {
  DrawState state;
  if (texture_ && IsTexture(*texture_) && gl_->textures[Index(*texture_)] != 0) state.texture = texture_;
  // The filters matter only with a texture; without one, states that differ only there merge.
  state.linearMag = state.texture && states_.magFilter == d3d::kMagLinear;
  state.linearMin = state.texture && states_.minFilter == d3d::kMinLinear;
  state.blend = states_.blend.alphaBlend;
  // With blending off the factors have no effect; setting them to 0 lets draws that differ only
  // there share a batch.
  state.sourceFactor = states_.blend.alphaBlend ? BlendFactor(states_.blend.sourceBlend) : 0;
  state.destinationFactor = states_.blend.alphaBlend ? BlendFactor(states_.blend.destinationBlend) : 0;
  state.opacityPower = VertexAlphaUses(states_.blend);
  return state;
}

void GlGraphicsDevice::UseProgram(GlSampling sampling, int opacityPower) {
  gl_->Use(sampling);
  int& current = gl_->opacityPower[static_cast<std::size_t>(sampling)];
  if (current != opacityPower) glUniform1i(gl_->Program(sampling).opacityPower, opacityPower);
  current = opacityPower;
}

void GlGraphicsDevice::ApplyState(const DrawState& state) {
  // Compares against what GL was last set to, not against the last batch; an empty `applied` never
  // matches, so everything is set again.
  if (gl_->applied == state) return;
  const GlSampling sampling = !state.texture                        ? GlSampling::None
                              : !state.linearMag && !state.linearMin ? GlSampling::Point
                                                                     : GlSampling::Filtered;
  if (state.texture) glBindTexture(GL_TEXTURE_2D, gl_->textures[Index(*state.texture)]);
  glBindSampler(0, gl_->samplers[(state.linearMag ? 2 : 0) + (state.linearMin ? 1 : 0)]);
  UseProgram(sampling, state.opacityPower);
  if (state.blend) {
    glEnable(GL_BLEND);
    glBlendFunc(state.sourceFactor, state.destinationFactor);
  } else {
    glDisable(GL_BLEND);
  }
  gl_->applied = state;
}

std::uint32_t GlGraphicsDevice::BeginDraw(const ScreenVertex* vertices, std::uint32_t vertexCount) {
  const DrawState state = CurrentDrawState();
  // Only neighbouring draws with equal states merge, which keeps the order that blending depends
  // on.
  if (pendingState_ && !(*pendingState_ == state)) Flush();
  pendingState_ = state;
  // The draw's indices count from its own first vertex, so they are shifted by this base. If two
  // draws of four vertices merge, the second has base 4 and its index 2 becomes 6.
  const auto base = static_cast<std::uint32_t>(pendingVertices_.size());
  pendingVertices_.insert(pendingVertices_.end(), vertices, vertices + vertexCount);
  return base;
}

void GlGraphicsDevice::AppendTriangle(const ScreenVertex* vertices, std::uint32_t vertexCount, std::uint32_t base,
                                      std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  // A bad index or vertex costs only its own triangle. The vertices are already in the batch and
  // simply stay unreferenced.
  if (a >= vertexCount || b >= vertexCount || c >= vertexCount) return;
  if (!Drawable(vertices[a]) || !Drawable(vertices[b]) || !Drawable(vertices[c])) return;
  pendingIndices_.push_back(base + a);
  pendingIndices_.push_back(base + b);
  pendingIndices_.push_back(base + c);
}

void GlGraphicsDevice::DrawPrimitive(PrimitiveType type, std::uint32_t vertexFormat, const ScreenVertex* vertices,
                                     std::uint32_t vertexCount, std::uint32_t) {
  if (!device_ || vertexFormat != kScreenVertexFormat || vertexCount < 3) return;
  const std::uint32_t base = BeginDraw(vertices, vertexCount);
  if (type == PrimitiveType::TriangleStrip) {
    // Every second triangle of a strip is turned round to keep the strip's winding.
    for (std::uint32_t i = 0; i + 2 < vertexCount; ++i) {
      // Five vertices give 0 1 2, then 2 1 3, then 2 3 4, which all wind the same way; without the
      // swap, culling would remove every second triangle.
      if (i % 2 == 0) {
        AppendTriangle(vertices, vertexCount, base, i, i + 1, i + 2);
      } else {
        AppendTriangle(vertices, vertexCount, base, i + 1, i, i + 2);
      }
    }
    return;
  }
  // Every type but the strip is read as a list, and an incomplete last triangle is left out: 7
  // vertices give 2 triangles.
  for (std::uint32_t i = 0; i + 2 < vertexCount; i += 3) AppendTriangle(vertices, vertexCount, base, i, i + 1, i + 2);
}

void GlGraphicsDevice::DrawIndexedPrimitive(PrimitiveType type, std::uint32_t vertexFormat,
                                            const ScreenVertex* vertices, std::uint32_t vertexCount,
                                            const std::uint16_t* indices, std::uint32_t indexCount, std::uint32_t) {
  if (!device_ || vertexFormat != kScreenVertexFormat || type != PrimitiveType::TriangleList || indexCount < 3) {
    return;
  }
  // The incoming 16-bit indices are widened to 32 bits, since a merged batch may hold more than
  // 65536 vertices.
  const std::uint32_t base = BeginDraw(vertices, vertexCount);
  for (std::uint32_t i = 0; i + 2 < indexCount; i += 3) {
    AppendTriangle(vertices, vertexCount, base, indices[i], indices[i + 1], indices[i + 2]);
  }
}

void GlGraphicsDevice::Flush() {
  if (!device_ || !pendingState_) return;
  // When all triangles were dropped, GL is not touched, but the batch is still emptied below.
  if (!pendingIndices_.empty()) {
    ApplyState(*pendingState_);
    // Each batch replaces the buffer's whole contents, so the driver can give it new memory and
    // need not wait for draws still reading the old.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(pendingVertices_.size() * sizeof(ScreenVertex)),
                 pendingVertices_.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(pendingIndices_.size() * sizeof(std::uint32_t)),
                 pendingIndices_.data(), GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(pendingIndices_.size()), GL_UNSIGNED_INT, nullptr);
  }
  pendingState_.reset();
  pendingVertices_.clear();
  pendingIndices_.clear();
}

void GlGraphicsDevice::Finish() {
  if (!device_) return;
  Flush();
  glFinish();
}

void GlGraphicsDevice::DrawOverEachFrame(std::function<void(PixelSurface&)> painter) {
  overlayPainter_ = std::move(painter);
}

void GlGraphicsDevice::DrawOverlay() {
  // An empty painter turns the overlay off.
  if (!overlayPainter_) return;
  if (overlay_.pixels.empty()) overlay_ = PixelSurface(kOverlayWidth, kOverlayHeight);
  // Zero is no coverage, so pixels the painter leaves alone show the frame unchanged.
  std::fill(overlay_.pixels.begin(), overlay_.pixels.end(), 0u);
  overlayPainter_(overlay_);
  if (gl_->overlayTexture == 0) glGenTextures(1, &gl_->overlayTexture);
  UploadImage(gl_->overlayTexture, overlay_);
  const auto w = static_cast<float>(kOverlayWidth);
  const auto h = static_cast<float>(kOverlayHeight);
  const ScreenVertex quad[4] = {{0, 0, 1, 1, 0xFFFFFFFF, 0, 0, 0},
                                {w, 0, 1, 1, 0xFFFFFFFF, 0, 1, 0},
                                {0, h, 1, 1, 0xFFFFFFFF, 0, 0, 1},
                                {w, h, 1, 1, 0xFFFFFFFF, 0, 1, 1}};
  const std::uint32_t indices[6] = {0, 1, 2, 2, 1, 3};
  glBindSampler(0, gl_->samplers[0]);
  // Power 0 leaves the vertex alpha out. Going through UseProgram keeps the program and uniform
  // records right, so only `applied` needs a reset at the end.
  UseProgram(GlSampling::Point, 0);
  glEnable(GL_BLEND);
  // The image is the text's coverage: covered pixels go towards white.
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR);
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof indices, indices, GL_STREAM_DRAW);
  glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
  gl_->applied.reset();
}

void GlGraphicsDevice::PresentFrame() {
  // The pending triangles go first so that the overlay lies on top of them, and its own upload
  // refills the shared buffers.
  Flush();
  DrawOverlay();
  target_.Present();
}

// The rectangle is ignored: the target presents its whole drawable.
void GlGraphicsDevice::BlitToPrimary(const ScreenRect&) {
  if (device_) PresentFrame();
}

void GlGraphicsDevice::ReadBackBuffer(PixelSurface& into, std::int32_t width, std::int32_t height) {
  // The result has the requested size even without a device or with a smaller drawable; only the
  // overlapping part is copied.
  into = PixelSurface(std::max(width, 0), std::max(height, 0));
  if (!device_ || width <= 0 || height <= 0) return;
  Flush();
  const SurfaceSize drawable = target_.DrawableSize();
  const std::int32_t rows = std::min(height, drawable.height);
  const std::int32_t columns = std::min(width, drawable.width);
  if (rows <= 0 || columns <= 0) return;
  std::vector<std::uint32_t> read(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
  // GL's rows run from the bottom: the picture's top row is the drawable's last.
  glReadPixels(0, drawable.height - rows, columns, rows, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, read.data());
  for (std::int32_t y = 0; y < rows; ++y) {
    // Turns the rows over. With 400 rows read from a drawable 600 high, reading starts at GL row
    // 200, and the picture's row 0 is the last one read, 399.
    const std::uint32_t* source = read.data() + static_cast<std::size_t>(rows - 1 - y) * columns;
    std::uint32_t* row = into.Row(y);
    // Clears the unused top byte, so pixels compare by colour alone.
    for (std::int32_t x = 0; x < columns; ++x) row[x] = source[x] & 0x00FFFFFFu;
  }
}
