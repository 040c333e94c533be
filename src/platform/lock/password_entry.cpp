/*
 * Sorts a key by its symbol first and by its text only after that, since Escape, Backspace and
 * Enter can carry control characters as their text.
 */
#include "platform/lock/password_entry.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>

namespace {

// Ctrl with a letter types a control character; Tab and Delete type one too.
bool HasControlCharacter(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    // Where char is signed, UTF-8 bytes from 0x80 up would be negative and count as control
    // characters without the cast.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
}

}  // namespace

EntryEffect ApplyKey(LockedSecret& secret, std::uint32_t keysym, std::string_view text) {
  switch (keysym) {
    case XKB_KEY_Escape:
      secret.Wipe();
      return EntryEffect::Cleared;
    case XKB_KEY_BackSpace:
      return secret.RemoveLastCharacter() ? EntryEffect::Erased : EntryEffect::Ignored;
    case XKB_KEY_Return:
    case XKB_KEY_KP_Enter:
    case XKB_KEY_ISO_Enter:
      return secret.Empty() ? EntryEffect::Ignored : EntryEffect::Submitted;
    default:
      break;
  }
  if (text.empty() || HasControlCharacter(text)) return EntryEffect::Ignored;
  return secret.Append(text) ? EntryEffect::Typed : EntryEffect::Full;
}
