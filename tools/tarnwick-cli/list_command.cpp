// tarnwick-cli list FOLDER: name, method and URL (or the error sending would give), one
// request per line; with --env or --var the URL as resolved, secrets masked.

#include <ostream>

#include "host/http/request.h"
#include "tools/tarnwick-cli/commands.h"
#include "tools/tarnwick-cli/environment_options.h"
#include "tools/tarnwick-cli/positional.h"
#include "host/curl/prepared_request.h"
#include "tools/tarnwick-cli/project.h"
#include "tools/tarnwick-cli/terminal_text.h"

namespace tarnwick::cli {
namespace {

// The URL as it would be sent, or what keeps the request from being sent.
std::string where_sent(const StoredRequest& stored, const std::optional<Resolution>& resolution) {
  auto sent = as_sent(stored, resolution);
  if (!sent) return sent.error();
  auto prepared = curl::prepare_request(*sent);
  return prepared ? http::display_url(prepared->target) : prepared.error();
}

}  // namespace

int list_command(std::vector<std::string> args, const Console& console) {
  EnvironmentOptions environment;
  Positional read = read_positional("list", std::move(args), 1, "one FOLDER", console, &environment);
  if (read.exit_status) return *read.exit_status;
  const std::string& folder = read.words[0];

  auto requests = load_project(folder);
  if (!requests) return report_problem(console, requests.error(), exit_usage);
  auto resolution = load_resolution(folder, environment);
  if (!resolution) return report_problem(console, resolution.error(), exit_usage);
  for (const StoredRequest& stored : *requests) {
    std::string where = where_sent(stored, *resolution);
    console.out << one_line(stored.request.name) << '\t' << one_line(stored.request.method) << '\t'
                << one_line(masked(where, *resolution)) << '\n';
  }
  return exit_ok;
}

}  // namespace tarnwick::cli
