// tarnwick-cli import-curl FOLDER NAME < line: a pasted curl command saved as a new
// request, through the request store like a save from the window.

#include <istream>
#include <ostream>

#include "host/http/request.h"
#include "host/storage/request_store.h"
#include "tools/tarnwick-cli/commands.h"
#include "host/curl/curl_import.h"
#include "tools/tarnwick-cli/positional.h"
#include "tools/tarnwick-cli/project.h"
#include "host/curl/shell_words.h"
#include "tools/tarnwick-cli/terminal_text.h"

namespace tarnwick::cli {
namespace {

Result<std::string> read_pasted(std::istream& in) {
  std::string text;
  char piece[64 * 1024];
  while (in.read(piece, sizeof piece) || in.gcount() > 0) {
    text.append(piece, static_cast<std::size_t>(in.gcount()));
    if (text.size() > curl::max_pasted_command_size) return error("The command line on standard input is longer than 16 MiB.");
  }
  if (in.bad()) return error("Could not read standard input.");
  return text;
}

}  // namespace

int import_curl_command(std::vector<std::string> args, std::istream& in, const Console& console) {
  Positional read = read_positional("import-curl", std::move(args), 2, "a FOLDER and a NAME", console);
  if (read.exit_status) return *read.exit_status;
  const std::string& folder = read.words[0];
  const std::string& name = read.words[1];
  if (Status found = check_folder(folder); !found) return report_problem(console, found.error(), exit_usage);

  if (console.in_is_terminal) console.err << "Paste the curl command line, then press Ctrl+D on a line of its own.\n";
  auto pasted = read_pasted(in);
  if (!pasted) return report_problem(console, pasted.error(), exit_failed);
  auto imported = curl::request_from_curl_line(*pasted);
  if (!imported) return report_problem(console, imported.error(), exit_failed);

  imported->request.name = name;
  auto saved = storage::save_request({folder, std::move(imported).value()});
  if (!saved) return report_problem(console, name + ": " + saved.error(), exit_failed);
  const RequestData& request = saved->request;
  console.out << "Saved \"" << one_line(request.name) << "\": " << one_line(request.method) << ' '
              << one_line(request.domain + request.endpoint) << '\n';
  return exit_ok;
}

}  // namespace tarnwick::cli
