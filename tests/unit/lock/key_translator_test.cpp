/*
 * Feeds key presses through real xkbcommon keymaps and compose tables and compares the text that
 * comes out. KeymapText builds a keymap as text, UseKeymap loads it, and Typed then reports
 * modifiers and presses in the order a compositor would. The translator carries state between
 * presses, namely the keymap, the modifiers and any unfinished compose sequence, so a press can
 * depend on those before it. The compose cases need the system's table for en_US.UTF-8.
 */
#include "platform/lock/key_translator.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// A keymap as a compositor sends it: compiled from the rules' names, in text.
std::string KeymapText(const char* layout, const char* variant = "", const char* options = "") {
  // The unref functions act as deleters, so the context and keymap are released on every return
  // path.
  std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context(xkb_context_new(XKB_CONTEXT_NO_FLAGS),
                                                                     &xkb_context_unref);
  const xkb_rule_names names{"evdev", "pc105", layout, variant, options};
  std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> keymap(
      xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS), &xkb_keymap_unref);
  // Rules that do not compile give an empty string, which callers can tell from a keymap because a
  // real one holds at least its NUL.
  if (!keymap) return {};
  char* text = xkb_keymap_get_as_string(keymap.get(), XKB_KEYMAP_FORMAT_TEXT_V1);
  std::string copy(text, std::strlen(text) + 1);  // with its NUL, as a compositor's
  // xkbcommon returns a malloc'd string that the caller must free, so it is copied first.
  std::free(text);
  return copy;
}

// The modifiers as the compositor reports them.
struct Modifiers {
  // `shift` is reported as held down and `capsLocked` as locked, two separate masks in
  // UpdateModifiers. `group` is the zero-based layout index: 1 picks "ru" in "us,ru".
  bool shift = false;
  bool capsLocked = false;
  std::uint32_t group = 0;
};

struct Press {
  std::uint32_t key;
  Modifiers modifiers{};
};

// What each press gives, as "text" or "<nothing>" or "<keysym name>" for a key without text.
std::vector<std::string> Typed(KeyTranslator& keys, const std::string& keymap, const std::vector<Press>& presses) {
  // The keymap is parsed a second time only to look up the modifiers' bit positions, which belong
  // to the keymap.
  std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context(xkb_context_new(XKB_CONTEXT_NO_FLAGS),
                                                                     &xkb_context_unref);
  std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> parsed(
      xkb_keymap_new_from_string(context.get(), keymap.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1,
                                 XKB_KEYMAP_COMPILE_NO_FLAGS),
      &xkb_keymap_unref);
  const std::uint32_t shift = 1u << xkb_keymap_mod_get_index(parsed.get(), XKB_MOD_NAME_SHIFT);
  const std::uint32_t caps = 1u << xkb_keymap_mod_get_index(parsed.get(), XKB_MOD_NAME_CAPS);
  std::vector<std::string> results;
  for (const Press& press : presses) {
    // Each press sets the whole modifier state, so a Shift from one press does not linger into the
    // next unless that press asks for it too.
    keys.UpdateModifiers(press.modifiers.shift ? shift : 0, 0, press.modifiers.capsLocked ? caps : 0,
                         press.modifiers.group);
    KeyText out;
    // False means the key gave nothing to pass on, for example because a compose sequence took it.
    // True with size 0 is a key that counts but has no text, such as an arrow.
    if (!keys.Press(press.key, out)) {
      results.emplace_back("<nothing>");
    } else if (out.size == 0) {
      char name[64];
      xkb_keysym_get_name(out.keysym, name, sizeof name);
      results.push_back("<" + std::string(name) + ">");
    } else {
      results.emplace_back(out.Text());
    }
    // Comes last because the text above is read from `out`; the results hold their own copies.
    out.Wipe();
  }
  return results;
}

