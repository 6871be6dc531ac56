#pragma once
// Saved requests of one project: requests.json (the requests without their rows) and
// headers.json (rows keyed by request name) inside the project folder.

#include <string>
#include <string_view>
#include <vector>

#include "common/records/records.h"
#include "common/result.h"

namespace tarnwick::storage {

Result<std::vector<RequestData>> load_request_list(std::string_view project_path);
Result<StoredRequest> load_request(std::string_view project_path, std::string_view id);

// Every saved request with its rows, in file order: each file is read once, both under one
// lock, so they come from the same save. On failure `failed_file`, when given, is set to
// the name of the file at fault ("requests.json" or "headers.json").
Result<std::vector<StoredRequest>> load_all_requests(std::string_view project_path,
                                                     std::string* failed_file = nullptr);

struct SaveRequestArgs {
  std::string project_path;
  StoredRequest request;  // an empty id asks for a new request
};
Result<StoredRequest> save_request(const SaveRequestArgs& args);

// Removes the request of `id` from requests.json and its rows from headers.json.
Status delete_request(std::string_view project_path, std::string_view id);

// Saves a copy of the request of `id` with its rows, right after it, under the first free
// name of "Name (copy)", "Name (copy 2)", ...; answers the copy as stored.
Result<StoredRequest> duplicate_request(std::string_view project_path, std::string_view id);

}  // namespace tarnwick::storage
