#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

// A decimal integer with an optional sign, nothing else, wrapped to 32 bits
// the way the settings reader wraps its numbers.
std::optional<std::int32_t> ParseWrappedDecimal(std::string_view text);

// A decimal count without sign that fits 32 bits unsigned.
std::optional<std::uint32_t> ParseCount(std::string_view text);
