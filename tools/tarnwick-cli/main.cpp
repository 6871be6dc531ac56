// tarnwick-cli: runs a project's saved requests from a terminal or in CI, and moves
// requests in and out as curl command lines (help.cpp describes every command).

#include <sys/ioctl.h>
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "tools/tarnwick-cli/commands.h"
#include "tools/tarnwick-cli/help.h"
#include "tools/tarnwick-cli/interrupt.h"

namespace {

// Asks about standard error, the stream err_is_terminal also describes, so the width is still
// found when standard output goes to a file. A terminal that does not know its size may report 0
// columns, and that falls back to 80 as a failed call does.
int terminal_columns() {
  winsize size{};
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tarnwick::cli;
  std::ios::sync_with_stdio(false);
  bool err_is_terminal = ::isatty(STDERR_FILENO) == 1;
  Console console{std::cout, std::cerr, err_is_terminal, err_is_terminal ? terminal_columns() : 80,
                  ::isatty(STDIN_FILENO) == 1};

  std::vector<std::string> words(argv + 1, argv + argc);
  if (words.empty()) return usage_problem(console, "", "Name a command: list, run, export-curl or import-curl.");
  std::string command = words.front();
  words.erase(words.begin());

  if (command == "--help" || command == "-h" || command == "help") {
    if (!words.empty() && !command_help(words.front()).empty()) {
      std::cout << command_help(words.front());
    } else {
      std::cout << program_help();
    }
    return exit_ok;
  }
  if (command == "--version") {
    std::cout << "tarnwick-cli " TARNWICK_VERSION "\n";
    return exit_ok;
  }
  if (command == "list") return list_command(std::move(words), console);
  if (command == "run") {
    InterruptWatch interrupt;
    return run_command(std::move(words), console, &interrupt.control());
  }
  if (command == "export-curl") return export_curl_command(std::move(words), console);
  if (command == "import-curl") return import_curl_command(std::move(words), std::cin, console);
  return usage_problem(console, "", "Unknown command " + command + ".");
}
