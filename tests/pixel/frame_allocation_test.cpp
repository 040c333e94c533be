// Frames run without touching the heap: every operator new of the process
// is counted, and none may happen between the device's start and its stop.
#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <new>
#include <ostream>
#include <string>

#include "headless_saver.h"

namespace {
// Atomic because threads may allocate at the same time. It is constant-initialised, so allocations
// made by static constructors in other files find it ready.
std::atomic<long> allocations{0};

// Asks malloc for at least one byte, since malloc(0) may return null, which would be mistaken here
// for running out of memory.
void* CountedAllocation(std::size_t size) {
  ++allocations;
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
}  // namespace

// Replaces the global operators for the whole test program, not just for this file.
void* operator new(std::size_t size) { return CountedAllocation(size); }
void* operator new[](std::size_t size) { return CountedAllocation(size); }
// Blocks come from malloc, so each delete form must hand them to free. The sized forms ignore the
// size.
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }

namespace {

struct AllocationCase {
  std::int32_t width, height;
  RasterPath path;
  std::int32_t drawMode, frameRate;
  int frames;
};

// Leaves out the frame rate and the frame count. The text also becomes the test name, which must
// be unique within the suite, so two cases differing just in those would clash.
std::string Describe(const AllocationCase& c) {
  return std::to_string(c.width) + "x" + std::to_string(c.height) + " style " + std::to_string(c.drawMode) +
         (c.path == RasterPath::Fast ? " fast" : " reference");
}
void PrintTo(const AllocationCase& c, std::ostream* out) { *out << Describe(c); }

class FrameAllocations : public testing::TestWithParam<AllocationCase> {};

TEST_P(FrameAllocations, NoneWhileFramesRun) {
  const AllocationCase& c = GetParam();
  // Built before the count is read, so whatever start-up allocates is not held against the frames.
  HeadlessSaver saver(c.width, c.height, c.path, ValidatedSettings(c.drawMode, 5, c.frameRate));
  ASSERT_TRUE(saver.Started());
  const long before = allocations.load();
  // There is no warm-up: the very first frame must already run without allocating.
  for (int frame = 0; frame < c.frames; ++frame) saver.RunOneFrame();
  EXPECT_EQ(allocations.load() - before, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, FrameAllocations,
    testing::Values(AllocationCase{400, 400, RasterPath::Fast, 0, 2, 140},  // the whole opening, full-screen blit
                    AllocationCase{400, 400, RasterPath::Fast, 1, 0, 60},
                    AllocationCase{320, 240, RasterPath::Fast, 0, 0, 100},  // the preview's GDI copy
                    AllocationCase{160, 120, RasterPath::Reference, 1, 0, 100}),
    [](const testing::TestParamInfo<AllocationCase>& run) {
      std::string name = Describe(run.param);
      for (char& ch : name) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "400x400
        // style 0 fast" becomes "400x400_style_0_fast". The cast is needed because isalnum is
        // undefined for negative values.
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

// The count itself works: a test that cannot see allocations proves nothing.
TEST(AllocationCounter, SeesAnAllocation) {
  const long before = allocations.load();
  // The string object itself is allocated with new, and 100 characters are too many for the usual
  // in-object buffer, so the text needs a block as well.
  auto* probe = new std::string(100, 'x');
  EXPECT_GT(allocations.load() - before, 0);
  delete probe;
}

}  // namespace
