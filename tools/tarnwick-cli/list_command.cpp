// tarnwick-cli list FOLDER: name, method and URL (or the error sending would give), one
// request per line.

#include <ostream>

#include "host/http/request_url.h"
#include "tools/tarnwick-cli/commands.h"
#include "tools/tarnwick-cli/positional.h"
#include "host/curl/prepared_request.h"
#include "tools/tarnwick-cli/project.h"
#include "tools/tarnwick-cli/terminal_text.h"

namespace tarnwick::cli {

int list_command(std::vector<std::string> args, const Console& console) {
  Positional read = read_positional("list", std::move(args), 1, "one FOLDER", console);
  if (read.exit_status) return *read.exit_status;
  const std::string& folder = read.words[0];

  auto requests = load_project(folder);
  if (!requests) return report_problem(console, requests.error(), exit_usage);
  for (const StoredRequest& stored : *requests) {
    auto prepared = curl::prepare_request(stored);
    std::string where = prepared ? http::display_url(prepared->target) : prepared.error();
    console.out << one_line(stored.request.name) << '\t' << one_line(stored.request.method) << '\t' << one_line(where)
                << '\n';
  }
  return exit_ok;
}

}  // namespace tarnwick::cli
