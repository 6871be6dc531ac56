// tarnwick-cli run FOLDER [NAME...]: sends saved requests one after the other, a line per
// request, reports for CI, and an exit status that says whether anything failed.

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <set>

#include "common/json/pretty_response_body.h"
#include "common/text/utf8.h"
#include "host/app/app_handle.h"
#include "host/http/request.h"
#include "host/http/trust.h"
#include "host/http/multipart_form.h"
#include "host/http/send_request.h"
#include "host/storage/file_io.h"
#include "host/storage/project_folder.h"
#include "tools/tarnwick-cli/arguments.h"
#include "tools/tarnwick-cli/commands.h"
#include "tools/tarnwick-cli/environment_options.h"
#include "tools/tarnwick-cli/help.h"
#include "host/curl/prepared_request.h"
#include "tools/tarnwick-cli/project.h"
#include "tools/tarnwick-cli/reports.h"
#include "tools/tarnwick-cli/run_outcome.h"
#include "tools/tarnwick-cli/terminal_text.h"

namespace tarnwick::cli {
namespace {

struct RunOptions {
  std::string folder;
  std::vector<std::string> names;
  bool show_body = false;
  bool bail = false;
  bool verbose = false;
  std::optional<std::chrono::milliseconds> max_time;
  std::optional<std::string> ca_file;
  std::optional<std::filesystem::path> output_dir;
  FailOn fail_on = FailOn::ClientErrors;
  std::optional<std::string> junit_file;
  std::optional<std::string> json_file;
  EnvironmentOptions environment;
};

// The options, or the exit status when the command is done already (--help, bad usage).
struct ReadOptions {
  RunOptions options;
  std::optional<int> exit_status;
};

// The match is exact, so "4XX" is refused like any other unknown value.
Result<FailOn> fail_on_from(const std::string& value) {
  if (value == "4xx") return FailOn::ClientErrors;
  if (value == "5xx") return FailOn::ServerErrors;
  if (value == "none") return FailOn::Nothing;
  return error("--fail-on takes 4xx, 5xx or none, not \"" + value + "\".");
}

// Seconds, as curl's --max-time takes them: a whole or decimal number above zero.
Result<std::chrono::milliseconds> max_time_from(const std::string& value) {
  char* end = nullptr;
  double seconds = std::strtod(value.c_str(), &end);
  bool whole_text = !value.empty() && end == value.c_str() + value.size();
  if (!whole_text || !(seconds >= 0.001) || seconds > 86'400) {
    return error("--max-time takes seconds from 0.001 to 86400, not \"" + value + "\".");
  }
  return std::chrono::milliseconds(std::llround(seconds * 1000));
}

// This option takes two values, the kind and then the file as the next argument. The kinds have
// separate fields, so both reports can be asked for in one run; naming a kind twice keeps the last
// file.
Status read_report(Arguments& arguments, RunOptions& options) {
  auto kind = arguments.value_of("--report");
  if (!kind) return std::move(kind).take_error();
  if (*kind != "junit" && *kind != "json") return error("--report takes junit or json, not \"" + *kind + "\".");
  // Checked before next() so that a missing FILE becomes a usage error.
  if (arguments.done()) return error("--report " + *kind + " needs a FILE.");
  std::string file = arguments.next();
  (*kind == "junit" ? options.junit_file : options.json_file) = file;
  return ok_status();
}

Status read_option(const std::string& word, Arguments& arguments, RunOptions& options) {
  if (word == "--fail-on") {
    auto value = arguments.value_of(word);
    if (!value) return std::move(value).take_error();
    auto fail_on = fail_on_from(*value);
    if (!fail_on) return std::move(fail_on).take_error();
    options.fail_on = *fail_on;
    return ok_status();
  }
  if (word == "--report") return read_report(arguments, options);
  auto environment = read_environment_option(word, arguments, options.environment);
  if (!environment) return std::move(environment).take_error();
  if (*environment) return ok_status();
  if (word == "--cacert") {
    auto value = arguments.value_of(word);
    if (!value) return std::move(value).take_error();
    if (value->empty()) return error("--cacert needs a FILE.");
    options.ca_file = std::filesystem::absolute(*value).string();
    return ok_status();
  }
  if (word == "--output") {
    auto value = arguments.value_of(word);
    if (!value) return std::move(value).take_error();
    if (value->empty()) return error("--output needs a DIR.");
    options.output_dir = std::filesystem::absolute(*value);
    return ok_status();
  }
  if (word == "--max-time") {
    auto value = arguments.value_of(word);
    if (!value) return std::move(value).take_error();
    auto limit = max_time_from(*value);
    if (!limit) return std::move(limit).take_error();
    options.max_time = *limit;
    return ok_status();
  }
  if (word != "--show-body" && word != "--bail" && word != "--verbose") {
    return error("Unknown option " + word + " for run.");
  }
  if (arguments.has_attached_value()) return error(word + " takes no value.");
  (word == "--bail" ? options.bail : word == "--verbose" ? options.verbose : options.show_body) = true;
  return ok_status();
}

// Options and positional words may be mixed, because the positional ones are only collected here
// and split into folder and names after the loop. Reading stops at the first --help or bad option,
// so whichever comes first decides the exit status.
ReadOptions read_options(std::vector<std::string> args, const Console& console) {
  ReadOptions read;
  Arguments arguments(std::move(args));
  std::vector<std::string> positional;
  while (!arguments.done()) {
    std::string word = arguments.next();
    if (word == "--" && arguments.options_ended()) continue;
    if (!arguments.is_option(word)) {
      positional.push_back(std::move(word));
      continue;
    }
    if (word == "--help" || word == "-h") {
      console.out << command_help("run");
      read.exit_status = exit_ok;
      return read;
    }
    if (Status option = read_option(word, arguments, read.options); !option) {
      read.exit_status = usage_problem(console, "run", option.error());
      return read;
    }
  }
  if (positional.empty()) {
    read.exit_status = usage_problem(console, "run", "run takes a FOLDER and, if wanted, the NAMEs to send.");
    return read;
  }
  read.options.folder = positional.front();
  read.options.names.assign(positional.begin() + 1, positional.end());
  return read;
}

// Each choice is only a lower bound: ClientErrors fails both 404 and 503, ServerErrors fails 503
// but lets 404 pass.
bool status_fails(std::uint16_t status, FailOn fail_on) {
  switch (fail_on) {
    case FailOn::ClientErrors: return status >= 400;
    case FailOn::ServerErrors: return status >= 500;
    case FailOn::Nothing: return false;
  }
  // Reached only by a value outside the enumerators, which then counts as a failure.
  return true;
}

// The one-line display of what is in flight, drawn only on a terminal; every result line
// first wipes it.
class Progress {
 public:
  // A run of one request shows no progress. The console is kept by reference and must outlive this
  // object.
  Progress(const Console& console, std::size_t total)
      : console_(console), total_(total), shown_(console.err_is_terminal && total > 1) {}

