#pragma once
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/posix/signal_cleanup.h"

// A new content for a file, written beside it to a file of its own and
// renamed over it once whole. The temporary file has a unique name and is
// made exclusively, so nothing already there (a link planted under a name it
// might take, another run's temporary) is written through or shared. The
// rename goes only over a regular file or nothing. A replacement dropped
// before its commit, or ended by a termination signal, leaves no file behind.
class ReplacementFile {
 public:
  ReplacementFile() = default;
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Makes the temporary file beside `target`, with `mode` less the umask;
  // false with errno set when none can be made there.
  bool Create(const std::filesystem::path& target, mode_t mode = 0666);

  // The temporary file, open for writing.
  int Descriptor() const { return fd_; }

  // Gives the temporary file the owner, group, mode and extended attributes
  // (so also the access control list) of the open file `original`; false
  // when any of them cannot be had, as when the file belongs to another user.
  bool TakeIdentityOf(int original);

  // Closes the temporary file and renames it over the target. On false
  // `error` says why, the temporary is gone and the target is as it was.
  bool Commit(std::string& error);

 private:
  void Discard();

  int fd_ = -1;
  std::filesystem::path temporary_;
  std::filesystem::path target_;
  std::optional<RemovedOnSignal> leftover_;
};

// The file that `path` names once every symbolic link in its place is
// followed (it need not exist); none when the links cannot be read or go
// round in a loop.
std::optional<std::filesystem::path> FollowLinks(const std::filesystem::path& path);
