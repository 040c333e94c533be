#pragma once
#include <filesystem>

// Leftovers that SIGINT, SIGTERM or SIGHUP must not leave behind: files
// still being written and the folders made for them. The handler removes the
// files, then the folders that are empty (the latest made first), then lets
// the signal end the process as it would have.

// Installs the handler for each of the three signals that is not ignored
// (a signal ignored when the program starts stays ignored).
void RemoveLeftoversOnTerminationSignals();

// Holds one path in the handler's fixed table while it lives. A path that
// does not fit the table is not held.
class RemovedOnSignal {
 public:
  enum class Kind { kFile, kEmptyFolder };

  RemovedOnSignal(const std::filesystem::path& path, Kind kind);
  ~RemovedOnSignal();
  RemovedOnSignal(const RemovedOnSignal&) = delete;
  RemovedOnSignal& operator=(const RemovedOnSignal&) = delete;

 private:
  int slot_ = -1;
};
