/*
 * Tests how ApplyKey edits the secret for one key, given as a keysym and the text it produces.
 * Each case starts from a new secret holding the text before, and checks both the effect reported
 * and the text after.
 */
#include "platform/lock/password_entry.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <string>

namespace {

TEST(PasswordEntry, EditingRules) {
  // Backspace, Esc and Enter come with control characters as their text, yet act by their keysym
  // and type nothing. Ctrl+U has a letter's keysym but the text 0x15, so the keysym alone does not
  // make a key type. Removing the three-byte euro sign from "a€" leaves "a", one character and not
  // one byte less.
  const struct Case {
    const char* name;
    std::string before;
    std::uint32_t keysym;
    std::string text;
    EntryEffect effect;
    std::string after;
  } cases[] = {
      {"a letter is typed", "ab", XKB_KEY_c, "c", EntryEffect::Typed, "abc"},
      {"composed text is typed whole", "", XKB_KEY_ecircumflex, "\xC3\xAA", EntryEffect::Typed, "\xC3\xAA"},
      {"space is typed", "a", XKB_KEY_space, " ", EntryEffect::Typed, "a "},
      {"Backspace takes one character", "a\xE2\x82\xAC", XKB_KEY_BackSpace, "\b", EntryEffect::Erased, "a"},
      {"Backspace with nothing typed", "", XKB_KEY_BackSpace, "\b", EntryEffect::Ignored, ""},
      {"Esc clears", "secret", XKB_KEY_Escape, "\x1B", EntryEffect::Cleared, ""},
      {"Enter submits", "secret", XKB_KEY_Return, "\r", EntryEffect::Submitted, "secret"},
      {"the keypad's Enter submits", "secret", XKB_KEY_KP_Enter, "\r", EntryEffect::Submitted, "secret"},
      {"Enter with nothing typed", "", XKB_KEY_Return, "\r", EntryEffect::Ignored, ""},
      {"a modifier types nothing", "ab", XKB_KEY_Shift_L, "", EntryEffect::Ignored, "ab"},
      {"Ctrl+U types no control character", "ab", XKB_KEY_u, "\x15", EntryEffect::Ignored, "ab"},
      {"Tab types nothing", "ab", XKB_KEY_Tab, "\t", EntryEffect::Ignored, "ab"},
      {"Delete types nothing", "ab", XKB_KEY_Delete, "\x7F", EntryEffect::Ignored, "ab"},
      {"an arrow types nothing", "ab", XKB_KEY_Left, "", EntryEffect::Ignored, "ab"},
      {"a symbol xkbcommon does not know", "ab", 0x7FFFFFFF, "", EntryEffect::Ignored, "ab"},
      {"a full password takes no more", std::string(LockedSecret::kCapacity, 'x'), XKB_KEY_a, "a",
       EntryEffect::Full, std::string(LockedSecret::kCapacity, 'x')},
  };
  for (const Case& c : cases) {
    const auto secret = LockedSecret::Make();
    // Append has to accept an empty text, and one of exactly kCapacity bytes, for the first and
    // last kinds of case to be set up.
    ASSERT_TRUE(secret->Append(c.before));
    EXPECT_EQ(ApplyKey(*secret, c.keysym, c.text), c.effect) << c.name;
    EXPECT_EQ(secret->View(), c.after) << c.name;
  }
}

}  // namespace
