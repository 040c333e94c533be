#include "settings/settings_file.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/messages.h"
#include "platform/window_system.h"
#include "settings/settings_line.h"
#include "sim/user_settings.h"

namespace {

constexpr std::size_t kPieceLength = 127;

// The file's pieces, read through a fixed buffer however long the file is.
class PieceReader {
 public:
  explicit PieceReader(SettingsInput& input) : input_(input) {}

  // The next piece; empty at the end of the file.
  std::string_view Next() {
    if (!started_) SkipByteOrderMark();
    std::size_t length = 0;
    while (length < kPieceLength) {
      const int c = NextByte();
      if (c < 0) break;
      piece_[length++] = static_cast<char>(c);
      if (c == '\n') break;
    }
    return {piece_.data(), length};
  }

 private:
  // A UTF-8 byte order mark, as several editors put at the start of a file,
  // is no part of the first line. Bytes that only begin like one are given
  // out again as the file's own.
  void SkipByteOrderMark() {
    started_ = true;
    static constexpr unsigned char kMark[] = {0xEF, 0xBB, 0xBF};
    for (const unsigned char expected : kMark) {
      const int c = FileByte();
      if (c < 0) return;
      held_[heldEnd_++] = static_cast<char>(c);
      if (c != expected) return;
    }
    heldEnd_ = 0;
  }

  // The next byte; -1 at the end.
  int NextByte() { return heldAt_ < heldEnd_ ? static_cast<unsigned char>(held_[heldAt_++]) : FileByte(); }

  int FileByte() { return Fill() ? static_cast<unsigned char>(buffer_[at_++]) : -1; }

  // Whether a byte is waiting; reading stops for good at the first read that
  // yields nothing, or at the read limit.
  bool Fill() {
    if (at_ < end_) return true;
    if (ended_) return false;
    at_ = 0;
    const std::size_t wanted = std::min(buffer_.size(), kSettingsReadLimit - total_);
    end_ = wanted == 0 ? 0 : std::min(input_.Read(buffer_.data(), wanted), wanted);
    total_ += end_;
    ended_ = end_ == 0;
    return !ended_;
  }

  SettingsInput& input_;
  std::array<char, 4096> buffer_{};
  std::size_t at_ = 0;
  std::size_t end_ = 0;
  std::size_t total_ = 0;
  bool ended_ = false;
  bool started_ = false;
  std::array<char, 3> held_{};
  std::size_t heldAt_ = 0;
  std::size_t heldEnd_ = 0;
  std::array<char, kPieceLength> piece_{};
};

std::string SettingText(const UserSetting& setting, const Settings& settings) {
  std::array<char, 16> digits{};
  std::snprintf(digits.data(), digits.size(), "%d", settings.*setting.field);
  return std::string(setting.key) + "=" + digits.data() + "\n";
}

}  // namespace

void ReadSettingsFile(Settings& settings, SettingsStorage& storage) {
  const std::unique_ptr<SettingsInput> input = storage.OpenForReading();
  if (input == nullptr) return;
  PieceReader reader(*input);
  for (std::string_view piece = reader.Next(); !piece.empty(); piece = reader.Next()) {
    const SettingLine line = SplitSettingLine(piece);
    if (!line.hasEquals) continue;
    for (const UserSetting& setting : kUserSettings) {
      if (MatchSettingKey(line.keyText, setting.key)) settings.*setting.field = line.number;
    }
  }
}

void LoadSettings(Settings& settings, SettingsStorage& storage) {
  ReadSettingsFile(settings, storage);
  ValidateSettings(settings);
}

void SaveSettings(const Settings& settings, SettingsStorage& storage, WindowSystem& windows) {
  std::vector<std::string> lines = {
      "//Yuzo_pak's - GlimmerDash Option Datafile\n",
      "///////////////////////////////////////////////////\n",
  };
  for (const UserSetting& setting : kUserSettings) lines.push_back(SettingText(setting, settings));
  lines.emplace_back("\n//FrameRate (0 1/30Sec (1 1/15Sec (2 1/10Sec\n");
  lines.emplace_back("\n//Default:0,30,0\n");
  // The new content goes beside the old file and replaces it only once it is
  // whole, so a failure part way leaves the user's settings as they were.
  std::unique_ptr<SettingsOutput> output = storage.CreateReplacement();
  bool written = output != nullptr;
  for (const std::string& line : lines) written = written && output->Write(line);
  written = written && output->Commit();
  output.reset();
  if (!written) windows.MessageBox(kNoWindow, "設定が書き込めなかったです(/_;)", "Yuzo_pak's - SkyPetals Version2.0", msg::kMbOk);
}