  // `index` counts from 0 and is shown from 1: index 0 of 3 gives "[1/3] ". No line break is
  // written, so the cursor stays on the line that clear() has to wipe.
  void sending(std::size_t index, const std::string& name) {
    if (!shown_) return;
    std::string text = "[" + std::to_string(index + 1) + "/" + std::to_string(total_) + "] " + one_line(name) + "…";
    console_.err << "\r\x1B[K" << fit(text) << std::flush;
  }

  void clear() {
    if (shown_) console_.err << "\r\x1B[K" << std::flush;
  }

 private:
  // A line longer than the terminal would wrap, and "\r" could then no longer wipe it.
  std::string fit(std::string text) const {
    std::size_t columns = console_.terminal_columns > 1 ? static_cast<std::size_t>(console_.terminal_columns - 1) : 79;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text::is_utf8_continuation(static_cast<unsigned char>(text[i]))) continue;
      if (++characters > columns) {
        text.resize(i);
        break;
      }
    }
    return text;
  }

  const Console& console_;
  std::size_t total_;
  bool shown_;
};

struct SendSettings {
  FailOn fail_on = FailOn::ClientErrors;
  http::SendOptions options;
};

// Everything the outcome shows has the secrets masked; only what is sent holds them.
RunOutcome send_one(const StoredRequest& stored, const std::string& folder, const SendSettings& settings,
                    std::string* body, const std::optional<Resolution>& resolution, http::SendReport& report) {
  RunOutcome outcome;
  outcome.name = masked(stored.request.name, resolution);
  outcome.method = stored.request.method;
  const StoredRequest* sending = &stored;
  StoredRequest resolved;
  if (resolution) {
    // A reference nothing defines: nothing is sent.
    auto sent = as_sent(stored, resolution);
    if (!sent) {
      outcome.kind = RunOutcome::Kind::FailedCall;
      outcome.error = sent.error();
      return outcome;
    }
    resolved = std::move(sent).value();
    sending = &resolved;
  }
  if (auto prepared = curl::prepare_request(*sending); prepared) {
    outcome.url = masked(http::display_url(prepared->target), resolution);
  }

  auto started = std::chrono::steady_clock::now();
  // A multipart form is built from its description as the window builds it.
  auto arguments = http::with_multipart_body(curl::send_arguments(*sending), folder);
  auto response = arguments ? http::send_request(arguments.value(), settings.options, &report)
                            : Result<HttpResponse>(Error{arguments.error()});
  outcome.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  if (!response) {
    outcome.kind = RunOutcome::Kind::FailedCall;
    outcome.error = masked(response.error(), resolution);
    if (report.cause && report.cause->kind != http::FailureKind::Cancelled &&
        report.cause->kind != http::FailureKind::TimeLimit) {
      outcome.cause = masked(report.cause->text, resolution);
    }
    return outcome;
  }
  outcome.status = response->status;
  outcome.status_text = response->status_text;
  outcome.body_bytes = response->body.size();
  outcome.kind =
      status_fails(response->status, settings.fail_on) ? RunOutcome::Kind::FailedStatus : RunOutcome::Kind::Passed;
  if (body != nullptr) *body = resolution && resolution->has_secrets ? masked(response->body, resolution)
                                                                      : std::move(response->body);
  return outcome;
}

