#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

struct xkb_compose_state;
struct xkb_compose_table;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;

// What a pressed key gives: its symbol and the UTF-8 text it types, in a
// buffer of its own on the caller's stack, so that a typed character never
// lands on the heap. Wipe it once used.
struct KeyText {
  std::uint32_t keysym = 0;
  std::array<char, 64> bytes{};
  std::size_t size = 0;

  std::string_view Text() const { return {bytes.data(), size}; }
  void Wipe();
};

// Turns the kernel's key codes, as a Wayland compositor sends them, into
// symbols and text with the compositor's keymap and modifiers: its layouts
// and dead keys, and the compose sequences of the user's locale.
class KeyTranslator {
 public:
  // `locale` names the compose table (LC_ALL, LC_CTYPE or LANG, as the C
  // library would choose); without one for it, keys are not composed.
  explicit KeyTranslator(const char* locale);
  ~KeyTranslator();
  KeyTranslator(const KeyTranslator&) = delete;
  KeyTranslator& operator=(const KeyTranslator&) = delete;

  // The locale whose compose table the process would use, from its environment.
  static const char* EnvironmentLocale();

  // A keymap in xkbcommon's text format; false (keeping the one before) when it cannot be read.
  bool UseKeymap(std::string_view keymap);
  bool HasKeymap() const { return state_ != nullptr; }
  bool Composes() const { return compose_ != nullptr; }

  // The keyboard left: a sequence under way and the modifiers are forgotten.
  void Reset();
  void UpdateModifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked, std::uint32_t group);
  // A press of the key: false while it gives nothing (no keymap, a dead key
  // or a compose sequence under way). A key that cancels a sequence gives its
  // symbol but no text.
  bool Press(std::uint32_t key, KeyText& out);
  // Whether holding the key repeats it, by the keymap.
  bool Repeats(std::uint32_t key) const;

 private:
  xkb_context* context_;
  xkb_keymap* keymap_ = nullptr;
  xkb_state* state_ = nullptr;
  xkb_compose_table* composeTable_ = nullptr;
  xkb_compose_state* compose_ = nullptr;
};
