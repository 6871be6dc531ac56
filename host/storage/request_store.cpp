#include "host/storage/request_store.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <unistd.h>

#include "common/json/parse.h"
#include "common/records/read.h"
#include "common/records/write.h"
#include "common/text/trim.h"
#include "host/storage/file_io.h"
#include "host/storage/folder_lock.h"
#include "host/storage/project_folder.h"

namespace tarnwick::storage {
namespace {

// Header values often carry credentials: a new headers.json is for its owner only.
constexpr mode_t headers_file_mode = 0600;

// The wording of one of the two files in the messages of the store.
struct FileWords {
  const char* file_name;
  // The three texts below are prefixes: the cause is appended directly, so each ends with a colon
  // and a blank.
  const char* read_failure;
  const char* invalid_json;
  const char* write_failure;
};

constexpr FileWords requests_words{"requests.json", "Could not read saved requests: ",
                                   "Saved requests file is invalid JSON: ", "Could not write saved requests: "};
constexpr FileWords headers_words{"headers.json", "Could not read saved request headers: ",
                                  "Saved request headers file is invalid JSON: ",
                                  "Could not write saved request headers: "};

Result<std::filesystem::path> project_file(std::string_view project_path, const FileWords& words) {
  auto folder = existing_project_folder(project_path);
  if (!folder) return folder;
  return *folder / words.file_name;
}

// The file's text, or nullopt when there is none yet.
Result<std::optional<std::string>> read_project_file(std::string_view project_path, const FileWords& words) {
  auto file = project_file(project_path, words);
  if (!file) return std::move(file).take_error();
  auto text = read_text_file(*file);
  if (!text) return error(words.read_failure + text.error());
  return text;
}

template <class Records, class ReadRecords>
Result<Records> parse_records(const std::optional<std::string>& text, const FileWords& words, ReadRecords read) {
  // No file yet gives an empty result, so the first save into a project starts from empty lists.
  // An existing file with empty text still goes to the parser.
  if (!text) return Records{};
  return unless_out_of_memory(words.read_failure, [&]() -> Result<Records> {
    auto parsed = json::parse(*text);
    if (!parsed) return error(words.invalid_json + parsed.error());
    // The reader gets the parsed value together with the text it came from. Its errors carry the
    // same prefix as syntax errors, so a wrong shape is also reported as invalid JSON.
    auto records = read(*parsed, *text);
    if (!records) return error(words.invalid_json + records.error());
    return records;
  });
}

Result<std::vector<RequestData>> read_requests(std::string_view project_path) {
  auto text = read_project_file(project_path, requests_words);
  if (!text) return std::move(text).take_error();
  return parse_records<std::vector<RequestData>>(*text, requests_words, records::read_request_list);
}

// Takes text instead of a path because save_request needs the raw text as well, to restore it
// later.
Result<records::HeadersByName> parse_headers(const std::optional<std::string>& text) {
  return parse_records<records::HeadersByName>(text, headers_words, records::read_headers_file);
}

// The request of `id` in `requests`, or the message for one that is gone (deleted in
// another window, or by hand).
Result<std::vector<RequestData>::iterator> find_request(std::vector<RequestData>& requests, std::string_view id) {
  auto found = std::find_if(requests.begin(), requests.end(), [&](const RequestData& r) { return r.id == id; });
  if (found == requests.end()) return error("The selected request no longer exists.");
  return found;
}

Result<records::HeadersByName> read_headers(std::string_view project_path) {
  auto text = read_project_file(project_path, headers_words);
  if (!text) return std::move(text).take_error();
  return parse_headers(*text);
}

// headers.json as a command that changes it reads it first: its text (none when the file
// is missing), to put back when the command cannot finish, and its rows.
struct HeadersBefore {
  std::optional<std::string> text;
  records::HeadersByName rows;
};

Result<HeadersBefore> read_headers_before(std::string_view project_path) {
  auto text = read_project_file(project_path, headers_words);
  if (!text) return std::move(text).take_error();
  auto rows = parse_headers(*text);
  if (!rows) return std::move(rows).take_error();
  return HeadersBefore{std::move(text).value(), std::move(rows).value()};
}

Status write_project_file(std::string_view project_path, const FileWords& words, const std::string& text,
                          mode_t new_file_mode) {
  auto file = project_file(project_path, words);
  if (!file) return std::move(file).take_error();
  if (Status written = write_file_atomically(*file, text, new_file_mode); !written) {
    return error(words.write_failure + written.error());
  }
  return ok_status();
}

// Puts headers.json back the way it was before a save that could not finish.
void restore_headers(std::string_view project_path, const std::optional<std::string>& before) {
  auto file = project_file(project_path, headers_words);
  if (!file) return;
  // Without a value there was no file before the save, so the new one is removed. A value, even an
  // empty one, is written back as it was. Failures are ignored here because the caller already
  // returns the error of the write that went wrong.
  if (before) {
    (void)write_file_atomically(*file, *before, headers_file_mode);
  } else {
    ::unlink(file->c_str());
  }
}

// Writes both files of a command that changed them: the rows first, so that a request is
// never listed without them; when requests.json can not be written, headers.json is put
// back, so a failed rename or delete leaves no rows under a name no request carries.
Status write_both_files(std::string_view project_path, const records::HeadersByName& headers,
                        const std::optional<std::string>& headers_before, const std::vector<RequestData>& requests) {
  if (Status written =
          write_project_file(project_path, headers_words, records::to_pretty_json(headers), headers_file_mode);
      !written) {
    return written;
  }
  if (Status written = write_project_file(project_path, requests_words, records::to_pretty_json(requests), 0666);
      !written) {
    restore_headers(project_path, headers_before);
    return written;
  }
  return ok_status();
}

Result<long long> milliseconds_since_1970() {
  auto since = std::chrono::system_clock::now().time_since_epoch();
  // A clock set before 1970 gives a negative count, which would put a minus sign into the ID.
  if (since.count() < 0) return error("Could not generate a request ID: second time provided was later than self");
  return static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

// The ids or names in use, looked up in constant time: the file decides how many there are
// and how many candidates a search may meet.
template <class Field>
std::unordered_set<std::string_view> taken(const std::vector<RequestData>& requests, Field field) {
  std::unordered_set<std::string_view> values;
  values.reserve(requests.size());
  for (const RequestData& request : requests) values.insert(request.*field);
  return values;
}

// "request-<ms>"; when two new requests meet in one millisecond the later takes the next
// free millisecond, so neither replaces the other.
std::string new_request_id(long long milliseconds, const std::vector<RequestData>& requests) {
  const auto ids = taken(requests, &RequestData::id);
  std::string id = "request-" + std::to_string(milliseconds);
  while (ids.contains(id)) id = "request-" + std::to_string(++milliseconds);
  return id;
}

// "Name (copy)", then "Name (copy 2)", "Name (copy 3)"... whichever is free first.
std::string copy_name(const std::string& name, const std::vector<RequestData>& requests) {
  const auto names = taken(requests, &RequestData::name);
  std::string candidate = name + " (copy)";
  for (unsigned long long number = 2; names.contains(candidate); ++number) {
    candidate = name + " (copy " + std::to_string(number) + ")";
  }
  return candidate;
}

}  // namespace

Result<std::vector<RequestData>> load_request_list(std::string_view project_path) {
  // Only one file is read, so there is no second file to keep in step and no lock is taken.
  return read_requests(project_path);
}

Result<StoredRequest> load_request(std::string_view project_path, std::string_view id) {
  // The record and its rows are read under one lock, so they come from the same save.
  auto lock = lock_project_folder(project_path, LockMode::shared);
  if (!lock) return std::move(lock).take_error();
  auto requests = read_requests(project_path);
  if (!requests) return std::move(requests).take_error();
  auto found = find_request(*requests, id);
  if (!found) return std::move(found).take_error();
  auto headers = read_headers(project_path);
  if (!headers) return std::move(headers).take_error();
  StoredRequest stored{std::move(**found), {}};
  if (auto rows = headers->find(stored.request.name); rows != headers->end()) stored.headers = std::move(rows->second);
  return stored;
}

Result<std::vector<StoredRequest>> load_all_requests(std::string_view project_path, std::string* failed_file) {
  auto fail = [failed_file](const FileWords& words, Error failure) {
    if (failed_file != nullptr) *failed_file = words.file_name;
    return failure;
  };
  auto lock = lock_project_folder(project_path, LockMode::shared);
  if (!lock) return fail(requests_words, std::move(lock).take_error());
  auto requests = read_requests(project_path);
  if (!requests) return fail(requests_words, std::move(requests).take_error());
  auto headers = read_headers(project_path);
  if (!headers) return fail(headers_words, std::move(headers).take_error());

  std::vector<StoredRequest> stored;
  stored.reserve(requests->size());
  for (RequestData& request : *requests) {
    StoredRequest entry{std::move(request), {}};
    // Requests of the same name share their rows, so each copies rather than takes them.
    if (auto rows = headers->find(entry.request.name); rows != headers->end()) entry.headers = rows->second;
    stored.push_back(std::move(entry));
  }
  return stored;
}

Result<StoredRequest> save_request(const SaveRequestArgs& args) {
  StoredRequest stored = args.request;
  RequestData& request = stored.request;
  request.name = std::string(text::trim_white_space(request.name));
  request.domain = std::string(text::trim_white_space(request.domain));
  request.endpoint = std::string(text::trim_white_space(request.endpoint));
  if (request.name.empty()) return error("A request name is required.");

  std::optional<long long> new_id_time;
  if (request.id.empty()) {
    auto now = milliseconds_since_1970();
    if (!now) return std::move(now).take_error();
    new_id_time = *now;
  }

  auto lock = lock_project_folder(args.project_path, LockMode::exclusive);
  if (!lock) return std::move(lock).take_error();
  auto read = read_requests(args.project_path);
  if (!read) return std::move(read).take_error();
  std::vector<RequestData> requests = std::move(read).value();
  if (new_id_time) request.id = new_request_id(*new_id_time, requests);

  bool name_taken = std::any_of(requests.begin(), requests.end(), [&](const RequestData& r) {
    return r.id != request.id && r.name == request.name;
  });
  if (name_taken) return error("A request with this name already exists.");

  std::optional<std::string> old_name;
  auto existing = std::find_if(requests.begin(), requests.end(), [&](const RequestData& r) { return r.id == request.id; });
  if (existing != requests.end()) {
    old_name = existing->name;
    *existing = request;
  } else {
    requests.push_back(request);
  }

  auto headers_before = read_headers_before(args.project_path);
  if (!headers_before) return std::move(headers_before).take_error();
  records::HeadersByName& headers = headers_before->rows;
  headers.insert_or_assign(request.name, stored.headers);
  if (old_name && *old_name != request.name &&
      std::none_of(requests.begin(), requests.end(), [&](const RequestData& r) { return r.name == *old_name; })) {
    headers.erase(*old_name);
  }

  if (Status written = write_both_files(args.project_path, headers, headers_before->text, requests); !written) {
    return std::move(written).take_error();
  }
  return stored;
}

Status delete_request(std::string_view project_path, std::string_view id) {
  auto lock = lock_project_folder(project_path, LockMode::exclusive);
  if (!lock) return std::move(lock).take_error();
  auto read = read_requests(project_path);
  if (!read) return std::move(read).take_error();
  std::vector<RequestData> requests = std::move(read).value();
  auto found = find_request(requests, id);
  if (!found) return std::move(found).take_error();
  const std::string name = (*found)->name;
  requests.erase(*found);

  // Both files are read before either is written: a damaged headers.json stops the delete.
  auto headers_before = read_headers_before(project_path);
  if (!headers_before) return std::move(headers_before).take_error();
  records::HeadersByName& headers = headers_before->rows;
  // Files edited by hand may give two requests one name; the rows stay while one carries it.
  if (std::none_of(requests.begin(), requests.end(), [&](const RequestData& r) { return r.name == name; })) {
    headers.erase(name);
  }
  return write_both_files(project_path, headers, headers_before->text, requests);
}

Result<StoredRequest> duplicate_request(std::string_view project_path, std::string_view id) {
  auto now = milliseconds_since_1970();
  if (!now) return std::move(now).take_error();
  auto lock = lock_project_folder(project_path, LockMode::exclusive);
  if (!lock) return std::move(lock).take_error();
  auto read = read_requests(project_path);
  if (!read) return std::move(read).take_error();
  std::vector<RequestData> requests = std::move(read).value();
  auto found_at = find_request(requests, id);
  if (!found_at) return std::move(found_at).take_error();
  auto found = *found_at;

  auto headers_before = read_headers_before(project_path);
  if (!headers_before) return std::move(headers_before).take_error();
  records::HeadersByName& headers = headers_before->rows;

  StoredRequest copy{*found, {}};
  // The trimmed name a save would store: a name edited by hand may carry blanks.
  copy.request.name = copy_name(std::string(text::trim_white_space(found->name)), requests);
  copy.request.id = new_request_id(*now, requests);
  if (auto rows = headers.find(found->name); rows != headers.end()) copy.headers = rows->second;
  headers.insert_or_assign(copy.request.name, copy.headers);
  // Beside its original, where the user is looking.
  requests.insert(std::next(found), copy.request);

  if (Status written = write_both_files(project_path, headers, headers_before->text, requests); !written) {
    return std::move(written).take_error();
  }
  return copy;
}

}  // namespace tarnwick::storage
