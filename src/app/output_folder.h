#pragma once
#include <filesystem>
#include <list>
#include <string>

#include "platform/posix/signal_cleanup.h"

// The folder a run writes into, made with any folders above it that are
// missing. Unless the run keeps it, the folders it made are removed again
// when it ends, and also when a termination signal ends it, each only if it
// is empty by then: a failed run leaves no folder of its own behind, and
// never takes a file with it.
class OutputFolder {
 public:
  OutputFolder() = default;
  ~OutputFolder();
  OutputFolder(const OutputFolder&) = delete;
  OutputFolder& operator=(const OutputFolder&) = delete;

  // Makes `path` and proves that a file can be made in it; false with
  // `error` set, the folders made so far removed again.
  bool Make(const std::filesystem::path& path, std::string& error);

  // The run succeeded: what it made stays.
  void Keep();

 private:
  struct Made {
    std::filesystem::path path;
    RemovedOnSignal onSignal;
    explicit Made(const std::filesystem::path& made) : path(made), onSignal(made, RemovedOnSignal::Kind::kEmptyFolder) {}
  };
  void RemoveMade();

  std::list<Made> made_;  // outermost first
};
