/*
 * Runs each key press through xkbcommon's keyboard state, then through the compose state if the
 * locale has one, and leaves the symbol and text in the caller's buffer. Press gives nothing until
 * UseKeymap has succeeded once, while composing is optional and settled in the constructor.
 * UpdateModifiers changes which symbol and text the following presses give.
 */
#include "platform/lock/key_translator.h"

#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>
#include <cstring>

namespace {

// xkbcommon numbers keys as X does, 8 above the kernel's codes.
constexpr std::uint32_t kXkbKeyOffset = 8;

// xkbcommon's text functions answer with the length they needed, as snprintf
// does, and cut a text that does not fit: none is typed then.
std::size_t FittedLength(int written, std::array<char, 64>& bytes) {
  // The length excludes the NUL, so at most 63 bytes fit in the 64; an answer of 64 means the text
  // was cut.
  if (written > 0 && static_cast<std::size_t>(written) < bytes.size()) return static_cast<std::size_t>(written);
  explicit_bzero(bytes.data(), bytes.size());
  return 0;
}

}  // namespace

void KeyText::Wipe() {
  // explicit_bzero is used because a compiler may drop a plain memset of a buffer that is not read
  // again.
  explicit_bzero(bytes.data(), bytes.size());
  keysym = 0;
  size = 0;
}

KeyTranslator::KeyTranslator(const char* locale) : context_(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {
  if (!context_) return;
  // A keymap the compositor got wrong or a locale without compose sequences is no news to print.
  xkb_context_set_log_level(context_, XKB_LOG_LEVEL_CRITICAL);
  composeTable_ = xkb_compose_table_new_from_locale(context_, locale, XKB_COMPOSE_COMPILE_NO_FLAGS);
  if (composeTable_) compose_ = xkb_compose_state_new(composeTable_, XKB_COMPOSE_STATE_NO_FLAGS);
}

KeyTranslator::~KeyTranslator() {
  if (compose_) xkb_compose_state_unref(compose_);
  if (composeTable_) xkb_compose_table_unref(composeTable_);
  if (state_) xkb_state_unref(state_);
  if (keymap_) xkb_keymap_unref(keymap_);
  if (context_) xkb_context_unref(context_);
}

const char* KeyTranslator::EnvironmentLocale() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    // A variable set to the empty string counts as unset, and the next name is tried.
    if (value && *value) return value;
  }
  return "C";
}

bool KeyTranslator::UseKeymap(std::string_view keymap) {
  if (!context_) return false;
  // A compositor's keymap ends in a NUL, which is no part of the text.
  while (!keymap.empty() && keymap.back() == '\0') keymap.remove_suffix(1);
  // The new keymap and its state are both made before the old pair is released, so a failure at
  // either step leaves the old pair working.
  xkb_keymap* made =
      xkb_keymap_new_from_buffer(context_, keymap.data(), keymap.size(), XKB_KEYMAP_FORMAT_TEXT_V1,
                                 XKB_KEYMAP_COMPILE_NO_FLAGS);
  if (!made) return false;
  xkb_state* state = xkb_state_new(made);
  if (!state) {
    xkb_keymap_unref(made);
    return false;
  }
  if (state_) xkb_state_unref(state_);
  if (keymap_) xkb_keymap_unref(keymap_);
  keymap_ = made;
  state_ = state;
  // A sequence begun under the old keymap must not be completed by keys of the new one.
  if (compose_) xkb_compose_state_reset(compose_);
  return true;
}

void KeyTranslator::Reset() {
  if (compose_) xkb_compose_state_reset(compose_);
  // This also returns the layout group to 0, until the next UpdateModifiers sets it.
  UpdateModifiers(0, 0, 0, 0);
}

void KeyTranslator::UpdateModifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
                                    std::uint32_t group) {
  // The group goes in as the locked layout; the depressed and latched layouts stay 0.
  if (state_) xkb_state_update_mask(state_, depressed, latched, locked, 0, 0, group);
}

bool KeyTranslator::Press(std::uint32_t key, KeyText& out) {
  out.Wipe();
  if (!state_) return false;
  const xkb_keycode_t code = key + kXkbKeyOffset;
  const xkb_keysym_t symbol = xkb_state_key_get_one_sym(state_, code);
  out.keysym = symbol;
  // The compose state ignores modifier symbols, so pressing Shift in the middle of a sequence does
  // not break it; such a press falls through to the plain lookup below.
  if (compose_ && xkb_compose_state_feed(compose_, symbol) == XKB_COMPOSE_FEED_ACCEPTED) {
    switch (xkb_compose_state_get_status(compose_)) {
      case XKB_COMPOSE_COMPOSING:
        return false;
      case XKB_COMPOSE_COMPOSED: {
        out.keysym = xkb_compose_state_get_one_sym(compose_);
        out.size = FittedLength(xkb_compose_state_get_utf8(compose_, out.bytes.data(), out.bytes.size()), out.bytes);
        xkb_compose_state_reset(compose_);
        return true;
      }
      case XKB_COMPOSE_CANCELLED:
        xkb_compose_state_reset(compose_);
        // keysym still holds the cancelling key's symbol and size is 0, so Backspace can act while
        // no stray character is typed.
        return true;
      case XKB_COMPOSE_NOTHING:
        break;
    }
  }
  out.size = FittedLength(xkb_state_key_get_utf8(state_, code, out.bytes.data(), out.bytes.size()), out.bytes);
  return true;
}

bool KeyTranslator::Repeats(std::uint32_t key) const {
  return keymap_ && xkb_keymap_key_repeats(keymap_, key + kXkbKeyOffset) == 1;
}
