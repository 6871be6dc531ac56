#pragma once
// Runs a program to its end with the given standard input, collecting what it writes.

#include <string>
#include <vector>

namespace tarnwick::cli::testing {

struct Finished {
  int exit_status = -1;  // -1 when it did not exit normally
  std::string out;
  std::string err;
};

Finished run_program(const std::vector<std::string>& argv, const std::string& input = "");

// tarnwick-cli with these arguments.
Finished run_cli(const std::vector<std::string>& args, const std::string& input = "");

}  // namespace tarnwick::cli::testing
