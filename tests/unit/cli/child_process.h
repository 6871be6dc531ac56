#pragma once
// Runs a program to its end with the given standard input, collecting what it writes.

#include <functional>
#include <string>
#include <vector>

namespace tarnwick::cli::testing {

struct Finished {
  int exit_status = -1;  // -1 when it did not exit normally
  std::string out;
  std::string err;
};

// `started`, when given, is called with the child's process id once it runs (on a thread
// of its own, while the output is collected).
Finished run_program(const std::vector<std::string>& argv, const std::string& input = "",
                     std::function<void(int pid)> started = nullptr);

// tarnwick-cli with these arguments.
Finished run_cli(const std::vector<std::string>& args, const std::string& input = "");

}  // namespace tarnwick::cli::testing
