#pragma once
// An advisory lock on a folder, held on the folder's own descriptor (flock), so that two
// processes running a read-modify-write of the files inside it take turns and no lock file
// ever appears in the folder. Released when the FolderLock goes.

#include <chrono>
#include <filesystem>

#include "common/result.h"

namespace tarnwick::storage {

// A command holds the lock for milliseconds; one held this long belongs to a stuck process,
// and the window must not freeze behind it.
inline constexpr std::chrono::seconds folder_lock_wait{10};

enum class LockMode { shared, exclusive };

class FolderLock {
 public:
  // Waits (in turn with other waiters) for a conflicting lock to go, at most `wait`; then
  // fails with "another process has kept it locked for more than 10 seconds". A folder that can not be opened or a file system that can not lock
  // (some network file systems) gives a lock that holds nothing: the command runs as it
  // did before locks, rather than not at all.
  static Result<FolderLock> acquire(const std::filesystem::path& folder, LockMode mode,
                                    std::chrono::milliseconds wait = folder_lock_wait);

  FolderLock(FolderLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FolderLock& operator=(FolderLock&&) = delete;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();

 private:
  explicit FolderLock(int fd) : fd_(fd) {}
  int fd_;  // -1 when nothing is held
};

}  // namespace tarnwick::storage
