/*
 * Splits a piece of settings text at its first '=' and matches the key part against a setting's
 * name. The returned keyText is a view into the piece, so it must be used before the caller's
 * buffer changes.
 */
#include "settings/settings_line.h"

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char FoldAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Digits beyond what 32 bits hold wrap around rather than overflow.
std::int32_t ParseNumber(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && IsSpace(text[at])) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  std::uint32_t value = 0;
  for (; at < text.size() && IsDigit(text[at]); ++at) value = value * 10u + static_cast<std::uint32_t>(text[at] - '0');
  // Negating while still unsigned avoids signed overflow: -2147483648 comes out exact, and
  // 4294967297 wraps to 1.
  return static_cast<std::int32_t>(negative ? 0u - value : value);
}

}  // namespace

SettingLine SplitSettingLine(std::string_view piece) {
  const std::size_t equals = piece.find('=');
  if (equals == std::string_view::npos) return {piece, 0, false};
  return {piece.substr(0, equals), ParseNumber(piece.substr(equals + 1)), true};
}

// Only the beginning is compared, so blanks between key and '=' do no harm, but a blank before the
// key prevents a match.
bool MatchSettingKey(std::string_view keyText, std::string_view name) {
  if (keyText.size() < name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (FoldAscii(keyText[i]) != FoldAscii(name[i])) return false;
  }
  return true;
}
