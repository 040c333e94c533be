/*
 * Builds a new file under a temporary name beside its target and puts it in place with one rename,
 * so that opening the target gives the old content or the new, never a mix. Create comes first,
 * then the caller writes through the descriptor, optionally after TakeIdentityOf, and Commit ends
 * it; syncing to disk is left to the caller. The descriptor, the temporary name and the signal
 * registration live and end together, and Discard drops whichever remain.
 */
#include "platform/posix/replacement_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

// Six characters a file name may hold, as mkstemp chooses them.
std::string UniqueSuffix() {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[6] = {};
  if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
    // Without random bytes at once, the time and process id seed a simple generator. A repeated
    // name does no harm, as Create opens with O_EXCL and tries another.
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    unsigned long mix = static_cast<unsigned long>(now.tv_nsec) ^ (static_cast<unsigned long>(::getpid()) << 20);
    for (unsigned char& byte : bytes) {
      mix = mix * 6364136223846793005ul + 1442695040888963407ul;
      byte = static_cast<unsigned char>(mix >> 56);
    }
  }
  std::string suffix;
  // The -1 leaves out the literal's NUL, so 62 letters remain: byte 200 gives 200 % 62 = 14, an
  // 'O'.
  for (const unsigned char byte : bytes) suffix += kLetters[byte % (sizeof kLetters - 1)];
  return suffix;
}

// The names of a file's extended attributes; none when it cannot have any.
std::optional<std::vector<std::string>> AttributeNames(int fd) {
  for (;;) {
    const ssize_t size = ::flistxattr(fd, nullptr, 0);
    if (size < 0) {
      if (errno == ENOTSUP) return std::vector<std::string>{};
      return std::nullopt;
    }
    std::string list(static_cast<std::size_t>(size), '\0');
    const ssize_t got = ::flistxattr(fd, list.data(), list.size());
    if (got < 0 && errno == ERANGE) continue;  // grew in between
    if (got < 0) return std::nullopt;
    std::vector<std::string> names;
    // Names lie end to end, each with its NUL: "user.a" and "user.b" fill 14 bytes, cut at 0 and
    // 7. The bound is got, not the list's size, as the list may have shrunk since it was measured.
    for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
      const std::size_t end = list.find('\0', at);
      names.push_back(list.substr(at, end - at));
      at = end + 1;
    }
    return names;
  }
}

std::optional<std::string> AttributeValue(int fd, const std::string& name) {
  for (;;) {
    const ssize_t size = ::fgetxattr(fd, name.c_str(), nullptr, 0);
    if (size < 0) return std::nullopt;
    std::string value(static_cast<std::size_t>(size), '\0');
    const ssize_t got = ::fgetxattr(fd, name.c_str(), value.data(), value.size());
    if (got < 0 && errno == ERANGE) continue;
    if (got < 0) return std::nullopt;
    value.resize(static_cast<std::size_t>(got));
    return value;
  }
}

// Makes `to`'s extended attributes those of `from`: none more, none fewer.
bool CopyAttributes(int from, int to) {
  const auto wanted = AttributeNames(from);
  const auto present = AttributeNames(to);
  if (!wanted || !present) return false;
  // A new file can be born with attributes, such as an access list inherited from its directory's
  // default.
  for (const std::string& name : *present) {
    if (std::find(wanted->begin(), wanted->end(), name) == wanted->end() && ::fremovexattr(to, name.c_str()) != 0) {
      return false;
    }
  }
  for (const std::string& name : *wanted) {
    const auto value = AttributeValue(from, name);
    if (!value) return false;
    if (AttributeValue(to, name) == value) continue;  // a label the system gave it already
    if (::fsetxattr(to, name.c_str(), value->data(), value->size(), 0) != 0) return false;
  }
  return true;
}

}  // namespace

bool ReplacementFile::TakeIdentityOf(int original) {
  struct stat old {};
  // The mode comes last, because changing the owner can clear the set-ID bits and copying an
  // access list can change the permission bits.
  if (::fstat(original, &old) != 0 || ::fchown(fd_, old.st_uid, old.st_gid) != 0 || !CopyAttributes(original, fd_) ||
      ::fchmod(fd_, old.st_mode & 07777) != 0) {
    return false;
  }
  // The system may drop a set-group-ID bit that the process may not set.
  struct stat made {};
  return ::fstat(fd_, &made) == 0 && made.st_uid == old.st_uid && made.st_gid == old.st_gid &&
         (made.st_mode & 07777) == (old.st_mode & 07777);
}

ReplacementFile::~ReplacementFile() { Discard(); }

void ReplacementFile::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  // The name is empty once Commit has renamed the file, so destruction after a success removes
  // nothing.
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
  leftover_.reset();
}

bool ReplacementFile::Create(const std::filesystem::path& target, mode_t mode) {
  Discard();
  target_ = target;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path temporary = target;
    temporary += "." + UniqueSuffix() + ".partial";
    // O_EXCL makes an existing file or link an error, and only that error leads to another name.
    // The umask still applies: 0666 under 022 gives 0644.
    fd_ = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd_ >= 0) {
      // Only once it is ours: the handler must never remove a file that was there before.
      leftover_.emplace(temporary, RemovedOnSignal::Kind::kFile);
      temporary_ = std::move(temporary);
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

bool ReplacementFile::Commit(std::string& error) {
  const bool closed = ::close(fd_) == 0;
  // Cleared even when close fails, so that Discard does not close the number again.
  fd_ = -1;
  if (!closed) {
    error = std::strerror(errno);
    Discard();
    return false;
  }
  struct stat status {};
  // lstat sees a link itself, which the rename would replace rather than follow. A missing target
  // passes.
  if (::lstat(target_.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
    error = "not a regular file; left as it is";
    Discard();
    return false;
  }
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
    error = std::strerror(errno);
    Discard();
    return false;
  }
  temporary_.clear();
  leftover_.reset();
  return true;
}

// Returns the first path that is not a link. A missing one counts too, so a dangling link yields
// the file to be created.
std::optional<std::filesystem::path> FollowLinks(const std::filesystem::path& path) {
  std::filesystem::path at = path;
  for (int link = 0; link < 40; ++link) {  // the kernel's own limit for one lookup
    struct stat status {};
    if (::lstat(at.c_str(), &status) != 0) {
      if (errno == ENOENT) return at;
      return std::nullopt;
    }
    if (!S_ISLNK(status.st_mode)) return at;
    std::error_code failure;
    const std::filesystem::path next = std::filesystem::read_symlink(at, failure);
    if (failure) return std::nullopt;
    // A relative link starts from its own directory: /a/b leading to ../c becomes /a/../c.
    at = next.is_absolute() ? next : at.parent_path() / next;
  }
  return std::nullopt;
}
