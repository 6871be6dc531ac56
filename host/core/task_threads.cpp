#include <new>
#include <system_error>
#include <utility>

#include "host/core/task_runner.h"

namespace tarnwick {

TaskThreads::~TaskThreads() {
  std::vector<std::thread> ended;
  {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return running_.empty(); });
    ended = std::move(finished_);
  }
  for (std::thread& thread : ended) thread.join();
}

bool TaskThreads::spawn(std::function<void()> task) {
  // Threads that have ended are joined here, outside the lock, so they never pile up.
  for (std::thread& thread : take_finished()) thread.join();
  std::lock_guard lock(mutex_);
  if (running_.size() >= limit_) return false;
  const unsigned long id = next_id_++;
  try {
    // The thread reports its end under the same lock, so it is in running_ before it can.
    running_.emplace(id, std::thread([this, id, task = std::move(task)] {
                       task();
                       finished(id);
                     }));
  } catch (const std::system_error&) {
    return false;  // the system refuses another thread
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void TaskThreads::finished(unsigned long id) {
  std::lock_guard lock(mutex_);
  auto entry = running_.find(id);
  try {
    finished_.push_back(std::move(entry->second));
  } catch (const std::bad_alloc&) {
    entry->second.detach();  // no room to remember it: let it end on its own
  }
  running_.erase(entry);
  if (running_.empty()) idle_.notify_all();
}

std::vector<std::thread> TaskThreads::take_finished() {
  std::lock_guard lock(mutex_);
  return std::exchange(finished_, {});
}

}  // namespace tarnwick
