/*
 * Puts a counting layer over glibc's heap: while the flag between Start and Stop is set, each
 * allocating entry point adds one to a process-wide atomic counter before forwarding to glibc, and
 * free forwards uncounted.
 */
#include "soak/allocation_counter.h"

#include <atomic>
#include <cstddef>

// glibc lets a program replace malloc; its own implementation stays
// reachable under these names.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* pointer);
}

namespace {
std::atomic<bool> counting{false};
std::atomic<std::uint64_t> allocations{0};

// Runs inside malloc itself, so it must not allocate: that would re-enter the replacement.
void Count() {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

extern "C" {
void* malloc(std::size_t size) {
  Count();
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
  Count();
  return __libc_calloc(count, size);
}
void* realloc(void* pointer, std::size_t size) {
  Count();
  return __libc_realloc(pointer, size);
}
void* memalign(std::size_t alignment, std::size_t size) {
  Count();
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
  Count();
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** pointer, std::size_t alignment, std::size_t size) {
  Count();
  *pointer = __libc_memalign(alignment, size);
  return *pointer == nullptr ? 12 /* ENOMEM */ : 0;
}
void free(void* pointer) { __libc_free(pointer); }
}

namespace allocation_counter {
void Start() {
  // Zeroed before the flag goes up; the other order could wipe out an allocation already counted.
  allocations.store(0);
  counting.store(true);
}
std::uint64_t Stop() {
  counting.store(false);
  // The total stays until the next Start, so a second Stop gives the same number.
  return allocations.load();
}
}  // namespace allocation_counter
