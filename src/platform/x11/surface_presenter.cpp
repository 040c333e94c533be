#include "platform/x11/surface_presenter.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>

#include "platform/soft/surface/streaming_copy.h"
#include "platform/x11/x_error_trap.h"

namespace {

// Fits an 8-bit value to the mask's width and position: 200 in the 5-bit mask 0xF800 becomes 200
// >> 3 = 25, then 25 << 11 = 0xC800. An empty mask returns early, since its trailing zero count
// would be too large a shift.
unsigned long ScaleChannel(std::uint32_t value, unsigned long mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  const unsigned long scaled = bits >= 8 ? static_cast<unsigned long>(value) << (bits - 8) : value >> (8 - bits);
  return (scaled << shift) & mask;
}

}  // namespace

// With the masks 0xF800, 0x07E0 and 0x001F, 0xFF8040 packs to 0xF800 | 0x0400 | 0x0008 = 0xFC08.
unsigned long PackPixel(std::uint32_t rgb, unsigned long redMask, unsigned long greenMask, unsigned long blueMask) {
  return ScaleChannel(rgb >> 16 & 0xFF, redMask) | ScaleChannel(rgb >> 8 & 0xFF, greenMask) |
         ScaleChannel(rgb & 0xFF, blueMask);
}

struct SurfacePresenter::Image {
  XImage* image = nullptr;
  XShmSegmentInfo segment{};
  unsigned long putSerial = 0;  // the request that last put it

  // The server may still be reading it until it has answered that request.
  bool Read(Display* display) const { return putSerial <= LastKnownRequestProcessed(display); }
};

struct SurfacePresenter::Target {
  Display* display = nullptr;
  GC gc = nullptr;
  Visual* visual = nullptr;
  int depth = 0;
  // The first always; the second once whole pictures alternate.
  std::array<Image, 2> images{};
  bool shared = false;
  PixelSurface* lent = nullptr;  // the surface drawn in a shared image, if it still is
  bool held = false;             // the lent surface's picture is drawn and not yet put

  ~Target() {
    Reclaim();
    if (shared) {
      for (Image& each : images) {
        if (each.image) XShmDetach(display, &each.segment);
      }
      XSync(display, False);
    }
    for (Image& each : images) {
      if (!each.image) continue;
      XDestroyImage(each.image);
      if (shared) shmdt(each.segment.shmaddr);
    }
    if (gc) XFreeGC(display, gc);
  }

  XImage* First() const { return images[0].image; }

  // Bits of a pixel that no colour channel uses: the alpha of a 32-bit
  // visual, which must be opaque where a compositor blends windows.
  unsigned long OpaqueBits() const {
    if (depth < 32) return 0;
    return ~(First()->red_mask | First()->green_mask | First()->blue_mask) & 0xFFFFFFFFul;
  }

  // The image `surface` draws in; -1 for none.
  int DrawnBy(const PixelSurface& surface) const {
    for (int index = 0; index < 2; ++index) {
      if (images[index].image && surface.DrawsIn(images[index].image->data)) return index;
    }
    return -1;
  }

  void Reclaim() {
    if (lent && DrawnBy(*lent) >= 0) lent->Reclaim();
    lent = nullptr;
    held = false;
  }

  // The surface can draw in the image itself.
  bool TakesIn(const PixelSurface& surface) const {
    return shared && StoresSurfaceFormat() && !surface.Lent() &&
           First()->bytes_per_line == surface.width * static_cast<int>(sizeof(std::uint32_t));
  }

  // The image's layout is the surface's own: rows of 0x00RRGGBB words.
  bool StoresSurfaceFormat() const {
    const XImage* image = First();
    return image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 &&
           image->blue_mask == 0xFF && OpaqueBits() == 0 &&
           image->byte_order == (std::endian::native == std::endian::little ? LSBFirst : MSBFirst);
  }
};

SurfacePresenter::SurfacePresenter(Display* display)
    : display_(display), sharedMemory_(XShmQueryExtension(display) == True) {}

SurfacePresenter::~SurfacePresenter() = default;

void SurfacePresenter::Forget(Window window) { targets_.erase(window); }

bool SurfacePresenter::AttachSharedImage(Image& into, const Target& target, int width, int height) {
  XImage* image = XShmCreateImage(display_, target.visual, static_cast<unsigned>(target.depth), ZPixmap, nullptr,
                                  &into.segment, static_cast<unsigned>(width), static_cast<unsigned>(height));
  if (!image) return false;
  XShmSegmentInfo& segment = into.segment;
  const auto bytes = static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(height);
  segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (segment.shmid >= 0) {
    segment.shmaddr = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
    if (segment.shmaddr == reinterpret_cast<char*>(-1)) segment.shmaddr = nullptr;
  }
  bool attached = false;
  if (segment.shmaddr) {
    image->data = segment.shmaddr;
    segment.readOnly = False;
    XErrorTrap trap(display_);
    attached = XShmAttach(display_, &segment) == True && trap.Succeeded();
  }
  // Marked for removal at once: it goes when both sides have detached, even if we crash.
  if (segment.shmid >= 0) shmctl(segment.shmid, IPC_RMID, nullptr);
  if (!attached) {
    if (segment.shmaddr) shmdt(segment.shmaddr);
    image->data = nullptr;
    XDestroyImage(image);
    segment = XShmSegmentInfo{};
    return false;
  }
  into.image = image;
  return true;
}

