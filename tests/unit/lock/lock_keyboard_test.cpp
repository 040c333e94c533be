/*
 * Drives a LockKeyboard with scripted keyboard events and compares the text that ends up in the
 * LockedSecret. Run turns the events into calls on the keyboard and lets a simulated millisecond
 * clock pass by ticking it, so no test sleeps. What the keys did is read behind the keyboard: from
 * the secret, the lock controller's view and the passwords the fake authenticator was asked about.
 * A press types something only once a keymap and the focus have come.
 */
#include "platform/lock/lock_keyboard.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fakes/fake_authenticator.h"

namespace {

// xkb_keymap_get_as_string hands over allocated text that the caller frees, so it is copied before
// the free. The copy's size counts the terminating NUL as well, one more than strlen gives.
std::string UsKeymap() {
  xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
  xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
  char* text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
  std::string copy(text, std::strlen(text) + 1);
  std::free(text);
  xkb_keymap_unref(keymap);
  xkb_context_unref(context);
  return copy;
}

// One of wl_keyboard's events, or time passing with a Tick every millisecond.
struct Event {
  // Press and Release read a as an evdev key code, Wait as milliseconds. Repeat reads a as the
  // rate and b as the delay; the other kinds leave both at 0.
  enum Kind { Keymap, Enter, Leave, Press, Release, Repeat, Wait } kind;
  std::int32_t a = 0;
  std::int32_t b = 0;
};

// Members are built from top to bottom, and lock refers to typed and authenticator, keyboard to
// keys and lock, so their order has to stay.
struct Rig {
  KeyTranslator keys{"en_US.UTF-8"};
  std::unique_ptr<LockedSecret> typed = LockedSecret::Make();
  FakeAuthenticator authenticator;
  LockController lock{*typed, authenticator};
  LockKeyboard keyboard{keys, lock};
  // Kept between calls of Run, so that a second Run goes on in time rather than starting again at
  // 0.
  std::uint32_t now = 0;

