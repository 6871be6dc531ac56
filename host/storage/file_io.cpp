#include "host/storage/file_io.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "common/text/utf8.h"

namespace tarnwick::storage {
namespace {

// Owns a file descriptor.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes now so that a failing close (delayed write errors) can be reported.
  int close() {
    int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

Error os_error(int error_number) { return Error{os_error_description(error_number)}; }

std::string size_words(std::uint64_t bytes) {
  constexpr std::uint64_t mebibyte = std::uint64_t{1} << 20;
  if (bytes % mebibyte == 0) return std::to_string(bytes / mebibyte) + " MiB";
  return std::to_string(bytes) + " bytes";
}

Error too_large(std::uint64_t max_bytes) { return Error{"larger than " + size_words(max_bytes)}; }

// Why a file that is there is not one we read.
Error not_regular(mode_t mode) {
  if (S_ISDIR(mode)) return os_error(EISDIR);
  const char* kind = S_ISFIFO(mode)  ? "a named pipe"
                     : S_ISSOCK(mode) ? "a socket"
                     : S_ISCHR(mode)  ? "a character device"
                     : S_ISBLK(mode)  ? "a block device"
                                      : "an unknown kind of file";
  return Error{std::string("not a regular file (") + kind + ")"};
}

// Where the bytes really go: a symlinked target is written in its real folder so that the
// link stays a link.
std::filesystem::path real_target(const std::filesystem::path& file) {
  struct stat info {};
  if (::lstat(file.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
    char resolved[PATH_MAX];
    if (::realpath(file.c_str(), resolved) != nullptr) return resolved;
  }
  return file;
}

// Temporary files are named ".<target name>.tmp-<process id>-<counter>".
std::string temporary_prefix(const std::filesystem::path& target) {
  return "." + target.filename().string() + ".tmp-";
}

std::filesystem::path temporary_beside(const std::filesystem::path& target) {
  static std::atomic<unsigned> counter{0};
  std::string name = temporary_prefix(target) + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
  return target.parent_path() / name;
}

// A write fills its temporary file without pause and renames it within moments; one that
// has not changed for this long belongs to no live write, whatever its process id says
// (the id may have been given to another process since the crash).
constexpr std::time_t stale_temporary_seconds = 10 * 60;

// The process id in `name` when it is exactly one of our temporary names for the target.
std::optional<pid_t> temporary_writer(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix)) return std::nullopt;
  name.remove_prefix(prefix.size());
  std::size_t dash = name.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash + 1 == name.size()) return std::nullopt;
  auto all_digits = [](std::string_view digits) {
    return digits.find_first_not_of("0123456789") == std::string_view::npos;
  };
  if (!all_digits(name.substr(0, dash)) || !all_digits(name.substr(dash + 1))) return std::nullopt;
  pid_t pid = 0;
  auto [end, failure] = std::from_chars(name.data(), name.data() + dash, pid);
  if (failure != std::errc{} || pid <= 0) return std::nullopt;
  return pid;
}

// A temporary file of ours is left over from a crashed write when the process that made
// it no longer runs, or when it has sat unchanged for stale_temporary_seconds. Only
// regular files are taken; a file of another process that still runs is left alone, so a
// write that does not hold our folder lock is never cut short.
bool is_stale_temporary(int folder, const char* name, pid_t writer) {
  struct stat info {};
  if (::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) return false;
  bool writer_gone = writer != ::getpid() && ::kill(writer, 0) != 0 && errno == ESRCH;
  return writer_gone || info.st_mtime + stale_temporary_seconds < std::time(nullptr);
}

// Header values are credentials: a crashed save must not leave a copy of them lying in
// the project for git to pick up.
void remove_stale_temporaries(const std::filesystem::path& target) {
  std::filesystem::path folder_path = target.parent_path().empty() ? "." : target.parent_path();
  struct CloseFolder {
    void operator()(DIR* open) const { ::closedir(open); }
  };
  std::unique_ptr<DIR, CloseFolder> folder(::opendir(folder_path.c_str()));
  if (!folder) return;
  const std::string prefix = temporary_prefix(target);
  while (const dirent* entry = ::readdir(folder.get())) {
    auto writer = temporary_writer(entry->d_name, prefix);
    if (writer && is_stale_temporary(::dirfd(folder.get()), entry->d_name, *writer)) {
      ::unlinkat(::dirfd(folder.get()), entry->d_name, 0);
    }
  }
}

// The process's file-creation mask, read without changing it (setting and restoring it
// would race with other threads creating files). Unknown, a new file is kept owner-only.
mode_t current_umask() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (!line.starts_with("Umask:")) continue;
    std::string_view digits = std::string_view(line).substr(6);
    while (!digits.empty() && (digits.front() == ' ' || digits.front() == '\t')) digits.remove_prefix(1);
    unsigned mask = 0;
    auto [end, failure] = std::from_chars(digits.data(), digits.data() + digits.size(), mask, 8);
    if (failure == std::errc{}) return static_cast<mode_t>(mask & 0777);
  }
  return 077;
}

