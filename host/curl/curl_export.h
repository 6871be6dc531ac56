#pragma once
// One curl command line that sends what `run` sends: the same method, URL, field lines
// and body bytes, every value quoted for a POSIX shell.

#include <string>

#include "common/result.h"
#include "host/curl/prepared_request.h"

namespace tarnwick::curl {

// A multipart form description becomes curl's own form arguments (its file paths relative to
// the project folder, where the line is then run). Fails for a body holding a NUL byte,
// which no command-line argument can carry, and for a form part name curl cannot take.
Result<std::string> curl_command(const PreparedRequest& request);

}  // namespace tarnwick::curl
