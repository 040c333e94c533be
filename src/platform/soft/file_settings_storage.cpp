/*
 * Reads the settings through a file descriptor and replaces them by way of a temporary file in the
 * same directory. CreateReplacement opens the temporary, Write adds text to it, and Commit syncs,
 * closes and renames it over the target. If the object is destroyed without a successful Commit,
 * the temporary is deleted and the old settings stay in place. Both opening functions answer null
 * on failure, and the object they return owns its descriptor.
 */
#include "platform/soft/file_settings_storage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "settings/settings_file.h"

namespace {

class FileInput final : public SettingsInput {
 public:
  explicit FileInput(int fd) : fd_(fd) {}
  ~FileInput() override { ::close(fd_); }
  FileInput(const FileInput&) = delete;
  FileInput& operator=(const FileInput&) = delete;

  // End of file and a read error both come back as 0, so the caller sees a failed read as the end
  // of the text.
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

class FileReplacement final : public SettingsOutput {
 public:
  FileReplacement(int fd, std::filesystem::path temporary, std::filesystem::path target)
      : fd_(fd), temporary_(std::move(temporary)), target_(std::move(target)) {}
  ~FileReplacement() override {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_) ::unlink(temporary_.c_str());
  }
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // The kernel may take less than it is offered: if 60 of 100 bytes go in, the next pass offers
  // the remaining 40.
  bool Write(std::string_view text) override {
    while (!text.empty()) {
      const ssize_t put = ::write(fd_, text.data(), text.size());
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return false;
      text.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
  }

  bool Commit() override {
    const bool synced = ::fsync(fd_) == 0;
    const bool closed = ::close(fd_) == 0;
    // Set even when close fails, so that the destructor does not close a number that may belong to
    // another file by then.
    fd_ = -1;
    committed_ = synced && closed && ::rename(temporary_.c_str(), target_.c_str()) == 0;
    return committed_;
  }

 private:
  int fd_;
  std::filesystem::path temporary_;
  std::filesystem::path target_;
  bool committed_ = false;
};

}  // namespace

FileSettingsStorage::FileSettingsStorage(const std::filesystem::path& directory)
    : path_(directory / kSettingsFileName) {}

std::unique_ptr<SettingsInput> FileSettingsStorage::OpenForReading() {
  // Non-blocking, so that a FIFO in the file's place cannot stall the open.
  const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return nullptr;
  struct stat status {};
  // Asked of the open descriptor, not the path, so the file tested is the one that gets read.
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return std::make_unique<FileInput>(fd);
}

std::unique_ptr<SettingsOutput> FileSettingsStorage::CreateReplacement() {
  std::filesystem::path temporary = path_;
  temporary += "." + std::to_string(::getpid()) + ".new";
  ::unlink(temporary.c_str());  // left behind by an earlier process of the same number
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  // The new file keeps the old one's permissions.
  struct stat old {};
  // fchmod ignores the umask, which does cut down the mode given to open.
  if (::stat(path_.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 07777);
  return std::make_unique<FileReplacement>(fd, std::move(temporary), path_);
}
