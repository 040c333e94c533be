#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

// Threads that share out the rows of one fill. Each row goes to exactly one
// thread and is drawn there as it would be alone, so the picture does not
// depend on how many there are. Between fills the helpers spin a little,
// then sleep until the next one.
class RowTeam {
 public:
  using RowFunction = void (*)(void* context, std::int64_t row);

  // `threads` counts the caller: 1 gives no helper at all.
  explicit RowTeam(int threads);
  ~RowTeam();
  RowTeam(const RowTeam&) = delete;
  RowTeam& operator=(const RowTeam&) = delete;

  int Threads() const { return static_cast<int>(helpers_.size()) + 1; }

  // Calls draw(context, row) for every row from first to last, spread over
  // the team, and returns when all are done.
  void ForRows(std::int64_t first, std::int64_t last, RowFunction draw, void* context);

 private:
  void Help(int index);
  void DrawShare(int index);

  std::vector<std::thread> helpers_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::atomic<std::uint64_t> generation_{0};
  std::atomic<int> pending_{0};
  std::atomic<bool> stopping_{false};
  // The fill in hand; written before the generation is raised.
  std::int64_t first_ = 0;
  std::int64_t last_ = -1;
  RowFunction draw_ = nullptr;
  void* context_ = nullptr;
};
