#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <thread>

extern char** environ;

namespace tarnwick::cli::testing {
namespace {

struct Pipe {
  int read = -1;
  int write = -1;
  Pipe() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) == 0) {
      read = ends[0];
      write = ends[1];
    }
  }
  ~Pipe() {
    close_read();
    close_write();
  }
  void close_read() {
    if (read >= 0) ::close(read);
    read = -1;
  }
  void close_write() {
    if (write >= 0) ::close(write);
    write = -1;
  }
};

}  // namespace

Finished run_program(const std::vector<std::string>& argv, const std::string& input,
                     std::function<void(int pid)> started) {
  ::signal(SIGPIPE, SIG_IGN);
  Pipe in, out, err;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in.read, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out.write, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err.write, STDERR_FILENO);
  std::vector<char*> args;
  for (const std::string& word : argv) args.push_back(const_cast<char*>(word.c_str()));
  args.push_back(nullptr);
  pid_t child = -1;
  int spawned = ::posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  Finished finished;
  if (spawned != 0) return finished;
  in.close_read();
  out.close_write();
  err.close_write();
  std::thread watcher;
  if (started) watcher = std::thread(started, static_cast<int>(child));

  std::size_t written = 0;
  if (input.empty()) in.close_write();
  std::array<char, 65536> buffer{};
  while (out.read >= 0 || err.read >= 0) {
    std::vector<pollfd> watched;
    if (out.read >= 0) watched.push_back({out.read, POLLIN, 0});
    if (err.read >= 0) watched.push_back({err.read, POLLIN, 0});
    if (in.write >= 0) watched.push_back({in.write, POLLOUT, 0});
    if (::poll(watched.data(), watched.size(), 30'000) <= 0) break;
    for (const pollfd& ready : watched) {
      if (ready.revents == 0) continue;
      if (ready.fd == in.write) {
        ssize_t n = ::write(in.write, input.data() + written, input.size() - written);
        if (n > 0) written += static_cast<std::size_t>(n);
        if (n < 0 || written == input.size()) in.close_write();
        continue;
      }
      ssize_t n = ::read(ready.fd, buffer.data(), buffer.size());
      std::string& target = ready.fd == out.read ? finished.out : finished.err;
      if (n > 0) {
        target.append(buffer.data(), static_cast<std::size_t>(n));
      } else {
        (ready.fd == out.read ? out : err).close_read();
      }
    }
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  if (watcher.joinable()) watcher.join();
  if (WIFEXITED(status)) finished.exit_status = WEXITSTATUS(status);
  return finished;
}

Finished run_cli(const std::vector<std::string>& args, const std::string& input) {
  std::vector<std::string> argv{TARNWICK_CLI_PATH};
  argv.insert(argv.end(), args.begin(), args.end());
  return run_program(argv, input);
}

}  // namespace tarnwick::cli::testing
