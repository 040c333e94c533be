/*
 * Presents a settings file and a block of extra lines as one input stream. Each input drains the
 * file first, then serves its own copy of the lines, so every opening starts from the beginning.
 */
#include "app/appended_settings_storage.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

class AppendedInput final : public SettingsInput {
 public:
  AppendedInput(std::unique_ptr<SettingsInput> file, const std::string& lines) : file_(std::move(file)), lines_(lines) {}

  std::size_t Read(char* buffer, std::size_t capacity) override {
    if (file_ != nullptr) {
      const std::size_t read = file_->Read(buffer, capacity);
      if (read != 0) {
        lastByte_ = buffer[read - 1];
        return read;
      }
      // Zero bytes mean the file has ended. Dropping it sends later calls straight to the lines,
      // so the line feed goes in only once.
      file_.reset();
      // A last line without its line feed must not run into the first appended one.
      if (lastByte_ != '\n') lines_.insert(0, "\n");
    }
    const std::size_t count = std::min(capacity, lines_.size() - at_);
    std::memcpy(buffer, lines_.data() + at_, count);
    at_ += count;
    return count;
  }

 private:
  std::unique_ptr<SettingsInput> file_;
  std::string lines_;
  std::size_t at_ = 0;
  // Starts as a line feed so that an empty file puts no blank line before the appended ones.
  char lastByte_ = '\n';
};

}  // namespace

AppendedSettingsStorage::AppendedSettingsStorage(SettingsStorage& file, std::string lines)
    : file_(file), lines_(std::move(lines)) {}

std::unique_ptr<SettingsInput> AppendedSettingsStorage::OpenForReading() {
  std::unique_ptr<SettingsInput> file = file_.OpenForReading();
  if (file == nullptr && lines_.empty()) return nullptr;
  return std::make_unique<AppendedInput>(std::move(file), lines_);
}
