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

// A whole new file beside the old one, renamed over it once it is on disk.
class FileReplacement final : public SettingsOutput {
 public:
  bool Create(const std::filesystem::path& target, const struct stat* old) {
    if (!file_.Create(target)) return false;
    // The new file keeps the old one's permissions.
    if (old != nullptr) ::fchmod(file_.Descriptor(), old->st_mode & 07777);
    return true;
  }

  bool Write(std::string_view text) override { return WriteAll(file_.Descriptor(), text); }

  bool Commit() override {
    std::string error;
    return ::fsync(file_.Descriptor()) == 0 && file_.Commit(error);
  }

 private:
  ReplacementFile file_;
};

// The old file rewritten where it is, for when no file can be made beside
// it, or when it has other names (hard links) that must keep seeing it. The
// content is held until the commit, so a save that fails before it leaves
// the file untouched; the commit writes over the old bytes, then cuts the
// file to the new length.
class InPlaceRewrite final : public SettingsOutput {
 public:
  explicit InPlaceRewrite(int fd) : fd_(fd) {}
  ~InPlaceRewrite() override {
    if (fd_ >= 0) ::close(fd_);
  }
  InPlaceRewrite(const InPlaceRewrite&) = delete;
  InPlaceRewrite& operator=(const InPlaceRewrite&) = delete;

  bool Write(std::string_view text) override {
    content_ += text;
    return true;
  }

  bool Commit() override {
    const bool written = ::lseek(fd_, 0, SEEK_SET) == 0 && WriteAll(fd_, content_) &&
                         ::ftruncate(fd_, static_cast<off_t>(content_.size())) == 0 && ::fsync(fd_) == 0;
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    return written && closed;
  }

 private:
  int fd_;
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
// one replaced. Only a regular file is replaced, and only one that may be
// opened for writing; the save fails where opening the file for writing
// would, and nothing else (such as a directory that cannot be written) makes
// it fail.
std::unique_ptr<SettingsOutput> FileSettingsStorage::CreateReplacement() {
  const std::optional<std::filesystem::path> target = FollowLinks(path_);
  if (!target) return nullptr;
  struct stat old {};
  if (::stat(target->c_str(), &old) != 0) {
    if (errno != ENOENT) return nullptr;
    auto created = std::make_unique<FileReplacement>();
    return created->Create(*target, nullptr) ? std::move(created) : nullptr;
  }
  if (!S_ISREG(old.st_mode)) return nullptr;
  const int fd = ::open(target->c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return nullptr;
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  if (opened.st_nlink == 1) {
    auto replacement = std::make_unique<FileReplacement>();
    if (replacement->Create(*target, &opened)) {
      ::close(fd);
      return replacement;
    }
  }
  return std::make_unique<InPlaceRewrite>(fd);
}
