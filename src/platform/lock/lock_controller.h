#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/lock/authenticator.h"
#include "platform/lock/key_translator.h"
#include "platform/lock/locked_secret.h"

// What the prompt shows.
enum class PromptState : std::uint8_t {
  Hidden,    // the scene alone: nothing typed for a while, or not yet
  Typing,    // a dot for each character typed
  Checking,  // the password is being checked
  Refused,   // the last password was wrong
};

struct PromptView {
  PromptState state = PromptState::Hidden;
  std::size_t characters = 0;
  bool operator==(const PromptView&) const = default;
};

// The lock's rules between the keys and the authenticator: a key shows the
// prompt and edits what is typed; Enter hands it to the authenticator and
// wipes it, so a password stays in memory no longer than one attempt; a
// wrong one is said until the next key; keys typed during a check start
// the next attempt, but Enter waits for the verdict. What was typed is
// wiped after kIdleMs without a key, and the prompt hides.
class LockController {
 public:
  static constexpr std::uint32_t kIdleMs = 30000;

  LockController(LockedSecret& typed, Authenticator& authenticator) : typed_(typed), authenticator_(authenticator) {}

  void Key(const KeyText& key, std::uint32_t now);
  // Asks for the verdict and applies the idle rule; true once the password is accepted.
  bool Poll(std::uint32_t now);

  PromptView View() const { return view_; }
  bool Checking() const { return checking_; }

 private:
  void Show(PromptState state) { view_ = {state, typed_.Characters()}; }

  LockedSecret& typed_;
  Authenticator& authenticator_;
  PromptView view_;
  bool checking_ = false;
  bool accepted_ = false;
  std::uint32_t lastKey_ = 0;
};