Status write_all(int fd, std::string_view content) {
  while (!content.empty()) {
    ssize_t written = ::write(fd, content.data(), content.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return os_error(errno);
    }
    content.remove_prefix(static_cast<std::size_t>(written));
  }
  return ok_status();
}

}  // namespace

std::string os_error_description(int error_number) {
  return std::string(std::strerror(error_number)) + " (os error " + std::to_string(error_number) + ")";
}

Result<std::optional<std::string>> read_file_bytes(const std::filesystem::path& file, std::uint64_t max_bytes) {
  // Looked at before opening, so that no device is even opened; looked at again on the
  // opened file, which is what is read whatever was swapped in between.
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) {
    if (errno == ENOENT) return std::optional<std::string>{};
    return os_error(errno);
  }
  if (!S_ISREG(info.st_mode)) return not_regular(info.st_mode);

  // Without O_NONBLOCK a named pipe swapped in would wait for a writer for ever.
  FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!fd.valid()) {
    if (errno == ENOENT) return std::optional<std::string>{};
    return os_error(errno);
  }
  if (::fstat(fd.get(), &info) != 0) return os_error(errno);
  if (!S_ISREG(info.st_mode)) return not_regular(info.st_mode);
  if (static_cast<std::uint64_t>(info.st_size) > max_bytes) return too_large(max_bytes);

  return unless_out_of_memory("", [&]() -> Result<std::optional<std::string>> {
    std::string content;
    content.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
      ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
      if (got < 0) {
        if (errno == EINTR) continue;
        return os_error(errno);
      }
      if (got == 0) return std::optional<std::string>(std::move(content));
      // The file may grow while it is read.
      if (content.size() + static_cast<std::size_t>(got) > max_bytes) return too_large(max_bytes);
      content.append(buffer, static_cast<std::size_t>(got));
    }
  });
}

Result<std::optional<std::string>> read_text_file(const std::filesystem::path& file) {
  auto content = read_file_bytes(file);
  if (content && content.value() && !text::is_valid_utf8(*content.value())) {
    return error("stream did not contain valid UTF-8");
  }
  return content;
}

Status write_file_atomically(const std::filesystem::path& file, std::string_view content, mode_t new_file_mode) {
  std::filesystem::path target = real_target(file);

  struct stat existing {};
  bool target_exists = ::stat(target.c_str(), &existing) == 0;
  if (target_exists && S_ISDIR(existing.st_mode)) return os_error(EISDIR);
  mode_t final_mode = target_exists ? existing.st_mode & 07777 : new_file_mode & ~current_umask() & 07777;

  remove_stale_temporaries(target);
  std::filesystem::path temporary = temporary_beside(target);
  // Owner-only while it fills: a copy that a crash leaves behind shows nobody else
  // what the target would not have shown them.
  FileDescriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (!fd.valid()) return os_error(errno);

  auto fail = [&](int error_number) -> Status {
    ::unlink(temporary.c_str());
    return os_error(error_number);
  };
  if (Status written = write_all(fd.get(), content); !written) {
    ::unlink(temporary.c_str());
    return written;
  }
  if (::fsync(fd.get()) != 0) return fail(errno);
  if (::fchmod(fd.get(), final_mode) != 0) return fail(errno);
  if (fd.close() != 0) return fail(errno);
  if (::rename(temporary.c_str(), target.c_str()) != 0) return fail(errno);

  // Make the rename itself durable.
  FileDescriptor folder(::open(target.parent_path().empty() ? "." : target.parent_path().c_str(),
                               O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.valid()) ::fsync(folder.get());
  return ok_status();
}

bool is_existing_directory(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace tarnwick::storage
