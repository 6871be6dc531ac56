#pragma once
// Runs long commands off the thread that dispatches calls.

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace tarnwick {

class TaskRunner {
 public:
  virtual ~TaskRunner() = default;
  // Starts `task` now; false (and the task dropped unrun) when no more can be started.
  [[nodiscard]] virtual bool spawn(std::function<void()> task) = 0;
};

// How many sends and folder choosers may be in flight at once. Far above what a person
// starts by hand, low enough that a runaway page cannot exhaust the process's threads.
inline constexpr std::size_t max_running_tasks = 256;

// One thread per task, started at once: a task that waits on a silent server never holds
// up the next one. Destruction waits for the tasks still running.
class TaskThreads final : public TaskRunner {
 public:
  explicit TaskThreads(std::size_t limit = max_running_tasks) : limit_(limit) {}
  ~TaskThreads() override;
  TaskThreads(const TaskThreads&) = delete;
  TaskThreads& operator=(const TaskThreads&) = delete;

  bool spawn(std::function<void()> task) override;

 private:
  void finished(unsigned long id);
  std::vector<std::thread> take_finished();

  const std::size_t limit_;
  std::mutex mutex_;
  std::condition_variable idle_;
  unsigned long next_id_ = 0;
  std::map<unsigned long, std::thread> running_;
  std::vector<std::thread> finished_;  // ended, still to be joined
};

}  // namespace tarnwick
