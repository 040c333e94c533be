// Any sequence of wl_keyboard's events for the lock, in any order: keymaps
// (German or US with a Compose key, or bytes that are none), focus coming and
// going, presses and releases of any key code, any modifiers and repeat
// rates, time passing with keys held, long bursts of one key, any keysym
// (xkbcommon's unknown ones too) with the text it would type, and verdicts
// coming in between. What is typed stays within its capacity and whole UTF-8,
// the prompt counts its characters, Esc always clears, and nothing is typed
// once unlocked.
#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "fakes/fake_authenticator.h"
#include "platform/lock/key_translator.h"
#include "platform/lock/lock_controller.h"
#include "platform/lock/lock_keyboard.h"

namespace {

struct Layout {
  std::string keymap;
  KeyTranslator* keys;
};

Layout Make(const char* layout, const char* options) {
  xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  const xkb_rule_names names{"evdev", "pc105", layout, "", options};
  xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
  char* text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
  Layout made{text, new KeyTranslator("en_US.UTF-8")};
  std::free(text);
  xkb_keymap_unref(keymap);
  xkb_context_unref(context);
  if (!made.keys->UseKeymap(made.keymap)) __builtin_trap();
  return made;
}

bool IsWholeUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

// Reads the input a byte at a time; zeros once it runs out.
struct Reader {
  const std::uint8_t* data;
  std::size_t size;
  std::uint8_t Byte() { return size == 0 ? 0 : (--size, *data++); }
  std::uint32_t Word() {
    std::uint32_t word = 0;
    for (int i = 0; i < 4; ++i) word = word << 8 | Byte();
    return word;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Compose tables and keymaps take long to read: made once, put back to
  // their start (no sequence under way, no modifiers) for every input.
  static const Layout layouts[] = {Make("us", "compose:ralt"), Make("de", "")};
  Reader input{data, size};
  const Layout& layout = layouts[input.Byte() & 1];
  layout.keys->Reset();
  const auto typed = LockedSecret::Make();
  FakeAuthenticator authenticator;
  LockController lock(*typed, authenticator);
  LockKeyboard keyboard(*layout.keys, lock);
  std::uint32_t now = input.Word();
  bool unlocked = false;

  const auto check = [&] {
    if (unlocked && !typed->Empty()) __builtin_trap();
    if (typed->Bytes() > LockedSecret::kCapacity || typed->Text()[typed->Bytes()] != '\0') __builtin_trap();
    if (!IsWholeUtf8(typed->View())) __builtin_trap();
    if (lock.View().characters != typed->Characters()) __builtin_trap();
  };
  const auto tick = [&] {
    if (keyboard.Tick(now)) unlocked = true;
    if (unlocked && !keyboard.Tick(now)) __builtin_trap();  // unlocked stays unlocked
    check();
  };

  while (input.size > 0) {
    switch (input.Byte() % 10) {
      case 0: {
        // The same keymap again, or bytes that are none (the keymap stays).
        if (input.Byte() & 1) {
          keyboard.Keymap(layout.keymap);
        } else {
          const std::size_t length = std::min<std::size_t>(input.Byte(), input.size);
          keyboard.Keymap(std::string_view(reinterpret_cast<const char*>(input.data), length));
          input.data += length;
          input.size -= length;
        }
        break;
      }
      case 1: keyboard.Entered(); break;
      case 2: keyboard.Left(); break;
      case 3: keyboard.Key(input.Byte(), true, now), check(); break;
      case 4: keyboard.Key(input.Byte(), false, now); break;
      case 5: keyboard.Modifiers(input.Word(), input.Word(), input.Word(), input.Byte()); break;
      case 6: keyboard.RepeatInfo(static_cast<std::int8_t>(input.Byte()), static_cast<std::int8_t>(input.Byte()) * 8); break;
      case 7: {
        // Time passes with a Tick every millisecond, or in one step.
        const std::uint32_t passing = input.Byte() * 40u;
        if (input.Byte() & 1) {
          for (std::uint32_t i = 0; i < passing; ++i, ++now) tick();
        } else {
          now += passing * 100;
          tick();
        }
        break;
      }
      case 8: {
        // A keysym as it comes, with xkbcommon's text for it.
        KeyText key;
        key.keysym = input.Word();
        const int written = xkb_keysym_to_utf8(key.keysym, key.bytes.data(), key.bytes.size());
        key.size = written > 1 ? static_cast<std::size_t>(written - 1) : 0;  // it counts the NUL
        lock.Key(key, now);
        if (!unlocked && key.keysym == XKB_KEY_Escape && !typed->Empty()) __builtin_trap();
        check();
        break;
      }
      case 9: {
        const std::uint8_t choice = input.Byte();
        authenticator.Decide(choice % 3 == 0 ? Verdict::Accepted : choice % 3 == 1 ? Verdict::Refused : Verdict::None);
        // A burst of one key, well past the capacity.
        const std::uint32_t code = input.Byte();
        for (int i = input.Byte() * 8; i > 0; --i) keyboard.Key(code, true, now);
        keyboard.Key(code, false, now);
        tick();
        break;
      }
    }
  }
  return 0;
}
