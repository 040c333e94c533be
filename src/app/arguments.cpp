/*
 * Turns argument text into numbers digit by digit, giving nullopt for empty text or any character
 * that does not belong. The signed reader wraps modulo 2^32, the count reader refuses what exceeds
 * 32 bits, and the thread reader narrows a count to its permitted range.
 */
#include "app/arguments.h"

#include <cctype>

std::optional<std::int32_t> ParseWrappedDecimal(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10u + static_cast<std::uint32_t>(c - '0');
  }
  // Negated as unsigned, where wrapping is defined: "-1" becomes 4294967295, which the cast turns
  // into -1.
  if (negative) value = 0u - value;
  return static_cast<std::int32_t>(value);
}

std::optional<std::uint32_t> ParseCount(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10u + static_cast<std::uint64_t>(c - '0');
    // Tested after each digit, so the 64-bit value cannot overflow however long the text is.
    if (value > UINT32_MAX) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

std::optional<int> ParseThreads(std::string_view text) {
  const auto count = ParseCount(text);
  if (!count || *count < 1 || *count > kMostDrawingThreads) return std::nullopt;
  return static_cast<int>(*count);
}