void print_outcome(const Console& console, const RunOutcome& outcome) {
  // The cause goes after the error text on the same line, so that a line is still one request.
  std::string result = outcome.kind == RunOutcome::Kind::FailedCall
                           ? outcome.error + (outcome.cause.empty() ? "" : " \u2014 " + outcome.cause)
                           : std::to_string(outcome.status) + " " + outcome.status_text;
  std::string size = outcome.kind == RunOutcome::Kind::FailedCall ? "-" : byte_size(outcome.body_bytes);
  console.out << (outcome.failed() ? "FAIL  " : "ok    ") << one_line(result) << "  " << one_line(outcome.method) << ' '
              << (outcome.url.empty() ? "-" : one_line(outcome.url)) << "  " << milliseconds(outcome.milliseconds)
              << "  " << size << "  " << one_line(outcome.name) << '\n';
}

// --verbose: the redirects a response came through, a line per response of the chain.
void print_hops(const Console& console, const http::SendReport& report, const std::optional<Resolution>& resolution) {
  if (report.hops.size() < 2) return;
  for (const http::RedirectHop& hop : report.hops) {
    console.out << "      " << hop.status << ' ' << one_line(masked(hop.url, resolution)) << '\n';
  }
}

void print_body(const Console& console, const std::string& body) {
  // The same printer as the window's response view, and the body as received otherwise.
  std::optional<std::string> pretty = json::pretty_response_body(body);
  const std::string& shown = pretty ? *pretty : body;
  console.out << shown;
  if (!shown.empty() && shown.back() != '\n') console.out << '\n';
}

std::string summary(const RunTotals& totals, std::size_t count) {
  std::string text = std::to_string(count) + (count == 1 ? " request: " : " requests: ") +
                     std::to_string(totals.passed) + " passed, " + std::to_string(totals.failed) + " failed";
  if (totals.skipped > 0 && totals.interrupted) {
    text += ", " + std::to_string(totals.skipped) + " not run after the interruption";
  } else if (totals.skipped > 0) {
    text += ", " + std::to_string(totals.skipped) + " skipped after the first failure";
  }
  return text + " (" + milliseconds(totals.milliseconds) + ")";
}

// --output: a file name for each request's body, from its name. Only the name's own
// characters are kept where a path could read them otherwise (no folders, no "." or "..",
// no control characters); a name used twice in one run gets " (2)", " (3)"….
class BodyFiles {
 public:
  std::filesystem::path name_for(const std::string& request_name) {
    std::string name;
    for (unsigned char c : request_name) name += (c < 0x20 || c == 0x7F || c == '/' || c == '\\') ? '_' : static_cast<char>(c);
    if (name.find_first_not_of(". ") == std::string::npos) name = "request" + name;
    std::string unique = name;
    for (unsigned n = 2; !used_.insert(unique).second; ++n) unique = name + " (" + std::to_string(n) + ")";
    return unique;
  }

 private:
  std::set<std::string> used_;
};

