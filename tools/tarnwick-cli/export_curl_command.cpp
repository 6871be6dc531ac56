// tarnwick-cli export-curl FOLDER NAME: the saved request as one curl command line, with
// --env or --var resolved as it would be sent.

#include <ostream>

#include "tools/tarnwick-cli/commands.h"
#include "tools/tarnwick-cli/environment_options.h"
#include "host/curl/curl_export.h"
#include "tools/tarnwick-cli/positional.h"
#include "host/curl/prepared_request.h"
#include "tools/tarnwick-cli/project.h"

namespace tarnwick::cli {
namespace {

// MAX_ARG_STRLEN: the longest single argument the Linux kernel passes to a program.
constexpr std::size_t linux_argument_limit = 128 * 1024;

}  // namespace

int export_curl_command(std::vector<std::string> args, const Console& console) {
  EnvironmentOptions environment;
  Positional read =
      read_positional("export-curl", std::move(args), 2, "a FOLDER and a NAME", console, &environment);
  if (read.exit_status) return *read.exit_status;
  const std::string& folder = read.words[0];
  const std::string& name = read.words[1];

  auto requests = load_project(folder);
  if (!requests) return report_problem(console, requests.error(), exit_usage);
  const StoredRequest* stored = find_request(*requests, name);
  if (stored == nullptr) return report_problem(console, unknown_request(folder, name), exit_usage);
  auto resolution = load_resolution(folder, environment);
  if (!resolution) return report_problem(console, resolution.error(), exit_usage);
  // What would be sent, secrets and all: that is what the line is asked for.
  auto sent = as_sent(*stored, *resolution);
  if (!sent) return report_problem(console, stored->request.name + ": " + masked(sent.error(), *resolution), exit_failed);

  auto prepared = curl::prepare_request(*sent);
  if (!prepared) {
    return report_problem(console, stored->request.name + ": " + masked(prepared.error(), *resolution), exit_failed);
  }
  auto line = curl::curl_command(*prepared);
  if (!line) return report_problem(console, stored->request.name + ": " + masked(line.error(), *resolution), exit_failed);
  console.out << *line << '\n';
  if (prepared->body && prepared->body->size() >= linux_argument_limit) {
    console.err << "tarnwick-cli: warning: the body is 128 KiB or longer; Linux refuses to start a program with an "
                   "argument that long, so this line will not run there.\n";
  }
  return exit_ok;
}

}  // namespace tarnwick::cli
