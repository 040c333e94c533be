// What memory bandwidth allows: a memset of a whole frame and an additive
// read-modify-write of it, one pass each.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "bench_names.h"

namespace {

void MemsetFrame(benchmark::State& state, FrameSize size) {
  std::vector<std::uint32_t> frame(size.Pixels());
  for (auto _ : state) {
    std::memset(frame.data(), 0, frame.size() * sizeof(std::uint32_t));
    benchmark::ClobberMemory();
  }
  state.counters["pixels"] = static_cast<double>(size.Pixels());
}

// Saturating add of one colour to every channel, as the additive blend does,
// sixteen channels at a time.
void AddToFrame(benchmark::State& state, FrameSize size) {
  using Bytes = std::uint8_t __attribute__((vector_size(16)));
  std::vector<std::uint32_t> frame(size.Pixels(), 0x00102030u);
  const std::size_t vectors = frame.size() * sizeof(std::uint32_t) / sizeof(Bytes);
  const Bytes one = Bytes{} + 1;
  for (auto _ : state) {
    auto* bytes = reinterpret_cast<std::uint8_t*>(frame.data());
    for (std::size_t i = 0; i < vectors; ++i) {
      Bytes value;
      std::memcpy(&value, bytes + i * sizeof(Bytes), sizeof(Bytes));
      const Bytes sum = value + one;
      // A wrapped channel compares below its old value: all ones saturate it.
      const Bytes saturated = sum | reinterpret_cast<Bytes>(sum < value);
      std::memcpy(bytes + i * sizeof(Bytes), &saturated, sizeof(Bytes));
    }
    benchmark::ClobberMemory();
  }
  state.counters["pixels"] = static_cast<double>(size.Pixels());
}

[[maybe_unused]] const bool registered = [] {
  for (const FrameSize size : kFrameSizes) {
    benchmark::RegisterBenchmark(MemsetName(size).c_str(), MemsetFrame, size);
    benchmark::RegisterBenchmark(AddFrameName(size).c_str(), AddToFrame, size);
  }
  return true;
}();

}  // namespace
