/*
 * Key edits the typed secret and starts a check on submission; Poll collects the verdict and hides
 * an idle prompt. checking_ keeps Begin from running again before a verdict, and accepted_ is
 * final.
 */
#include "platform/lock/lock_controller.h"

#include "platform/lock/password_entry.h"

void LockController::Key(const KeyText& key, std::uint32_t now) {
  if (accepted_) return;
  lastKey_ = now;
  const EntryEffect effect = ApplyKey(typed_, key.keysym, key.Text());
  if (effect == EntryEffect::Submitted && !checking_) {
    authenticator_.Begin(typed_);
    // Begin works on what the secret held at the call, so it can be emptied now for the next
    // attempt.
    typed_.Wipe();
    checking_ = true;
  }
  if (checking_) {
    Show(PromptState::Checking);
  } else if (view_.state == PromptState::Refused && effect == EntryEffect::Ignored) {
    Show(PromptState::Refused);  // a modifier alone leaves the message
  } else {
    Show(PromptState::Typing);
  }
}

bool LockController::Poll(std::uint32_t now) {
  if (accepted_) return true;
  if (checking_) {
    const Verdict verdict = authenticator_.TakeVerdict();
    if (verdict == Verdict::Accepted) {
      typed_.Wipe();
      accepted_ = true;
      Show(PromptState::Hidden);
      return true;
    }
    if (verdict == Verdict::Refused) {
      checking_ = false;
      // Restarting the idle time shows the refusal for the full 30 seconds, however long the check
      // took.
      lastKey_ = now;
      Show(PromptState::Refused);
    }
    return false;
  }
  if (view_.state != PromptState::Hidden && now - lastKey_ >= kIdleMs) {
    typed_.Wipe();
    Show(PromptState::Hidden);
  }
  return false;
}
