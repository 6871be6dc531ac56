#pragma once
// Where a command writes: results on `out`, messages on `err`. Commands never touch the
// process's streams themselves, so tests run them in-process as well.

#include <iosfwd>
#include <string>

namespace tarnwick::cli {

struct Console {
  std::ostream& out;
  std::ostream& err;
  bool err_is_terminal = false;  // a one-line progress display may be drawn there
  int terminal_columns = 80;
  bool in_is_terminal = false;  // standard input is typed or pasted, not piped
};

// Exit statuses of every command.
inline constexpr int exit_ok = 0;
inline constexpr int exit_failed = 1;  // something failed: a request, a status, the input
inline constexpr int exit_interrupted = 130;  // Ctrl+C, as shells report a SIGINT
inline constexpr int exit_usage = 2;   // bad arguments, or a folder that is not a project

// "tarnwick-cli: <problem>" on err; returns `status`.
int report_problem(const Console& console, const std::string& problem, int status);

// A usage problem, with the hint where the command's help is.
int usage_problem(const Console& console, const std::string& command, const std::string& problem);

}  // namespace tarnwick::cli
