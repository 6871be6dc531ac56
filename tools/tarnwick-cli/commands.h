#pragma once
// The four commands. Each takes the words after its name and answers with the process's
// exit status (console.h).

#include <istream>
#include <string>
#include <vector>

#include "tools/tarnwick-cli/console.h"

namespace tarnwick::cli {

int list_command(std::vector<std::string> args, const Console& console);
int run_command(std::vector<std::string> args, const Console& console);
int export_curl_command(std::vector<std::string> args, const Console& console);
int import_curl_command(std::vector<std::string> args, std::istream& in, const Console& console);

}  // namespace tarnwick::cli
