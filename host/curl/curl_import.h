#pragma once
// Reads a curl command line (as pasted from API docs or a browser's "copy as cURL") into
// a request: URL split into domain (its origin) and endpoint (the rest), method, header
// rows and body. A flag that would change what is sent and that we do not understand is
// an error naming it, so nothing is saved that differs from what the line sends.

#include <string>
#include <string_view>
#include <vector>

#include "common/records/records.h"
#include "common/result.h"

namespace tarnwick::curl {

// The request without id and name; words[0] is the program ("curl").
Result<StoredRequest> request_from_curl_words(const std::vector<std::string>& words);

// split_shell_words() and then request_from_curl_words().
Result<StoredRequest> request_from_curl_line(std::string_view pasted);

// The flags accepted and ignored because they change nothing that is sent, for --help.
std::string ignored_curl_flags();

}  // namespace tarnwick::curl
