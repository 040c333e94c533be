#include "platform/x11/surface_presenter.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <cstdlib>

#include "platform/soft/surface/streaming_copy.h"
#include "platform/x11/x_error_trap.h"

namespace {

unsigned long ScaleChannel(std::uint32_t value, unsigned long mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  const unsigned long scaled = bits >= 8 ? static_cast<unsigned long>(value) << (bits - 8) : value >> (8 - bits);
  return (scaled << shift) & mask;
}

}  // namespace

unsigned long PackPixel(std::uint32_t rgb, unsigned long redMask, unsigned long greenMask, unsigned long blueMask) {
  return ScaleChannel(rgb >> 16 & 0xFF, redMask) | ScaleChannel(rgb >> 8 & 0xFF, greenMask) |
         ScaleChannel(rgb & 0xFF, blueMask);
}

struct SurfacePresenter::Target {
  Display* display = nullptr;
  GC gc = nullptr;
  Visual* visual = nullptr;
  int depth = 0;
  XImage* image = nullptr;
  XShmSegmentInfo segment{};
  bool shared = false;
  PixelSurface* lent = nullptr;  // the surface drawn in the shared image, if it still is

  ~Target() {
    Reclaim();
    if (image) {
      if (shared) {
        XShmDetach(display, &segment);
        XSync(display, False);
        XDestroyImage(image);
        shmdt(segment.shmaddr);
      } else {
        XDestroyImage(image);
      }
    }
    if (gc) XFreeGC(display, gc);
  }

  // Bits of a pixel that no colour channel uses: the alpha of a 32-bit
  // visual, which must be opaque where a compositor blends windows.
  unsigned long OpaqueBits() const {
    if (depth < 32) return 0;
    return ~(image->red_mask | image->green_mask | image->blue_mask) & 0xFFFFFFFFul;
  }

  void Reclaim() {
    if (lent && image && lent->DrawsIn(image->data)) lent->Reclaim();
    lent = nullptr;
  }

  // The surface can draw in the image itself.
  bool TakesIn(const PixelSurface& surface) const {
    return shared && StoresSurfaceFormat() && !surface.Lent() &&
           image->bytes_per_line == surface.width * static_cast<int>(sizeof(std::uint32_t));
  }

  // The image's layout is the surface's own: rows of 0x00RRGGBB words.
  bool StoresSurfaceFormat() const {
    return image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 &&
           image->blue_mask == 0xFF && OpaqueBits() == 0 &&
           image->byte_order == (std::endian::native == std::endian::little ? LSBFirst : MSBFirst);
  }
};

SurfacePresenter::SurfacePresenter(Display* display)
    : display_(display), sharedMemory_(XShmQueryExtension(display) == True) {}

SurfacePresenter::~SurfacePresenter() = default;

void SurfacePresenter::Forget(Window window) { targets_.erase(window); }

bool SurfacePresenter::AttachSharedImage(Target& target, int width, int height) {
  target.image = XShmCreateImage(display_, target.visual, static_cast<unsigned>(target.depth), ZPixmap, nullptr,
                                 &target.segment, static_cast<unsigned>(width), static_cast<unsigned>(height));
  if (!target.image) return false;
  const auto bytes = static_cast<std::size_t>(target.image->bytes_per_line) * static_cast<std::size_t>(height);
  target.segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (target.segment.shmid >= 0) {
    target.segment.shmaddr = static_cast<char*>(shmat(target.segment.shmid, nullptr, 0));
    if (target.segment.shmaddr == reinterpret_cast<char*>(-1)) target.segment.shmaddr = nullptr;
  }
  bool attached = false;
  if (target.segment.shmaddr) {
    target.image->data = target.segment.shmaddr;
    target.segment.readOnly = False;
    XErrorTrap trap(display_);
    attached = XShmAttach(display_, &target.segment) == True && trap.Succeeded();
  }
  // Marked for removal at once: it goes when both sides have detached, even if we crash.
  if (target.segment.shmid >= 0) shmctl(target.segment.shmid, IPC_RMID, nullptr);
  if (!attached) {
    if (target.segment.shmaddr) shmdt(target.segment.shmaddr);
    target.image->data = nullptr;
    XDestroyImage(target.image);
    target.image = nullptr;
    return false;
  }
  target.shared = true;
  return true;
}

SurfacePresenter::Target* SurfacePresenter::TargetFor(Window window, const PixelSurface& surface) {
  auto& slot = targets_[window];
  if (slot && slot->image && slot->image->width == surface.width && slot->image->height == surface.height) {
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
  if (!(sharedMemory_ && AttachSharedImage(*target, surface.width, surface.height))) {
    // A remote server cannot map our memory; from then on every image is sent.
    sharedMemory_ = false;
    target->image = XCreateImage(display_, target->visual, static_cast<unsigned>(target->depth), ZPixmap, 0, nullptr,
                                 static_cast<unsigned>(surface.width), static_cast<unsigned>(surface.height), 32, 0);
    if (!target->image) {
      targets_.erase(window);
      return nullptr;
    }
    const auto bytes = static_cast<std::size_t>(target->image->bytes_per_line) * static_cast<std::size_t>(surface.height);
    // XDestroyImage frees the data with free().
    target->image->data = static_cast<char*>(std::calloc(bytes, 1));
    if (!target->image->data) {  // no memory for it: nothing is shown
      targets_.erase(window);
      return nullptr;
    }
  }
  slot = std::move(target);
  return slot.get();
}

void SurfacePresenter::CopyInto(Target& target, const PixelSurface& surface) {
  XImage* image = target.image;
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

void SurfacePresenter::Present(Window window, PixelSurface& surface) {
  if (surface.Empty()) return;
  Target* target = TargetFor(window, surface);
  if (!target) return;
  XImage* image = target->image;
  if (!surface.DrawsIn(image->data)) {
    target->Reclaim();  // a surface drawn in the image gets its own pixels back first
    if (target->TakesIn(surface)) {
      surface.MoveInto(reinterpret_cast<std::uint32_t*>(image->data));
      target->lent = &surface;
    } else {
      CopyInto(*target, surface);
    }
  }
  XErrorTrap trap(display_);  // the window may be gone already
  const auto width = static_cast<unsigned>(surface.width);
  const auto height = static_cast<unsigned>(surface.height);
  if (target->shared) {
    XShmPutImage(display_, window, target->gc, image, 0, 0, 0, 0, width, height, False);
  } else {
    XPutImage(display_, window, target->gc, image, 0, 0, 0, 0, width, height);
  }
}
