/*
 * Decodes UTF-8 strictly in one pass: the lead byte gives a sequence's length, its continuation
 * bytes add six bits each, and a sequence that is cut short or breaks a rule yields U+FFFD.
 */
#include "platform/soft/canvas/utf8.h"

#include <cstddef>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Length of the sequence that `lead` opens and the bits it carries; 0 for a byte no sequence starts with.
struct Lead {
  std::size_t length;
  char32_t bits;
};

Lead ReadLead(unsigned char lead) {
  if (lead < 0x80) return {1, lead};
  // C0 and C1 could only open two-byte forms of values below 0x80, so they start no sequence.
  if (lead >= 0xC2 && lead < 0xE0) return {2, static_cast<char32_t>(lead & 0x1F)};
  if (lead >= 0xE0 && lead < 0xF0) return {3, static_cast<char32_t>(lead & 0x0F)};
  if (lead >= 0xF0 && lead < 0xF5) return {4, static_cast<char32_t>(lead & 0x07)};
  return {0, 0};
}

}  // namespace

std::u32string Utf8CodePoints(std::string_view text) {
  // Indexed by sequence length, the least value that needs that many bytes: E0 80 AF decodes to
  // 0x2F, below 0x800, and is refused as overlong.
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  std::u32string codePoints;
  codePoints.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const Lead lead = ReadLead(static_cast<unsigned char>(text[at]));
    if (lead.length == 0 || at + lead.length > text.size()) {
      codePoints.push_back(kReplacement);
      ++at;
      continue;
    }
    char32_t value = lead.bits;
    bool wellFormed = true;
    for (std::size_t i = 1; i < lead.length; ++i) {
      const auto next = static_cast<unsigned char>(text[at + i]);
      wellFormed = wellFormed && (next & 0xC0) == 0x80;
      value = value << 6 | (next & 0x3Fu);
    }
    if (!wellFormed || value < kSmallest[lead.length] || value > 0x10FFFF || (value >= 0xD800 && value < 0xE000)) {
      codePoints.push_back(kReplacement);
      ++at;
      continue;
    }
    codePoints.push_back(value);
    at += lead.length;
  }
  return codePoints;
}
