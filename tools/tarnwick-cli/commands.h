#pragma once
// The four commands. Each takes the words after its name and answers with the process's
// exit status (console.h).

#include <istream>
#include <string>
#include <vector>

#include "host/http/send_request.h"

#include "tools/tarnwick-cli/console.h"

namespace tarnwick::cli {

int list_command(std::vector<std::string> args, const Console& console);
// `interrupt`, when given, is cancelled by Ctrl+C: the send in flight stops, the rest are
// not run, and what ran is still reported.
int run_command(std::vector<std::string> args, const Console& console, http::SendControl* interrupt = nullptr);
int export_curl_command(std::vector<std::string> args, const Console& console);
int import_curl_command(std::vector<std::string> args, std::istream& in, const Console& console);

}  // namespace tarnwick::cli
