#pragma once
// The common shape of list, export-curl and import-curl: a fixed number of positional
// words, --help, and no other option but --env and --var where the command takes them.

#include <optional>
#include <string>
#include <vector>

#include "tools/tarnwick-cli/console.h"
#include "tools/tarnwick-cli/environment_options.h"

namespace tarnwick::cli {

struct Positional {
  std::vector<std::string> words;
  std::optional<int> exit_status;  // set when the command is done already (--help, a usage error)
};

// `environment`, when given, takes --env and --var.
Positional read_positional(const std::string& command, std::vector<std::string> args, std::size_t count,
                           const char* names, const Console& console, EnvironmentOptions* environment = nullptr);

}  // namespace tarnwick::cli
