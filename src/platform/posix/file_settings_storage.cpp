#include "platform/posix/file_settings_storage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/posix/replacement_file.h"

namespace {

class FileInput final : public SettingsInput {
 public:
  explicit FileInput(int fd) : fd_(fd) {}
  ~FileInput() override { ::close(fd_); }
  FileInput(const FileInput&) = delete;
  FileInput& operator=(const FileInput&) = delete;

  std::size_t Read(char* buffer, std::size_t capacity) override {
    ssize_t got = 0;
    do {
      got = ::read(fd_, buffer, capacity);
    } while (got < 0 && errno == EINTR);
    return got > 0 ? static_cast<std::size_t>(got) : 0;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t put = ::write(fd, text.data(), text.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

// The new content, held until the commit, so that a save that fails before
// it leaves the file untouched. The commit writes a whole new file beside the
// old one and renames it over it once it is on disk, where the new file can
// be given everything the old one had: its owner, group, mode and extended
// attributes (so its access control list), and no other names (hard links)
// that must keep seeing it. Otherwise the old file is rewritten where it is:
// the new bytes over the old, then the file cut to their length.
class SettingsFileOutput final : public SettingsOutput {
 public:
  // `old`, open for writing, is the file at `target`; -1 when there is none yet.
  SettingsFileOutput(std::filesystem::path target, int old) : target_(std::move(target)), old_(old) {}
  ~SettingsFileOutput() override {
    if (old_ >= 0) ::close(old_);
  }
  SettingsFileOutput(const SettingsFileOutput&) = delete;
  SettingsFileOutput& operator=(const SettingsFileOutput&) = delete;

  bool Write(std::string_view text) override {
    content_ += text;
    return true;
  }

  bool Commit() override {
    struct stat old {};
    const bool replaceable = old_ < 0 || (::fstat(old_, &old) == 0 && old.st_nlink == 1);
    if (replaceable) {
      switch (Replace()) {
        case Outcome::kDone: return Close();
        case Outcome::kFailed: return false;
        case Outcome::kNotPossible: break;
      }
    }
    return old_ >= 0 && RewriteInPlace();
  }

 private:
  enum class Outcome { kDone, kFailed, kNotPossible };

  Outcome Replace() {
    ReplacementFile file;
    // Until it has the old file's mode, the new one is the user's alone.
    if (!file.Create(target_, old_ >= 0 ? 0600 : 0666)) return Outcome::kNotPossible;
    if (old_ >= 0 && !file.TakeIdentityOf(old_)) return Outcome::kNotPossible;
    std::string error;
    const bool done = WriteAll(file.Descriptor(), content_) && ::fsync(file.Descriptor()) == 0 && file.Commit(error);
    return done ? Outcome::kDone : Outcome::kFailed;
  }

  bool RewriteInPlace() {
    const bool written = ::lseek(old_, 0, SEEK_SET) == 0 && WriteAll(old_, content_) &&
                         ::ftruncate(old_, static_cast<off_t>(content_.size())) == 0 && ::fsync(old_) == 0;
    return Close() && written;
  }

  bool Close() {
    const bool closed = old_ < 0 || ::close(old_) == 0;
    old_ = -1;
    return closed;
  }

  std::filesystem::path target_;
  int old_;
  std::string content_;
};

}  // namespace

FileSettingsStorage::FileSettingsStorage(const std::filesystem::path& directory)
    : path_(directory / kSettingsFileName) {}

std::unique_ptr<SettingsInput> FileSettingsStorage::OpenForReading() {
  // Non-blocking, so that a FIFO in the file's place cannot stall the open.
  const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return nullptr;
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return std::make_unique<FileInput>(fd);
}

// A link in the file's place is followed, and the file it leads to is the
// one written. Only a regular file is written, and only one that may be
// opened for writing; the save fails where opening the file for writing
// would, and nothing else (such as a directory that cannot be written, or
// one whose sticky bit refuses the rename) makes it fail.
std::unique_ptr<SettingsOutput> FileSettingsStorage::CreateReplacement() {
  const std::optional<std::filesystem::path> target = FollowLinks(path_);
  if (!target) return nullptr;
  struct stat old {};
  if (::stat(target->c_str(), &old) != 0) {
    return errno == ENOENT ? std::make_unique<SettingsFileOutput>(*target, -1) : nullptr;
  }
  if (!S_ISREG(old.st_mode)) return nullptr;
  const int fd = ::open(target->c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return nullptr;
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<SettingsFileOutput>(*target, fd);
}