Status write_body(const std::filesystem::path& dir, const std::filesystem::path& name, const std::string& bytes) {
  std::error_code failed;
  std::filesystem::create_directories(dir, failed);
  if (failed) return error(dir.string() + ": Could not make the output folder: " + failed.message());
  const std::filesystem::path file = dir / name;
  if (Status saved = storage::write_file_atomically(file, bytes); !saved) {
    return error(file.string() + ": Could not write the body: " + saved.error());
  }
  return ok_status();
}

// Reports are not project files; they are still written whole, so a CI server never reads
// half of one.
bool write_reports(const Console& console, const RunOptions& options, const std::vector<RunOutcome>& outcomes,
                   const RunTotals& totals) {
  // A report that cannot be written is noted here without returning, so the other one is still
  // tried.
  bool written = true;
  auto write = [&](const std::optional<std::string>& file, const std::string& content) {
    if (!file) return;
    if (Status saved = storage::write_file_atomically(*file, content); !saved) {
      report_problem(console, *file + ": Could not write the report: " + saved.error(), exit_failed);
      written = false;
    }
  };
  if (options.junit_file) {
    write(options.junit_file, junit_report(storage::project_display_name(options.folder), outcomes, totals));
  }
  if (options.json_file) write(options.json_file, json_report(options.folder, outcomes, totals));
  return written;
}

}  // namespace

int run_command(std::vector<std::string> args, const Console& console, http::SendControl* interrupt) {
  ReadOptions read = read_options(std::move(args), console);
  if (read.exit_status) return *read.exit_status;
  const RunOptions& options = read.options;

  auto requests = load_project(options.folder);
  if (!requests) return report_problem(console, requests.error(), exit_usage);
  std::vector<const StoredRequest*> chosen;
  for (const std::string& name : options.names) {
    const StoredRequest* found = find_request(*requests, name);
    if (found == nullptr) return report_problem(console, unknown_request(options.folder, name), exit_usage);
    chosen.push_back(found);
  }
  if (options.names.empty()) {
    for (const StoredRequest& stored : *requests) chosen.push_back(&stored);
  }
  auto resolution = load_resolution(options.folder, options.environment);
  if (!resolution) return report_problem(console, resolution.error(), exit_usage);

  std::vector<RunOutcome> outcomes;
  RunTotals totals;
  Progress progress(console, chosen.size());
  auto started = std::chrono::steady_clock::now();
  // The same trust as the window's, from the user's config folder; --cacert for this run.
  http::TrustSettings trust;
  if (auto config = linux_config_dir(); config) {
    auto kept = http::load_trust(*config);
    if (!kept) return report_problem(console, kept.error(), exit_usage);
    trust = std::move(kept).value();
  }
  if (options.ca_file) trust.ca_file = *options.ca_file;
  SendSettings settings{options.fail_on, http::SendOptions{interrupt, options.max_time, &trust}};
  settings.options.keep_body_bytes = options.output_dir.has_value();
  BodyFiles body_files;
  bool bodies_written = true;
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    totals.interrupted = interrupt != nullptr && interrupt->cancelled();
    if ((options.bail && totals.failed > 0) || totals.interrupted) {
      RunOutcome skipped;
      skipped.name = masked(chosen[i]->request.name, *resolution);
      skipped.method = chosen[i]->request.method;
      outcomes.push_back(std::move(skipped));
      ++totals.skipped;
      continue;
    }
    progress.sending(i, masked(chosen[i]->request.name, *resolution));
    std::string body;
    http::SendReport report;
    RunOutcome outcome = send_one(*chosen[i], options.folder, settings, options.show_body ? &body : nullptr,
                                  *resolution, report);
    progress.clear();
    print_outcome(console, outcome);
    if (options.verbose) print_hops(console, report, *resolution);
    if (options.show_body && outcome.kind != RunOutcome::Kind::FailedCall) print_body(console, body);
    if (options.output_dir && report.body && report.body->bytes) {
      Status saved = write_body(*options.output_dir, body_files.name_for(chosen[i]->request.name), *report.body->bytes);
      if (!saved) {
        report_problem(console, saved.error(), exit_failed);
        bodies_written = false;
      }
    }
    console.out.flush();
    ++(outcome.failed() ? totals.failed : totals.passed);
    outcomes.push_back(std::move(outcome));
  }
  totals.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  console.out << summary(totals, chosen.size()) << '\n';

  bool reports_written = write_reports(console, options, outcomes, totals);
  if (interrupt != nullptr && interrupt->cancelled()) return exit_interrupted;
  return totals.failed > 0 || !reports_written || !bodies_written ? exit_failed : exit_ok;
}

}  // namespace tarnwick::cli
