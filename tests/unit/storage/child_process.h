#pragma once
// A forked child process running one piece of the test, with a pipe on which it reports
// back. The child ends with the exit status `work` returns.

#include <csignal>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace tarnwick::testing {

class ChildProcess {
 public:
  // `work` gets the pipe's writing end.
  explicit ChildProcess(const std::function<int(int report)>& work) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      ::_exit(work(fds[1]));
    }
    ::close(fds[1]);
    report_ = fds[0];
  }
  ~ChildProcess() {
    if (report_ >= 0) ::close(report_);
    if (pid_ > 0 && !waited_) {
      ::kill(pid_, SIGKILL);
      wait();
    }
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0 && report_ >= 0; }

  // What the child wrote, up to and including the first `stop` byte, or to the end.
  std::string read_until(char stop) {
    std::string got;
    char byte;
    while (::read(report_, &byte, 1) == 1) {
      got += byte;
      if (byte == stop) break;
    }
    return got;
  }
  std::string read_to_end() {
    std::string got;
    char buffer[4096];
    for (ssize_t count; (count = ::read(report_, buffer, sizeof buffer)) > 0;) got.append(buffer, count);
    return got;
  }

  void kill() { ::kill(pid_, SIGKILL); }

  // Whether the child exited by itself with status 0.
  bool succeeded() {
    int status = wait();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

 private:
  int wait() {
    if (!waited_) ::waitpid(pid_, &status_, 0);
    waited_ = true;
    return status_;
  }

  pid_t pid_ = -1;
  int report_ = -1;
  int status_ = 0;
  bool waited_ = false;
};

// Writes all of `text` to `fd`.
inline bool write_all(int fd, const std::string& text) {
  return ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

}  // namespace tarnwick::testing
