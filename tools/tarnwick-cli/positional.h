#pragma once
// The common shape of list, export-curl and import-curl: a fixed number of positional
// words, --help, and no other option.

#include <optional>
#include <string>
#include <vector>

#include "tools/tarnwick-cli/console.h"

namespace tarnwick::cli {

struct Positional {
  std::vector<std::string> words;
  std::optional<int> exit_status;  // set when the command is done already (--help, a usage error)
};

Positional read_positional(const std::string& command, std::vector<std::string> args, std::size_t count,
                           const char* names, const Console& console);

}  // namespace tarnwick::cli
