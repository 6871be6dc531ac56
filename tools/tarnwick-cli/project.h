#pragma once
// A project folder as the commands meet it: an existing folder holding requests.json.
// Everything is read through the request store, so its rules and error texts hold; the
// errors here put the file at fault in front.

#include <string>
#include <string_view>
#include <vector>

#include "common/records/records.h"
#include "common/result.h"

namespace tarnwick::cli {

// Every saved request with its rows, in file order. Failures name the folder or file:
// "api/requests.json: Saved requests file is invalid JSON: …".
Result<std::vector<StoredRequest>> load_project(const std::string& folder);

// The request of that name (compared after trimming the argument's white space), or
// nullptr.
const StoredRequest* find_request(const std::vector<StoredRequest>& requests, std::string_view name);

// "No saved request named "x" in api/requests.json."
std::string unknown_request(const std::string& folder, std::string_view name);

// Fails with "api: no such folder" unless the folder exists.
Status check_folder(const std::string& folder);

}  // namespace tarnwick::cli
