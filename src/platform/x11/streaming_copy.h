#pragma once
#include <cstddef>

// Copies `bytes` from `source` to `destination` (which must not overlap) with
// stores that go to memory without being read into the cache first: for a
// picture that another process reads next, not this one.
void StreamingCopy(void* destination, const void* source, std::size_t bytes);
