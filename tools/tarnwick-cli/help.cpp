#include "tools/tarnwick-cli/help.h"

#include "common/variables/resolve.h"
#include "host/curl/curl_import.h"

namespace tarnwick::cli {

// The literals have no custom delimiter, so a text ends at the first closing parenthesis directly
// followed by a double quote; wording that needs that pair needs a delimiter too. The commands
// listed here are the ones main dispatches, and a new one has to be added in both places.
std::string program_help() {
  return R"(Usage: tarnwick-cli COMMAND [ARGUMENTS]

Runs the saved requests of a Tarnwick project folder from a terminal or in CI, and moves
requests in and out as curl command lines. Requests are sent exactly as the window's
"Send request" sends them.

Commands:
  list FOLDER                 the saved requests: name, method, URL (or what is wrong)
  run FOLDER [NAME...]        send saved requests and report on them
  export-curl FOLDER NAME     print a curl command line that sends the request
  import-curl FOLDER NAME     save a curl command line read from standard input

list, run and export-curl take --env NAME and --var name=value to resolve {{name}}
references. Run 'tarnwick-cli COMMAND --help' for a command's options.

Exit status: 0 when everything succeeded, 1 when something failed, 2 for wrong arguments
or a folder that is not a Tarnwick project.
)";
}

namespace {

// The options list, run and export-curl share.
std::string variables_help() {
  return R"(
Variables:
  --env NAME            resolve {{name}} references with the environment NAME of the
                        project's http-client.env.json and http-client.private.env.json
                        (public values win over private ones, $shared applies to all);
                        a name the project does not have is a usage error
  --var name=value      add or override one value (split at the first =); may be
                        repeated; without --env only the values given are used
Without either, requests go exactly as saved and the environment files are not read.
{{$uuid}}, {{$timestamp}}, {{$isoTimestamp}} and {{$randomInt}} (0 to 1000) give a new
value at every reference. A reference nothing defines fails that request, and nothing of
it is sent. Secret values (the private file's, and every --var value) are shown as )" +
         std::string(variables::secret_mask) + ".\n";
}

std::string list_help() {
  return R"(Usage: tarnwick-cli list [--env NAME] [--var name=value...] FOLDER

Prints the saved requests of the project in FOLDER, one per line, in file order:
name, method and the URL as it would be sent, separated by tabs. When the request could
not be sent (a missing domain, a bad header row…), the error sending would give stands in
place of the URL. Passwords in URLs are never shown.
)" + variables_help();
}

// The two ways to fail described here, a status and a request that could not be sent, appear in
// reports.cpp as FailedStatus and FailedCall, and a request left out after --bail appears as
// Skipped. The exit statuses are also described in program_help, so both texts need the same
// change.
std::string run_help() {
  return R"(Usage: tarnwick-cli run [OPTIONS] FOLDER [NAME...]

Sends the named saved requests of the project in FOLDER in the order given, or all of them
in file order, one after the other, exactly as the window sends them. Prints one line per
request: ok or FAIL, the status (or the error), method, URL, time, body size and name, and
a summary at the end. On a terminal a progress line shows which request is in flight.

Options:
  --show-body           print each response body after its line, JSON pretty-printed
  --fail-on 4xx|5xx|none
                        which statuses fail the run: from 400 (the default), from 500,
                        or none; a request that could not be sent always fails
  --report junit FILE   write a JUnit XML report to FILE
  --report json FILE    write a JSON report to FILE (both may be given)
  --bail                stop at the first failure; later requests are reported skipped
  --max-time SECONDS    give each request at most this long, redirects included
  --verbose             print the redirects each response came through
  --cacert FILE         trust the authorities in FILE (PEM) beside the system's, for this run
  --output DIR          write each response body to a file in DIR named after its request,
                        exactly as received (decoded when the server encoded it)

A request that could not be sent says why after its error. Certificates trusted in the
window (and its CA file and client certificates) are trusted here too. Ctrl+C stops the request in
flight, reports what ran and exits with 130; a second Ctrl+C exits at once.

Exit status: 0 when nothing failed, 1 when something did, 2 for wrong arguments or a
folder that is not a Tarnwick project (no requests.json, or a damaged one), 130 after Ctrl+C.
)" + variables_help();
}

std::string export_help() {
  return R"(Usage: tarnwick-cli export-curl [--env NAME] [--var name=value...] FOLDER NAME

Prints one curl command line that sends what 'run' sends for the saved request NAME: its
method, URL, enabled header rows (with Tarnwick's accept and user-agent defaults) and its
body byte for byte (--data-binary; every method but GET and HEAD carries one). Every value
is quoted for a POSIX shell, so nothing in the request can change what the shell runs.
Unlike 'run', the printed line does not follow redirects; add -L for that. With --env or
--var the line holds the values it would send, secrets too: that is what it is asked for.
)" + variables_help();
}

// The text is two literals with ignored_curl_flags() between them. The first ends with a newline
// and the second begins directly with "Any other flag", so the layout relies on the inserted list
// ending its own last line.
std::string import_help() {
  return R"(Usage: tarnwick-cli import-curl FOLDER NAME < command.txt

Reads one curl command line from standard input, as pasted from API documentation or a
browser's "Copy as cURL" (lines joined with \, '...', "..." and $'...' quoting), and saves
it as a new request NAME in the project in FOLDER. Nothing is run: the line is only read.

The URL becomes the domain (scheme, host and port) and the endpoint (path and query).
Understood:
  -X, --request METHOD        the method (else POST with a body, GET without)
  -H, --header 'Name: value'  a header row ('Name;' an empty value; 'Name:' a row that
                              is switched off, as curl then sends no such field)
  -d, --data, --data-raw, --data-binary, --data-ascii TEXT
                              the body; several are joined with &; with no
                              content-type row, one for a form, as curl sends
  --data-urlencode TEXT       the same, URL-encoded as curl does
  --json TEXT                 the body, with content-type and accept application/json
  -G, --get                   the data goes into the query of a GET request instead
  -I, --head                  a HEAD request
  -u, --user USER:PASSWORD    an authorization row (Basic)
  -A, --user-agent TEXT       a user-agent row
  -e, --referer URL           a referer row
  -b, --cookie 'NAME=VALUE'   a cookie row
  --compressed                an accept-encoding row, saved switched off: Tarnwick shows
                              responses as received, without decompressing them
Accepted and ignored, as they change nothing that is sent:
)" + curl::ignored_curl_flags() +
         R"(Any other flag is an error naming it, and nothing is saved. So is a body read from a file
(@file), or a command line that would run something else ($(...), |, ;).
The name must be new in the project; the request is saved the way the window saves it.
)";
}

}  // namespace

// The match is exact and case-sensitive. For "help lists" the answer is empty and main prints the
// program help instead. A command that main dispatches but that is absent here would print nothing
// for its own --help through read_positional and still exit with exit_ok.
std::string command_help(std::string_view command) {
  if (command == "list") return list_help();
  if (command == "run") return run_help();
  if (command == "export-curl") return export_help();
  if (command == "import-curl") return import_help();
  return "";
}

}  // namespace tarnwick::cli