SurfacePresenter::Target* SurfacePresenter::TargetFor(Window window, const PixelSurface& surface) {
  auto& slot = targets_[window];
  if (slot && slot->First() && slot->First()->width == surface.width && slot->First()->height == surface.height) {
    return slot.get();
  }
  auto target = std::make_unique<Target>();
  target->display = display_;
  XWindowAttributes attributes{};
  {
    XErrorTrap trap(display_);
    if (!XGetWindowAttributes(display_, window, &attributes) || !trap.Succeeded()) {
      targets_.erase(window);
      return nullptr;
    }
  }
  target->visual = attributes.visual;
  target->depth = attributes.depth;
  target->gc = XCreateGC(display_, window, 0, nullptr);
  target->shared = sharedMemory_ && AttachSharedImage(target->images[0], *target, surface.width, surface.height);
  if (!target->shared) {
    // A remote server cannot map our memory; from then on every image is sent.
    sharedMemory_ = false;
    XImage* image = XCreateImage(display_, target->visual, static_cast<unsigned>(target->depth), ZPixmap, 0, nullptr,
                                 static_cast<unsigned>(surface.width), static_cast<unsigned>(surface.height), 32, 0);
    if (!image) {
      targets_.erase(window);
      return nullptr;
    }
    target->images[0].image = image;
    const auto bytes = static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(surface.height);
    // XDestroyImage frees the data with free().
    image->data = static_cast<char*>(std::calloc(bytes, 1));
    if (!image->data) {  // no memory for it: nothing is shown
      targets_.erase(window);
      return nullptr;
    }
  }
  slot = std::move(target);
  return slot.get();
}

void SurfacePresenter::CopyInto(Target& target, const PixelSurface& surface) {
  XImage* image = target.First();
  if (target.StoresSurfaceFormat()) {
    for (int y = 0; y < surface.height; ++y) {
      StreamingCopy(image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line, surface.Row(y),
                    static_cast<std::size_t>(surface.width) * sizeof(std::uint32_t));
    }
    return;
  }
  const unsigned long opaque = target.OpaqueBits();
  for (int y = 0; y < surface.height; ++y) {
    const std::uint32_t* row = surface.Row(y);
    for (int x = 0; x < surface.width; ++x) {
      XPutPixel(image, x, y, PackPixel(row[x], image->red_mask, image->green_mask, image->blue_mask) | opaque);
    }
  }
}

void SurfacePresenter::Put(Window window, Target& target, int index, bool wait) {
  Image& image = target.images[index];
  const auto width = static_cast<unsigned>(image.image->width);
  const auto height = static_cast<unsigned>(image.image->height);
  target.held = false;
  if (!wait) {
    // Its completion event is the answer that tells when the image may be drawn in again.
    XIgnoredErrors ignored(display_);  // the window may be gone already
    image.putSerial = NextRequest(display_);
    XShmPutImage(display_, window, target.gc, image.image, 0, 0, 0, 0, width, height, True);
    XFlush(display_);
    return;
  }
  XErrorTrap trap(display_);  // the window may be gone already
  image.putSerial = NextRequest(display_);
  if (target.shared) {
    XShmPutImage(display_, window, target.gc, image.image, 0, 0, 0, 0, width, height, False);
  } else {
    XPutImage(display_, window, target.gc, image.image, 0, 0, 0, 0, width, height);
  }
}

void SurfacePresenter::Present(Window window, PixelSurface& surface) {
  if (surface.Empty()) return;
  Target* target = TargetFor(window, surface);
  if (!target) return;
  int index = target->DrawnBy(surface);
  if (index < 0) {
    target->Reclaim();  // a surface drawn in the image gets its own pixels back first
    if (!target->images[0].Read(display_)) XSync(display_, False);
    if (target->TakesIn(surface)) {
      surface.MoveInto(reinterpret_cast<std::uint32_t*>(target->First()->data));
      target->lent = &surface;
    } else {
      CopyInto(*target, surface);
    }
    index = 0;
  }
  Put(window, *target, index, true);
}

void SurfacePresenter::PresentBeforeNext(Window window, PixelSurface& surface) {
  const auto found = targets_.find(window);
  Target* target = found == targets_.end() ? nullptr : found->second.get();
  if (!target || target->lent != &surface || target->DrawnBy(surface) < 0 || !target->images[1].image) {
    Present(window, surface);
    return;
  }
  target->held = true;
}

void SurfacePresenter::PutHeld() {
  for (auto& [window, target] : targets_) {
    if (target->held && target->lent && target->DrawnBy(*target->lent) >= 0) {
      Put(window, *target, target->DrawnBy(*target->lent), false);
    }
  }
}

bool SurfacePresenter::LendForWholePicture(Window window, PixelSurface& surface) {
  if (surface.Empty() || !sharedMemory_) return false;
  Target* target = TargetFor(window, surface);
  if (!target || !target->shared || !target->StoresSurfaceFormat() ||
      target->First()->bytes_per_line != surface.width * static_cast<int>(sizeof(std::uint32_t))) {
    return false;
  }
  Image& second = target->images[1];
  if (!second.image && !AttachSharedImage(second, *target, surface.width, surface.height)) return false;
  const int drawn = target->DrawnBy(surface);
  if (target->held && drawn >= 0) Put(window, *target, drawn, false);
  if (target->lent != &surface) target->Reclaim();
  Image& next = target->images[drawn == 0 ? 1 : 0];
  // Put a frame ago, it has been read unless the server is that far behind.
  if (!next.Read(display_)) XSync(display_, False);
  surface.DrawIn(reinterpret_cast<std::uint32_t*>(next.image->data));
  target->lent = &surface;
  return true;
}
