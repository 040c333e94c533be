/*
 * Keeps the text in whole pages mapped for it alone, so that locking, dump exclusion and wiping
 * touch nothing else. size_ stays at most kCapacity and the byte after the text is zero: appending
 * writes it, and wiping or erasing leaves zeros behind.
 */
#include "platform/lock/locked_secret.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

namespace {

bool IsContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

}  // namespace

std::unique_ptr<LockedSecret> LockedSecret::Make() {
  const long page = sysconf(_SC_PAGESIZE);
  const std::size_t pageSize = page > 0 ? static_cast<std::size_t>(page) : 4096;
  // Rounded up to whole pages, with a byte for the NUL: for 4096-byte pages, (511 + 1 + 4095) /
  // 4096 * 4096 gives 4096.
  const std::size_t mapped = (kCapacity + 1 + pageSize - 1) / pageSize * pageSize;
  void* memory = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return nullptr;
  const bool locked = mlock(memory, mapped) == 0;
  // Best effort: a kernel without them still gets a lock that works.
  madvise(memory, mapped, MADV_DONTDUMP);
#ifdef MADV_WIPEONFORK
  madvise(memory, mapped, MADV_WIPEONFORK);
#endif
  return std::unique_ptr<LockedSecret>(new LockedSecret(static_cast<char*>(memory), mapped, locked));
}

LockedSecret::~LockedSecret() {
  explicit_bzero(memory_, mapped_);
  if (locked_) munlock(memory_, mapped_);
  munmap(memory_, mapped_);
}

bool LockedSecret::Append(std::string_view text) {
  if (text.size() > kCapacity - size_) return false;
  std::memcpy(memory_ + size_, text.data(), text.size());
  size_ += text.size();
  memory_[size_] = '\0';
  return true;
}

bool LockedSecret::RemoveLastCharacter() {
  if (size_ == 0) return false;
  // Steps back over continuation bytes to the lead byte: for C3 A9, end moves from A9 to C3 and
  // both are zeroed.
  std::size_t end = size_ - 1;
  while (end > 0 && IsContinuationByte(memory_[end])) --end;
  explicit_bzero(memory_ + end, size_ - end);
  size_ = end;
  return true;
}

void LockedSecret::Wipe() {
  explicit_bzero(memory_, mapped_);
  size_ = 0;
}

void LockedSecret::CopyFrom(const LockedSecret& other) {
  // Zeroing first provides the NUL after the copied bytes and leaves no tail of a longer old text.
  Wipe();
  std::memcpy(memory_, other.memory_, other.size_);
  size_ = other.size_;
}

std::size_t LockedSecret::Characters() const {
  std::size_t count = 0;
  for (std::size_t i = 0; i < size_; ++i) {
    if (!IsContinuationByte(memory_[i])) ++count;
  }
  return count;
}
