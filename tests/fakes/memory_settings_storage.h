#pragma once
#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>

#include "platform/settings_storage.h"

// A settings file held in memory, handed out in reads of at most `readSize`
// bytes, with writing faults to inject.
class MemorySettingsStorage final : public SettingsStorage {
 public:
  std::optional<std::string> file;  // none: there is no settings file
  std::size_t readSize = 4096;
  bool failCreate = false;
  int failWriteNumber = 0;  // the write (1, 2, ...) that fails; 0 for none
  bool failCommit = false;

  int replacementsOpen = 0;  // made and not yet dropped
  int commits = 0;

  std::unique_ptr<SettingsInput> OpenForReading() override {
    if (!file) return nullptr;
    return std::make_unique<Input>(*file, readSize);
  }

  std::unique_ptr<SettingsOutput> CreateReplacement() override {
    if (failCreate) return nullptr;
    return std::make_unique<Output>(*this);
  }

 private:
  class Input final : public SettingsInput {
   public:
    Input(std::string content, std::size_t readSize) : content_(std::move(content)), readSize_(readSize) {}
    std::size_t Read(char* buffer, std::size_t capacity) override {
      const std::size_t count = std::min({capacity, readSize_, content_.size() - at_});
      std::copy_n(content_.data() + at_, count, buffer);
      at_ += count;
      return count;
    }

   private:
    std::string content_;
    std::size_t readSize_;
    std::size_t at_ = 0;
  };

  class Output final : public SettingsOutput {
   public:
    explicit Output(MemorySettingsStorage& storage) : storage_(storage) { ++storage_.replacementsOpen; }
    ~Output() override { --storage_.replacementsOpen; }
    bool Write(std::string_view text) override {
      if (++writes_ == storage_.failWriteNumber) return false;
      content_ += text;
      return true;
    }
    bool Commit() override {
      if (storage_.failCommit) return false;
      storage_.file = content_;
      ++storage_.commits;
      return true;
    }

   private:
    MemorySettingsStorage& storage_;
    std::string content_;
    int writes_ = 0;
  };
};
