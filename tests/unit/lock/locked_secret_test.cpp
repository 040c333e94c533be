/*
 * Tests the memory that holds a typed password: that it is locked and kept out of core dumps, and
 * that removed or replaced text leaves no bytes in it. The kernel's own account in
 * /proc/self/smaps is the witness for the first, the whole of Memory(), beyond the end of the
 * text, for the second. Text is added and removed in whole UTF-8 characters, while the capacity
 * counts bytes.
 */
#include "platform/lock/locked_secret.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// AddressSanitizer answers mlock with success and locks nothing.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMlockLocks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// __has_feature stands in an #if of its own, since a preprocessor that lacks it could not parse
// the call even behind a defined() on the same line.
constexpr bool kMlockLocks = false;
#else
constexpr bool kMlockLocks = true;
#endif
#else
constexpr bool kMlockLocks = true;
#endif

// The lines of /proc/self/smaps that describe the mapping holding `address`.
std::string MappingOf(const void* address) {
  // A mapping is a header line followed by lines such as "Rss: 4 kB". In a header the first space
  // comes before any colon, in the other lines the colon comes first; that tells them apart where
  // a field's name happens to start with hex digits.
  std::ifstream smaps("/proc/self/smaps");
  const auto wanted = reinterpret_cast<std::uintptr_t>(address);
  std::string line;
  std::string found;
  bool inside = false;
  while (std::getline(smaps, line)) {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    char dash = 0;
    std::istringstream header(line);
    // A mapping's first line: start-end in hex, then its permissions.
    if (header >> std::hex >> start >> dash >> end && dash == '-' && line.find(':') > line.find(' ')) {
      // The next mapping's header ends the one wanted.
      if (inside) break;
      // The end address is the first one past the mapping.
      inside = wanted >= start && wanted < end;
    }
    if (inside) found += line + "\n";
  }
  return found;
}

// Looks at the whole buffer, not just at the text's length, which is 0 after a wipe whatever the
// bytes are.
bool AllZero(const LockedSecret& secret) {
  const auto memory = secret.Memory();
  return std::all_of(memory.begin(), memory.end(), [](char c) { return c == 0; });
}

TEST(LockedSecret, LivesInLockedMemoryLeftOutOfCoreDumps) {
  const auto secret = LockedSecret::Make();
  ASSERT_NE(secret, nullptr);
  ASSERT_TRUE(secret->Locked());
  const std::string mapping = MappingOf(secret->Memory().data());
  ASSERT_FALSE(mapping.empty());
  const auto flags = mapping.find("VmFlags:");
  ASSERT_NE(flags, std::string::npos) << mapping;
  // The flags are two-letter codes with a space before each, so searching with the space matches
  // only the start of a code: "lo" for locked, "dd" for left out of dumps.
  const std::string vmFlags = mapping.substr(flags);
  if (kMlockLocks) {
    EXPECT_NE(vmFlags.find(" lo"), std::string::npos) << "not locked: " << vmFlags;
  }
  EXPECT_NE(vmFlags.find(" dd"), std::string::npos) << "not left out of dumps: " << vmFlags;
  // One byte more than the capacity, for the terminating NUL of a full secret.
  EXPECT_GE(secret->Memory().size(), LockedSecret::kCapacity + 1);
}

TEST(LockedSecret, RemovesWholeUtf8Characters) {
  const auto secret = LockedSecret::Make();
  // Characters of 1, 2, 3 and 4 bytes, 10 in all; taking them off the end leaves 6, 3, 1 and 0
  // bytes.
  ASSERT_TRUE(secret->Append("a\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E"));  // a é € 𝄞
  EXPECT_EQ(secret->Characters(), 4u);
  const struct {
    std::string_view left;
    std::size_t characters;
  } steps[] = {{"a\xC3\xA9\xE2\x82\xAC", 3}, {"a\xC3\xA9", 2}, {"a", 1}, {"", 0}};
  for (const auto& step : steps) {
    ASSERT_TRUE(secret->RemoveLastCharacter());
    EXPECT_EQ(secret->View(), step.left);
    EXPECT_EQ(secret->Characters(), step.characters);
    EXPECT_EQ(secret->Text()[secret->Bytes()], '\0');
    // No byte of what was removed stays behind the text.
    const auto memory = secret->Memory();
    EXPECT_TRUE(std::all_of(memory.begin() + static_cast<std::ptrdiff_t>(secret->Bytes()), memory.end(),
                            [](char c) { return c == 0; }));
  }
  // Nothing is left to remove, which is told by false.
  EXPECT_FALSE(secret->RemoveLastCharacter());
}

TEST(LockedSecret, TakesNoMoreThanItsCapacity) {
  const auto secret = LockedSecret::Make();
  const std::string almost(LockedSecret::kCapacity - 1, 'x');
  ASSERT_TRUE(secret->Append(almost));
  // A two-byte character does not fit in the one byte left: nothing of it is taken.
  EXPECT_FALSE(secret->Append("\xC3\xA9"));
  EXPECT_EQ(secret->Bytes(), almost.size());
  // The refused character used up nothing: the last byte is still free for a one-byte one.
  EXPECT_TRUE(secret->Append("y"));
  EXPECT_FALSE(secret->Append("z"));
  EXPECT_EQ(secret->Bytes(), LockedSecret::kCapacity);
  EXPECT_EQ(secret->Text()[LockedSecret::kCapacity], '\0');
}

TEST(LockedSecret, WipeAndCopyLeaveNothingBehind) {
  const auto secret = LockedSecret::Make();
  ASSERT_TRUE(secret->Append("correct horse battery staple"));
  secret->Wipe();
  EXPECT_TRUE(secret->Empty());
  EXPECT_TRUE(AllZero(*secret));

  const auto shorter = LockedSecret::Make();
  ASSERT_TRUE(shorter->Append("abc"));
  // 18 bytes, then overwritten by 3: a copy that wrote only the new text would leave bytes from
  // the old one behind it.
  ASSERT_TRUE(secret->Append("a much longer text"));
  secret->CopyFrom(*shorter);
  EXPECT_EQ(secret->View(), "abc");
  const auto memory = secret->Memory();
  EXPECT_TRUE(std::all_of(memory.begin() + 3, memory.end(), [](char c) { return c == 0; }));
}

}  // namespace