  void Run(const std::vector<Event>& events) {
    // Compiled once and shared by every Rig.
    static const std::string keymap = UsKeymap();
    for (const Event& event : events) {
      const auto key = static_cast<std::uint32_t>(event.a);
      switch (event.kind) {
        case Event::Keymap: keyboard.Keymap(keymap); break;
        case Event::Enter: keyboard.Entered(); break;
        case Event::Leave: keyboard.Left(); break;
        case Event::Press: keyboard.Key(key, true, now); break;
        case Event::Release: keyboard.Key(key, false, now); break;
        case Event::Repeat: keyboard.RepeatInfo(event.a, event.b); break;
        case Event::Wait:
          // The clock moves before the Tick: a Wait of 700 on a new Rig ticks at 1, 2 and so on up
          // to 700.
          for (std::int32_t i = 0; i < event.a; ++i) keyboard.Tick(++now);
          break;
      }
    }
  }
};

TEST(LockKeyboard, EventsInTheOrdersACompositorMaySendThem) {
  using E = Event;
  const std::vector<Event> ready = {{E::Keymap}, {E::Enter}};
  const auto with = [&](std::vector<Event> more) {
    std::vector<Event> events = ready;
    events.insert(events.end(), more.begin(), more.end());
    return events;
  };
  // The times fall between two repeats. At 10 a second after 200 ms, repeats are due at 200 and
  // 300, so 350 ms give the press and two more, "aaa". Without a Repeat event, 620 ms hold one
  // repeat and 700 ms three. Backspace held for 620 ms therefore erases twice, and "abc" becomes
  // "a".
  const struct Case {
    const char* name;
    std::vector<Event> events;
    std::string typed;
  } cases[] = {
      {"a key and its release", with({{E::Press, KEY_A}, {E::Release, KEY_A}, {E::Wait, 2000}}), "a"},
      {"a key before any keymap", {{E::Enter}, {E::Press, KEY_A}, {E::Release, KEY_A}, {E::Keymap}}, ""},
      {"a key before the focus came", {{E::Keymap}, {E::Press, KEY_A}, {E::Wait, 1000}, {E::Enter}}, ""},
      {"a key after the focus left", with({{E::Leave}, {E::Press, KEY_A}}), ""},
      {"a release of a key never pressed", with({{E::Release, KEY_B}, {E::Press, KEY_A}}), "a"},
      {"a key held repeats after the delay", with({{E::Press, KEY_A}, {E::Wait, 700}}), "aaaa"},
      {"the compositor's rate", with({{E::Repeat, 10, 200}, {E::Press, KEY_A}, {E::Wait, 350}}), "aaa"},
      {"a rate of 0", with({{E::Repeat, 0, 200}, {E::Press, KEY_A}, {E::Wait, 5000}}), "a"},
      {"a rate out of range", with({{E::Repeat, -5, -100}, {E::Press, KEY_A}, {E::Wait, 5000}}), "a"},
      {"the release ends the repeat", with({{E::Press, KEY_A}, {E::Wait, 620}, {E::Release, KEY_A}, {E::Wait, 5000}}),
       "aa"},
      {"the focus leaving ends the repeat", with({{E::Press, KEY_A}, {E::Wait, 620}, {E::Leave}, {E::Wait, 5000}}),
       "aa"},
      {"a new keymap ends the repeat", with({{E::Press, KEY_A}, {E::Wait, 620}, {E::Keymap}, {E::Wait, 5000}}), "aa"},
      {"a second key held takes over", with({{E::Press, KEY_A}, {E::Press, KEY_B}, {E::Release, KEY_A}, {E::Wait, 620}}),
       "abb"},
      {"Backspace held erases", with({{E::Press, KEY_A}, {E::Press, KEY_B}, {E::Press, KEY_C}, {E::Press, KEY_BACKSPACE},
                                      {E::Wait, 620}}),
       "a"},
      {"a modifier held repeats nothing", with({{E::Press, KEY_LEFTSHIFT}, {E::Wait, 5000}}), ""},
  };
  for (const Case& c : cases) {
    // A Rig of its own for each case, or a key still held or a rate once set would reach into the
    // next.
    Rig rig;
    rig.Run(c.events);
    EXPECT_EQ(rig.typed->View(), c.typed) << c.name;
    // No case presses Enter, so nothing may have been handed over for a check.
    EXPECT_TRUE(rig.authenticator.checked.empty()) << c.name;
  }
}

TEST(LockKeyboard, AKeyHeldDownForeverTypesNoMoreThanTheCapacity) {
  Rig rig;
  // A repeat every millisecond for 10000 ms offers far more than the secret takes, provided
  // kCapacity stays well below 10000. The letter is one byte long, so bytes and characters both
  // end at the capacity.
  rig.Run({{Event::Keymap}, {Event::Enter}, {Event::Repeat, 1000, 1}, {Event::Press, KEY_X}, {Event::Wait, 10000}});
  EXPECT_EQ(rig.typed->Bytes(), LockedSecret::kCapacity);
  EXPECT_EQ(rig.lock.View().characters, LockedSecret::kCapacity);
}

TEST(LockKeyboard, EnterHeldDuringACheckStartsNoOther) {
  Rig rig;
  rig.Run({{Event::Keymap}, {Event::Enter}, {Event::Press, KEY_A}, {Event::Release, KEY_A}, {Event::Press, KEY_ENTER},
           {Event::Wait, 3000}});
  // Enter stays down for 3000 ms, long past the repeat delay, while no verdict is given. A repeat
  // that submitted again would add a second "a" here.
  EXPECT_EQ(rig.authenticator.checked, std::vector<std::string>{"a"});
  rig.authenticator.Decide(Verdict::Accepted);
  rig.Run({{Event::Wait, 1}});
  // Run drops what Tick returns, so it is asked once more at the same time; it has to be true even
  // after the tick that followed the verdict.
  EXPECT_TRUE(rig.keyboard.Tick(rig.now));
}

}  // namespace
