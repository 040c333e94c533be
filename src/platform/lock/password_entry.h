#pragma once
#include <cstdint>
#include <string_view>

#include "platform/lock/locked_secret.h"

// What a key does to the password being typed.
enum class EntryEffect : std::uint8_t {
  Ignored,    // nothing: a key that types no text, or Enter with nothing typed
  Typed,      // its text was added
  Full,       // its text did not fit: what was typed stays as it was
  Erased,     // Backspace took the last character
  Cleared,    // Esc wiped everything
  Submitted,  // Enter: the password is to be checked
};

// The lock's editing rules over the keys' symbols (xkbcommon's keysyms) and
// the text they type: Esc clears, Backspace removes one character, Enter (or
// the keypad's) submits, and text without control characters is typed.
EntryEffect ApplyKey(LockedSecret& secret, std::uint32_t keysym, std::string_view text);
