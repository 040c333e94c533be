#pragma once
#include <functional>
#include <memory>
#include <string_view>
#include <utility>

#include "platform/settings_storage.h"

// The real storage with a fault at one step of a save: the n-th write hands
// on the first half of its text and then meets the fault, whose result it
// returns; the step after the last write is the commit, which meets the fault
// instead of committing. A fault that ends the process stops the save there.
class FaultyWriteStorage final : public SettingsStorage {
 public:
  FaultyWriteStorage(SettingsStorage& real, int faultyStep, std::function<bool()> fault)
      : real_(real), faultyStep_(faultyStep), fault_(std::move(fault)) {}
  std::unique_ptr<SettingsInput> OpenForReading() override { return real_.OpenForReading(); }
  std::unique_ptr<SettingsOutput> CreateReplacement() override {
    auto output = real_.CreateReplacement();
    return output ? std::make_unique<Output>(std::move(output), faultyStep_, fault_) : nullptr;
  }

 private:
  class Output final : public SettingsOutput {
   public:
    Output(std::unique_ptr<SettingsOutput> real, int faultyStep, std::function<bool()> fault)
        : real_(std::move(real)), left_(faultyStep), fault_(std::move(fault)) {}
    bool Write(std::string_view text) override {
      if (--left_ != 0) return real_->Write(text);
      real_->Write(text.substr(0, text.size() / 2));
      return fault_();
    }
    bool Commit() override { return --left_ == 0 ? fault_() : real_->Commit(); }

   private:
    std::unique_ptr<SettingsOutput> real_;
    int left_;
    std::function<bool()> fault_;
  };
  SettingsStorage& real_;
  int faultyStep_;
  std::function<bool()> fault_;
};
