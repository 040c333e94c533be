/*
 * Walks the lock prompt through its states by feeding keys, verdicts and ticks. Key edits the
 * typed secret and on Enter hands it to the authenticator. Poll collects the verdict and applies
 * the idle time, so neither takes effect until it is called. It returns true once a password has
 * been accepted. View shows only the state and a character count, never the text.
 */
#include "platform/lock/lock_controller.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <cstring>
#include <memory>
#include <string>

#include "fakes/fake_authenticator.h"

namespace {

KeyText Key(std::uint32_t keysym, std::string_view text = {}) {
  KeyText key;
  key.keysym = keysym;
  // The copy is not bounded here, so `text` must fit in the key's buffer; the tests pass one byte
  // at most. Empty text is skipped because its data pointer may be null.
  if (!text.empty()) std::memcpy(key.bytes.data(), text.data(), text.size());
  key.size = text.size();
  return key;
}

void Type(LockController& lock, std::string_view text, std::uint32_t now) {
  // Printable ASCII characters have keysyms equal to their codes, so the cast holds for ASCII text
  // only. Every character arrives at the same tick.
  for (const char c : text) lock.Key(Key(static_cast<std::uint32_t>(c), std::string_view(&c, 1)), now);
}

// Declaration order matters: `lock` takes references to the two members above it, so it must be
// built after them and destroyed before them.
struct Rig {
  std::unique_ptr<LockedSecret> typed = LockedSecret::Make();
  FakeAuthenticator authenticator;
  LockController lock{*typed, authenticator};
};

TEST(LockController, AWrongPasswordThenTheRightOne) {
  Rig rig;
  EXPECT_EQ(rig.lock.View(), (PromptView{PromptState::Hidden, 0}));
  Type(rig.lock, "wrong", 100);
  EXPECT_EQ(rig.lock.View(), (PromptView{PromptState::Typing, 5}));
  rig.lock.Key(Key(XKB_KEY_Return, "\r"), 200);
  EXPECT_EQ(rig.authenticator.checked, std::vector<std::string>{"wrong"});
  // Handed over, then wiped: the password waits for no verdict in our memory.
  EXPECT_TRUE(rig.typed->Empty());
  EXPECT_EQ(rig.lock.View(), (PromptView{PromptState::Checking, 0}));
  EXPECT_FALSE(rig.lock.Poll(300));
  EXPECT_EQ(rig.lock.View().state, PromptState::Checking);

  // The decision alone changes nothing in the prompt; the next Poll brings it in.
  rig.authenticator.Decide(Verdict::Refused);
  EXPECT_FALSE(rig.lock.Poll(2300));
  EXPECT_EQ(rig.lock.View(), (PromptView{PromptState::Refused, 0}));
  rig.lock.Key(Key(XKB_KEY_Shift_L), 2400);
  EXPECT_EQ(rig.lock.View().state, PromptState::Refused) << "a modifier alone keeps the message";

  Type(rig.lock, "right", 2500);
  EXPECT_EQ(rig.lock.View(), (PromptView{PromptState::Typing, 5}));
  rig.lock.Key(Key(XKB_KEY_KP_Enter, "\r"), 2600);
  rig.authenticator.Decide(Verdict::Accepted);
  EXPECT_TRUE(rig.lock.Poll(2700));
  EXPECT_TRUE(rig.lock.Poll(2800)) << "accepted stays accepted";
  EXPECT_EQ(rig.authenticator.checked, (std::vector<std::string>{"wrong", "right"}));
}

TEST(LockController, KeysDuringACheckWaitForTheVerdict) {
  Rig rig;
  Type(rig.lock, "first", 0);
  rig.lock.Key(Key(XKB_KEY_Return, "\r"), 0);
  Type(rig.lock, "next", 10);
  rig.lock.Key(Key(XKB_KEY_Return, "\r"), 20);
  EXPECT_EQ(rig.authenticator.checked.size(), 1u) << "Enter during a check starts none";
  // The count covers what was typed since the hand-over, the 4 letters of "next", while the first
  // password is still being checked.
  EXPECT_EQ(rig.lock.View(), (PromptView{PromptState::Checking, 4}));
  rig.authenticator.Decide(Verdict::Refused);
  rig.lock.Poll(30);
  // The refusal kept the letters typed meanwhile, so Enter now sends "next" without retyping.
  rig.lock.Key(Key(XKB_KEY_Return, "\r"), 40);
  EXPECT_EQ(rig.authenticator.checked, (std::vector<std::string>{"first", "next"}));
}

TEST(LockController, EditingKeysAndTheIdleWipe) {
  Rig rig;
  rig.lock.Key(Key(XKB_KEY_Shift_L), 0);
  EXPECT_EQ(rig.lock.View(), (PromptView{PromptState::Typing, 0})) << "any key shows the prompt";
  Type(rig.lock, "abc", 0);
  rig.lock.Key(Key(XKB_KEY_BackSpace, "\b"), 0);
  EXPECT_EQ(rig.lock.View().characters, 2u);
  // Escape clears the text but leaves the prompt showing, unlike the idle wipe below, which hides
  // it.
  rig.lock.Key(Key(XKB_KEY_Escape, "\x1B"), 0);
  EXPECT_EQ(rig.lock.View(), (PromptView{PromptState::Typing, 0}));
  rig.lock.Key(Key(XKB_KEY_Return, "\r"), 0);
  EXPECT_TRUE(rig.authenticator.checked.empty()) << "nothing typed, nothing checked";

  Type(rig.lock, "half", 1000);
  // Idle time counts from the last key at 1000. One millisecond short keeps all 4 characters; the
  // exact limit wipes them.
  rig.lock.Poll(1000 + LockController::kIdleMs - 1);
  EXPECT_EQ(rig.lock.View().characters, 4u);
  rig.lock.Poll(1000 + LockController::kIdleMs);
  EXPECT_EQ(rig.lock.View(), (PromptView{PromptState::Hidden, 0}));
  EXPECT_TRUE(rig.typed->Empty());

  // A check that takes longer than the idle time keeps its prompt.
  Type(rig.lock, "slow", 50000);
  rig.lock.Key(Key(XKB_KEY_Return, "\r"), 50000);
  rig.lock.Poll(50000 + 2 * LockController::kIdleMs);
  EXPECT_EQ(rig.lock.View().state, PromptState::Checking);
}

}  // namespace
