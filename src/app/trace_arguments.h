/*
 * Carries the options of one trace run; every kind of mistake gives the same nullopt.
 */
#pragma once
#include <cstdint>
#include <optional>

#include "sim/run_parameters.h"

struct TraceArguments {
  std::uint32_t frames = 0;
  std::uint32_t seed = 1;
  Settings settings;  // defaults with the flags applied, validated
  bool help = false;
};

std::optional<TraceArguments> ParseTraceArguments(int argc, const char* const* argv);
