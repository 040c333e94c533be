#pragma once
#include <cstddef>

// Copies `bytes` from `source` to `destination` (which must not overlap) with
// stores that go to memory without being read into the cache first: for
// pixels that this processor does not read again soon (a shown picture).
void StreamingCopy(void* destination, const void* source, std::size_t bytes);
