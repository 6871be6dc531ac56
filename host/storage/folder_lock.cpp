#include "host/storage/folder_lock.h"

#include <cerrno>
#include <condition_variable>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <string>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace tarnwick::storage {
namespace {

// A blocking flock waits in the kernel's queue, so waiters take their turns; it has no
// timeout, though, so it runs on a thread of its own. When the waiting side gives up, the
// thread closes the descriptor (dropping the lock) as soon as its flock returns.
struct PendingLock {
  explicit PendingLock(int descriptor) : fd(descriptor) {}
  std::mutex mutex;
  std::condition_variable finished_changed;
  int fd;
  bool finished = false;
  bool locked = false;
  bool abandoned = false;
};

void wait_for_lock(const std::shared_ptr<PendingLock>& pending, int operation) {
  int result;
  do {
    result = ::flock(pending->fd, operation);
  } while (result != 0 && errno == EINTR);
  std::lock_guard guard(pending->mutex);
  pending->finished = true;
  pending->locked = result == 0;
  if (pending->abandoned) ::close(pending->fd);
  pending->finished_changed.notify_all();
}

std::string waited_words(std::chrono::milliseconds wait) {
  if (wait.count() % 1000 == 0) return std::to_string(wait.count() / 1000) + " seconds";
  return std::to_string(wait.count()) + " ms";
}

}  // namespace

Result<FolderLock> FolderLock::acquire(const std::filesystem::path& folder, LockMode mode,
                                       std::chrono::milliseconds wait) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return FolderLock(-1);
  int operation = mode == LockMode::exclusive ? LOCK_EX : LOCK_SH;
  if (::flock(fd, operation | LOCK_NB) == 0) return FolderLock(fd);
  if (errno != EWOULDBLOCK) {
    ::close(fd);
    return FolderLock(-1);
  }

  auto pending = std::make_shared<PendingLock>(fd);
  try {
    std::thread(wait_for_lock, pending, operation).detach();
  } catch (const std::system_error&) {
    ::close(fd);
    return FolderLock(-1);
  }
  std::unique_lock hold(pending->mutex);
  if (!pending->finished_changed.wait_for(hold, wait, [&] { return pending->finished; })) {
    pending->abandoned = true;
    return Error{"another process has kept it locked for more than " + waited_words(wait)};
  }
  if (!pending->locked) {
    ::close(fd);
    return FolderLock(-1);
  }
  return FolderLock(fd);
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace tarnwick::storage