TEST(KeyTranslator, LayoutsDeadKeysAndComposeSequences) {
  const Modifiers shifted{.shift = true};
  // KEY_ names stand for US positions, so on the German layout KEY_Y types z, and KEY_GRAVE is the
  // dead circumflex that turns e into \xC3\xAA. Esc drops the pending accent and is still
  // delivered, so the e after it is plain. Shift inside a Compose sequence is delivered but does
  // not end it: Compose, Shift, A, E still gives \xC3\x86.
  const struct Case {
    const char* name;
    const char* layout;
    const char* options;
    std::vector<Press> presses;
    std::vector<std::string> typed;
  } cases[] = {
      {"us letters", "us", "", {{KEY_A}, {KEY_A, shifted}, {KEY_1, shifted}}, {"a", "A", "!"}},
      {"Caps Lock", "us", "", {{KEY_A, {.capsLocked = true}}}, {"A"}},
      {"German keys in their places", "de", "", {{KEY_Y}, {KEY_Z}, {KEY_SEMICOLON}}, {"z", "y", "\xC3\xB6"}},
      {"a dead key waits for its letter", "de", "", {{KEY_GRAVE}, {KEY_E}}, {"<nothing>", "\xC3\xAA"}},
      {"French dead circumflex", "fr", "", {{KEY_LEFTBRACE}, {KEY_O}}, {"<nothing>", "\xC3\xB4"}},
      {"the Compose key's sequence", "us", "compose:ralt",
       {{KEY_RIGHTALT}, {KEY_E}, {KEY_APOSTROPHE}}, {"<nothing>", "<nothing>", "\xC3\xA9"}},
      {"Esc cancels a sequence and stays Esc", "de", "", {{KEY_GRAVE}, {KEY_ESC}, {KEY_E}},
       {"<nothing>", "<Escape>", "e"}},
      {"a modifier in a sequence changes nothing", "us", "compose:ralt",
       {{KEY_RIGHTALT}, {KEY_LEFTSHIFT, shifted}, {KEY_A, shifted}, {KEY_E, shifted}},
       {"<nothing>", "<Shift_L>", "<nothing>", "\xC3\x86"}},
      {"Cyrillic", "ru", "", {{KEY_A}}, {"\xD1\x84"}},
      {"the second layout's group", "us,ru", "", {{KEY_A, {.group = 1}}, {KEY_A}}, {"\xD1\x84", "a"}},
      {"keys without text", "us", "", {{KEY_LEFT}, {KEY_BACKSPACE}, {KEY_ENTER}},
       {"<Left>", "\b", "\r"}},
  };
  for (const Case& c : cases) {
    KeyTranslator keys("en_US.UTF-8");
    // Without a compose table the dead-key and Compose cases below could not pass, so a system
    // lacking one stops here with a clear cause.
    ASSERT_TRUE(keys.Composes());
    const std::string keymap = KeymapText(c.layout, "", c.options);
    ASSERT_FALSE(keymap.empty()) << c.name;
    ASSERT_TRUE(keys.UseKeymap(keymap)) << c.name;
    EXPECT_EQ(Typed(keys, keymap, c.presses), c.typed) << c.name;
  }
}

TEST(KeyTranslator, WithoutAComposeTableDeadKeysTypeNothing) {
  KeyTranslator keys("xx_NOWHERE.UTF-8");
  EXPECT_FALSE(keys.Composes());
  const std::string keymap = KeymapText("de");
  ASSERT_TRUE(keys.UseKeymap(keymap));
  // With nothing to compose, the dead key arrives as a bare keysym without text and the e stays
  // unaccented.
  EXPECT_EQ(Typed(keys, keymap, {{KEY_GRAVE}, {KEY_E}}), (std::vector<std::string>{"<dead_circumflex>", "e"}));
}

TEST(KeyTranslator, ResetForgetsASequenceAndTheModifiers) {
  KeyTranslator keys("en_US.UTF-8");
  const std::string keymap = KeymapText("de");
  ASSERT_TRUE(keys.UseKeymap(keymap));
  KeyText out;
  EXPECT_FALSE(keys.Press(KEY_GRAVE, out)) << "dead key";
  keys.UpdateModifiers(1, 0, 0, 0);  // Shift, the first of xkbcommon's modifiers
  keys.Reset();
  // A plain e proves both were forgotten: a remaining accent would have changed the letter, a
  // remaining Shift its case.
  ASSERT_TRUE(keys.Press(KEY_E, out));
  EXPECT_EQ(out.Text(), "e");
}

TEST(KeyTranslator, KeepsItsKeymapWhenANewOneCannotBeRead) {
  KeyTranslator keys("en_US.UTF-8");
  KeyText out;
  EXPECT_FALSE(keys.Press(KEY_A, out)) << "no keymap yet";
  const std::string keymap = KeymapText("us");
  ASSERT_TRUE(keys.UseKeymap(keymap));
  EXPECT_FALSE(keys.UseKeymap("xkb_keymap { this is not a keymap"));
  // The length is given because a view made from the bare literal would end at the first NUL and
  // be empty.
  EXPECT_FALSE(keys.UseKeymap(std::string_view("\0\0\0", 3)));
  EXPECT_EQ(Typed(keys, keymap, {{KEY_A}}), std::vector<std::string>{"a"});
}

TEST(KeyTranslator, RepeatsByTheKeymap) {
  KeyTranslator keys("en_US.UTF-8");
  ASSERT_TRUE(keys.UseKeymap(KeymapText("us")));
  EXPECT_TRUE(keys.Repeats(KEY_A));
  EXPECT_TRUE(keys.Repeats(KEY_BACKSPACE));
  EXPECT_FALSE(keys.Repeats(KEY_LEFTSHIFT));
  // A code beyond the keymap's keys is answered with false.
  EXPECT_FALSE(keys.Repeats(0xFFFFFF));
}

}  // namespace
