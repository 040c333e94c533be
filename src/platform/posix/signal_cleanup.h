#pragma once
#include <filesystem>

// Leftovers that a signal ending the process must not leave behind: files
// still being written and the folders made for them. The handler removes the
// files, then the folders that are empty (the latest made first), then lets
// the signal end the process as it would have.

// Installs the handler for every signal whose default action ends the
// process and that is not ignored (a signal ignored when the program starts
// stays ignored). SIGXFSZ is ignored instead, so that a write past the
// file-size limit fails with EFBIG and is reported as any failed write.
void RemoveLeftoversOnTerminationSignals();

struct SignalCleanupEntry;

// Holds one path where the handler finds it, for as long as it lives. (A path
// of PATH_MAX bytes or more is not held: no single call could remove it.)
class RemovedOnSignal {
 public:
  enum class Kind { kFile, kEmptyFolder };

  RemovedOnSignal(const std::filesystem::path& path, Kind kind);
  ~RemovedOnSignal();
  RemovedOnSignal(const RemovedOnSignal&) = delete;
  RemovedOnSignal& operator=(const RemovedOnSignal&) = delete;

 private:
  SignalCleanupEntry* entry_ = nullptr;
};
