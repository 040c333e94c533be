#pragma once
#include <cstddef>
#include <memory>
#include <span>
#include <string_view>

// What is typed at the lock, in memory of its own: locked into RAM (never
// written to swap), left out of core dumps and of a forked child's copy,
// and wiped with stores the compiler may not drop. It holds UTF-8 text of at
// most kCapacity bytes, always followed by a NUL.
class LockedSecret {
 public:
  // PAM hands a module no longer answer (PAM_MAX_RESP_SIZE, 512 with its NUL).
  static constexpr std::size_t kCapacity = 511;

  // nullptr when no memory can be mapped for it.
  static std::unique_ptr<LockedSecret> Make();
  ~LockedSecret();
  LockedSecret(const LockedSecret&) = delete;
  LockedSecret& operator=(const LockedSecret&) = delete;

  // Whether the memory is locked into RAM; mlock can be refused (RLIMIT_MEMLOCK).
  bool Locked() const { return locked_; }

  // Appends whole UTF-8 text, or nothing when it does not fit.
  bool Append(std::string_view text);
  // Removes the last character (all the bytes of its UTF-8 sequence); false when empty.
  bool RemoveLastCharacter();
  void Wipe();
  // Replaces the text with another's, in one step.
  void CopyFrom(const LockedSecret& other);

  std::size_t Bytes() const { return size_; }
  std::size_t Characters() const;
  bool Empty() const { return size_ == 0; }
  const char* Text() const { return memory_; }
  std::string_view View() const { return {memory_, size_}; }
  // All the memory it holds, for checks that nothing is left in it.
  std::span<const char> Memory() const { return {memory_, mapped_}; }

 private:
  LockedSecret(char* memory, std::size_t mapped, bool locked) : memory_(memory), mapped_(mapped), locked_(locked) {}

  char* memory_;
  std::size_t mapped_;
  bool locked_;
  std::size_t size_ = 0;
};
