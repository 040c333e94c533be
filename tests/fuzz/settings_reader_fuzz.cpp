// Any bytes as the settings file's content. Loading must end with settings in
// range, the reader must agree with a plain model of the file's rules, and it
// must not matter how the storage splits its reads.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fakes/memory_settings_storage.h"
#include "settings/settings_file.h"

namespace {

// The most bytes of a line taken at once. A longer line is judged in pieces: 200 bytes without a
// line feed give one of 127 and one of 73, each needing its own '='.
constexpr std::size_t kPieceLength = 127;

// Folds ASCII letters only, so the result does not depend on the locale.
char Folded(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// A match on the beginning, ignoring case: "starttimeX" names StartTime, but a blank before the
// name spoils the match.
bool NamesSetting(std::string_view key, std::string_view name) {
  if (key.size() < name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (Folded(key[i]) != Folded(name[i])) return false;
  }
  return true;
}

// Skips white space, takes one sign and stops at the first character that is no digit: " +12x"
// gives 12, and no digits at all give 0.
std::int32_t NumberAfterEquals(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && std::string_view(" \t\n\v\f\r").find(text[at]) != std::string_view::npos) ++at;
  const bool negative = at < text.size() && text[at] == '-';
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
  // Unsigned, so that too many digits wrap round instead of being undefined: "4294967297" gives 1.
  std::uint32_t value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) value = value * 10u + (text[at] - '0');
  return static_cast<std::int32_t>(negative ? 0u - value : value);
}

// The file's rules, applied to the whole content at once.
void ModelRead(std::string_view content, Settings& settings) {
  content = content.substr(0, std::min(content.size(), kSettingsReadLimit));
  if (content.starts_with("\xEF\xBB\xBF")) content.remove_prefix(3);  // a UTF-8 byte order mark
  while (!content.empty()) {
    std::size_t length = std::min(content.size(), kPieceLength);
    const std::size_t lineFeed = content.substr(0, length).find('\n');
    if (lineFeed != std::string_view::npos) length = lineFeed + 1;
    const std::string_view piece = content.substr(0, length);
    content.remove_prefix(length);
    const std::size_t equals = piece.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view key = piece.substr(0, equals);
    const std::int32_t number = NumberAfterEquals(piece.substr(equals + 1));
    if (NamesSetting(key, "DrawMode")) settings.DrawMode = number;
    if (NamesSetting(key, "StartTime")) settings.StartTime = number;
    if (NamesSetting(key, "FrameRate")) settings.FrameRate = number;
  }
}

bool SameUserSettings(const Settings& a, const Settings& b) {
  return a.DrawMode == b.DrawMode && a.StartTime == b.StartTime && a.FrameRate == b.FrameRate;
}

bool InRange(const Settings& s) {
  // The run values must follow from the user's, with integer division: StartTime 5 gives intervals
  // of 4 to 7, and 100 gives 90 to 150.
  return s.DrawMode >= 0 && s.DrawMode <= 1 && s.StartTime >= 5 && s.StartTime <= 100 && s.FrameRate >= 0 &&
         s.FrameRate <= 2 && s.RunFrameRate == s.FrameRate && s.RunDrawMode == s.DrawMode &&
         s.LaunchIntervalMin == 9 * s.StartTime / 10 && s.LaunchIntervalMax == 3 * s.StartTime / 2;
}

}  // namespace

// The first byte chooses how many bytes each read hands over; the rest is the file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // Built with its length, so NUL bytes in the input stay part of the file.
  const std::string content(reinterpret_cast<const char*>(data + 1), size - 1);

  MemorySettingsStorage whole;
  whole.file = content;
  // One more than the content, so the size is not zero even for an empty file.
  whole.readSize = content.size() + 1;
  MemorySettingsStorage split;
  split.file = content;
  // From 1 to 200 bytes, so reads can end inside a piece or reach beyond it.
  split.readSize = 1 + data[0] % 200u;

  // All three start from the same defaults, so a setting the file does not name compares equal.
  Settings expected;
  ModelRead(content, expected);
  Settings readWhole;
  ReadSettingsFile(readWhole, whole);
  Settings readSplit;
  ReadSettingsFile(readSplit, split);
  if (!SameUserSettings(readWhole, expected) || !SameUserSettings(readSplit, expected)) __builtin_trap();

  Settings loaded;
  // The numbers compared above may be out of range; only after loading must they lie within the
  // limits.
  LoadSettings(loaded, split);
  if (!InRange(loaded)) __builtin_trap();
  return 0;
}
