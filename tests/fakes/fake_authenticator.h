#pragma once
#include <utility>
#include <string>
#include <vector>

#include "platform/lock/authenticator.h"

// An authenticator whose verdicts the test gives: each check waits until the
// test decides it (Decide), and every password it was handed is kept.
class FakeAuthenticator final : public Authenticator {
 public:
  std::vector<std::string> checked;
  bool checking = false;

  void Begin(const LockedSecret& password) override {
    checked.emplace_back(password.View());
    checking = true;
  }
  Verdict TakeVerdict() override {
    if (!checking || decided_ == Verdict::None) return Verdict::None;
    checking = false;
    return std::exchange(decided_, Verdict::None);
  }
  void Decide(Verdict verdict) { decided_ = verdict; }

 private:
  Verdict decided_ = Verdict::None;
};
