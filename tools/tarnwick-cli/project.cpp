#include "tools/tarnwick-cli/project.h"

#include <filesystem>

#include "common/text/trim.h"
#include "host/storage/file_io.h"
#include "host/storage/request_store.h"

namespace tarnwick::cli {
namespace {

std::string file_in(const std::string& folder, const char* name) {
  return (std::filesystem::path(folder) / name).string();
}

}  // namespace

Status check_folder(const std::string& folder) {
  if (folder.empty() || !storage::is_existing_directory(folder)) return error(folder + ": no such folder");
  return ok_status();
}

Result<std::vector<StoredRequest>> load_project(const std::string& folder) {
  if (Status found = check_folder(folder); !found) return std::move(found).take_error();
  std::string requests_file = file_in(folder, "requests.json");
  std::error_code ignored;
  if (!std::filesystem::exists(requests_file, ignored)) {
    // An empty folder passing as a project with nothing to run would hide a wrong path in CI.
    return error(folder + ": not a Tarnwick project (there is no requests.json)");
  }
  std::string failed_file;
  auto requests = storage::load_all_requests(folder, &failed_file);
  if (!requests) return error(file_in(folder, failed_file.c_str()) + ": " + requests.error());
  return requests;
}

// The argument is trimmed but saved names are compared as they stand, with case: " Login " finds
// "Login" and "login" does not. The first match wins. The pointer is valid as long as the caller's
// vector is neither changed nor destroyed.
const StoredRequest* find_request(const std::vector<StoredRequest>& requests, std::string_view name) {
  std::string_view wanted = text::trim_white_space(name);
  for (const StoredRequest& stored : requests) {
    if (stored.request.name == wanted) return &stored;
  }
  return nullptr;
}

// Quotes the name as typed, so stray spaces remain visible.
std::string unknown_request(const std::string& folder, std::string_view name) {
  return "No saved request named \"" + std::string(name) + "\" in " + file_in(folder, "requests.json") + ".";
}

}  // namespace tarnwick::cli
