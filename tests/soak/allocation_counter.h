#pragma once
#include <cstdint>

// Counts the heap allocations of the whole process (malloc and everything
// built on it: operator new, the C libraries) while counting is on.
namespace allocation_counter {
void Start();
// Stops counting and gives the number of allocations since Start.
std::uint64_t Stop();
}  // namespace allocation_counter
