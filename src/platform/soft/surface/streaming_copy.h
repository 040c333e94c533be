#pragma once
#include <cstddef>
#include <cstdint>

// Copies `bytes` from `source` to `destination` (which must not overlap) with
// stores that go to memory without being read into the cache first: for
// pixels that this processor does not read again soon (a shown picture).
void StreamingCopy(void* destination, const void* source, std::size_t bytes);

// Copies `count` pixels the same way, setting `bits` in each on the way.
void StreamingCopyPixels(std::uint32_t* destination, const std::uint32_t* source, std::size_t count,
                         std::uint32_t bits);
