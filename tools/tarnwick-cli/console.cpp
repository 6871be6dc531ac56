/*
 * Writes a command's problems to its error stream and hands back the exit status, so that a caller
 * can report and return in one statement.
 */
#include "tools/tarnwick-cli/console.h"

#include <ostream>

#include "tools/tarnwick-cli/terminal_text.h"

namespace tarnwick::cli {

int report_problem(const Console& console, const std::string& problem, int status) {
  console.err << "tarnwick-cli: " << one_line(problem) << "\n";
  return status;
}

int usage_problem(const Console& console, const std::string& command, const std::string& problem) {
  // An empty `command` gives the general hint, 'tarnwick-cli --help'.
  console.err << "tarnwick-cli: " << one_line(problem) << "\n"
              << "Try 'tarnwick-cli " << (command.empty() ? "" : command + " ") << "--help'.\n";
  return exit_usage;
}

}  // namespace tarnwick::cli
