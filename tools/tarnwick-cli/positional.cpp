#include "tools/tarnwick-cli/positional.h"

#include <ostream>

#include "tools/tarnwick-cli/arguments.h"
#include "tools/tarnwick-cli/help.h"

namespace tarnwick::cli {

Positional read_positional(const std::string& command, std::vector<std::string> args, std::size_t count,
                           const char* names, const Console& console, EnvironmentOptions* environment) {
  Positional read;
  Arguments arguments(std::move(args));
  while (!arguments.done()) {
    std::string word = arguments.next();
    if (word == "--" && arguments.options_ended()) continue;
    if (arguments.is_option(word)) {
      if (word == "--help" || word == "-h") {
        console.out << command_help(command);
        read.exit_status = exit_ok;
      } else if (environment != nullptr) {
        auto taken = read_environment_option(word, arguments, *environment);
        if (taken && *taken) continue;
        read.exit_status = usage_problem(console, command,
                                         taken ? "Unknown option " + word + " for " + command + "." : taken.error());
      } else {
        read.exit_status = usage_problem(console, command, "Unknown option " + word + " for " + command + ".");
      }
      return read;
    }
    read.words.push_back(std::move(word));
  }
  if (read.words.size() != count) {
    read.exit_status = usage_problem(console, command, command + " takes " + names + ".");
  }
  return read;
}

}  // namespace tarnwick::cli
