#include "host/storage/history.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <deque>
#include <mutex>
#include <optional>
#include <random>
#include <system_error>
#include <thread>

#include "common/json/parse.h"
#include "common/json/writer.h"
#include "common/records/write.h"
#include "common/text/credentials.h"
#include "common/text/utf8.h"
#include "common/variables/resolve.h"
#include "host/app/app_handle.h"
#include "host/storage/file_io.h"
#include "host/storage/folder_lock.h"

namespace tarnwick::storage {
namespace {

namespace fs = std::filesystem;

// What was sent and what came back can carry credentials the masks did not know of.
constexpr mode_t history_file_mode = 0600;
constexpr std::string_view index_file_name = "index.json";

constexpr std::string_view read_failure = "Could not read history: ";
constexpr std::string_view write_failure = "Could not write history: ";

// A name for the project's folder that any path maps to, without its characters.
std::string project_key(std::string_view project_path) {
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (unsigned char c : project_path) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

std::string iso_time(std::chrono::system_clock::time_point at) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count();
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(ms % 1000));
  return text;
}

std::string new_entry_id(std::chrono::system_clock::time_point at) {
  static std::mutex random_mutex;
  static std::mt19937_64 random{std::random_device{}()};
  std::uint32_t suffix;
  {
    std::lock_guard lock(random_mutex);
    suffix = static_cast<std::uint32_t>(random());
  }
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count();
  char text[40];
  std::snprintf(text, sizeof text, "%013lld-%08x", static_cast<long long>(ms), suffix);
  return text;
}

// Ids come back from the page and name a file: only what new_entry_id makes is accepted.
bool is_entry_id(std::string_view id) {
  if (id.empty() || id.size() > 32) return false;
  return std::all_of(id.begin(), id.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || c == '-'; });
}

fs::path entry_file(const fs::path& folder, std::string_view id) { return folder / (std::string(id) + ".json"); }

// Cuts at most `max_bytes` off the front without splitting a UTF-8 sequence.
void cut_at_character(std::string& text, std::size_t max_bytes) {
  if (text.size() <= max_bytes) return;
  std::size_t end = max_bytes;
  while (end > 0 && text::is_utf8_continuation(static_cast<unsigned char>(text[end]))) --end;
  text.resize(end);
}

Result<fs::path> history_folder_of(const AppHandle& app, std::string_view project_path) {
  auto state = app.state_dir();
  if (!state) return std::move(state).take_error();
  return history_folder(*state, project_path);
}

// The index's entries in file order (newest first), and the text they are slices of.
struct Index {
  std::string text;
  std::vector<json::Value> entries;
};

Result<Index> read_index(const fs::path& folder) {
  const fs::path file = folder / index_file_name;
  auto bytes = read_file_bytes(file, history_max_file_bytes);
  if (!bytes) return error(std::string(read_failure) + bytes.error());
  Index index;
  if (!*bytes) return index;
  index.text = std::move(**bytes);
  auto parsed = json::parse(index.text);
  if (!parsed) return error(std::string(read_failure) + file.string() + ": " + parsed.error());
  if (!parsed->is_array()) return error(std::string(read_failure) + file.string() + ": not a list of sends");
  index.entries = std::move(parsed->as_array());
  return index;
}

std::string_view slice(const Index& index, const json::Value& value) {
  return std::string_view(index.text).substr(value.begin, value.end - value.begin);
}

std::optional<std::string> id_of(const json::Value& entry) {
  if (!entry.is_object()) return std::nullopt;
  for (const json::Member& member : entry.as_object()) {
    if (member.key == "id" && member.value.is_string()) return member.value.as_string();
  }
  return std::nullopt;
}

// Both forms of a send start with its id and time.
void begin_send_object(json::Writer& out, const std::string& id, const SentExchange& exchange) {
  out.begin_object();
  out.key("id");
  out.string(id);
  out.key("time");
  out.string(iso_time(exchange.sent_at));
}

std::string entry_json(const std::string& id, SentExchange&& exchange) {
  json::Writer out;
  begin_send_object(out, id, exchange);
  out.key("durationMs");
  out.number(exchange.duration_ms);
  out.key("bodyBytes");
  out.number(exchange.body_bytes);
  out.key("request");
  out.raw_value(records::to_compact_json(std::move(exchange.request)));
  out.key("response");
  out.raw_value(records::to_compact_json(std::move(exchange.response)));
  out.key("error");
  out.string(exchange.error);
  out.end_object();
  return out.take();
}

std::string summary_json(const std::string& id, const SentExchange& exchange) {
  json::Writer out;
  begin_send_object(out, id, exchange);
  out.key("method");
  out.string(exchange.request.request.method);
  out.key("url");
  out.string(exchange.error.empty() ? exchange.response.url
                                    : exchange.request.request.domain + exchange.request.request.endpoint);
  out.key("status");
  out.number(std::uint64_t{exchange.response.status});
  out.key("statusText");
  out.string(exchange.response.status_text);
  out.key("error");
  out.string(exchange.error);
  out.end_object();
  return out.take();
}

Status create_folder(const fs::path& folder) {
  std::error_code failed;
  fs::create_directories(folder, failed);
  if (failed) return error(std::string(write_failure) + failed.message());
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, failed);
  return ok_status();
}

// The entry first, then the index that lists it: a crash between leaves a file no index
// names, which the next write's pruning removes.
Status write_entry(const fs::path& state_dir, const HistoryTarget& target, SentExchange exchange) {
  const fs::path folder = history_folder(state_dir, target.project_path);
  if (Status made = create_folder(folder); !made) return made;
  auto lock = FolderLock::acquire(folder, LockMode::exclusive);
  if (!lock) return error(std::string(write_failure) + lock.error());
  auto index = read_index(folder);
  if (!index) return std::move(index).take_error();  // a damaged index is left for the user to clear

  const std::string id = new_entry_id(exchange.sent_at);
  const std::string summary = summary_json(id, exchange);
  if (Status written = write_file_atomically(entry_file(folder, id), entry_json(id, std::move(exchange)),
                                             history_file_mode);
      !written) {
    return error(std::string(write_failure) + written.error());
  }
  json::Writer out;
  out.begin_array();
  out.raw_value(summary);
  const std::size_t kept = std::min(index->entries.size(), history_max_entries - 1);
  for (std::size_t i = 0; i < kept; ++i) out.raw_value(slice(*index, index->entries[i]));
  out.end_array();
  if (Status written = write_file_atomically(folder / index_file_name, out.text(), history_file_mode); !written) {
    return error(std::string(write_failure) + written.error());
  }
  for (std::size_t i = kept; i < index->entries.size(); ++i) {
    std::optional<std::string> old = id_of(index->entries[i]);
    if (old && is_entry_id(*old)) ::unlink(entry_file(folder, *old).c_str());
  }
  return ok_status();
}

// One thread writes every project's history in the order the sends finished; the process's
// exit waits for what is queued.
class HistoryWriter {
 public:
  struct Job {
    fs::path state_dir;
    HistoryTarget target;
    SentExchange exchange;
  };

  HistoryWriter() : thread_([this] { run(); }) {}
  ~HistoryWriter() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  HistoryWriter(const HistoryWriter&) = delete;
  HistoryWriter& operator=(const HistoryWriter&) = delete;

  void add(Job job) {
    {
      std::lock_guard lock(mutex_);
      if (jobs_.size() >= history_max_pending) jobs_.pop_front();
      jobs_.push_back(std::move(job));
    }
    wake_.notify_all();
  }

  void flush() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
  }

 private:
  void run() {
    std::unique_lock lock(mutex_);
    while (true) {
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (jobs_.empty()) return;  // stopping, with nothing left to write
      Job job = std::move(jobs_.front());
      jobs_.pop_front();
      busy_ = true;
      lock.unlock();
      try {
        // Masked here, off the send's path; the secrets go with the job.
        mask_for_history(job.exchange, job.target.secrets);
        job.target.secrets.clear();
        (void)write_entry(job.state_dir, job.target, std::move(job.exchange));
      } catch (const std::bad_alloc&) {
        // an entry too large for the memory left is not kept
      }
      lock.lock();
      busy_ = false;
      idle_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<Job> jobs_;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

HistoryWriter& history_writer() {
  static HistoryWriter writer;
  return writer;
}

}  // namespace

fs::path history_folder(const fs::path& state_dir, std::string_view project_path) {
  return state_dir / "history" / project_key(project_path);
}

void mask_for_history(SentExchange& exchange, const std::vector<std::string>& secrets) {
  // A credential's value is masked wherever else it shows up too (a server echoing the
  // request); values this short would mask ordinary text instead.
  constexpr std::size_t shortest_echo_masked = 4;
  variables::Variables masked;
  auto mask_too = [&masked](std::string value) {
    masked.emplace("#" + std::to_string(masked.size()), variables::Variable{std::move(value), true});
  };
  for (const std::string& secret : secrets) mask_too(secret);
  for (RequestHeader& row : exchange.request.headers) {
    if (!text::names_a_credential(row.key)) continue;
    if (row.value.size() >= shortest_echo_masked) mask_too(row.value);
    row.value = history_mask;
  }
  for (ResponseHeader& field : exchange.response.headers) {
    if (!text::names_a_credential(field.name)) continue;
    if (field.value.size() >= shortest_echo_masked) mask_too(field.value);
    field.value = history_mask;
  }
  if (!masked.empty()) {
    RequestData& request = exchange.request.request;
    for (std::string* text : {&request.domain, &request.endpoint, &request.body, &exchange.response.url,
                              &exchange.response.body, &exchange.error}) {
      *text = variables::mask_secrets(*text, masked);
    }
    for (RequestHeader& row : exchange.request.headers) {
      row.key = variables::mask_secrets(row.key, masked);
      row.value = variables::mask_secrets(row.value, masked);
    }
    for (ResponseHeader& field : exchange.response.headers) field.value = variables::mask_secrets(field.value, masked);
  }
  cut_at_character(exchange.request.request.body, history_max_body_bytes);
  cut_at_character(exchange.response.body, history_max_body_bytes);
}

void keep_in_history(const AppHandle& app, HistoryTarget target, SentExchange exchange) {
  auto state = app.state_dir();
  if (!state || target.project_path.empty()) return;
  history_writer().add({std::move(*state), std::move(target), std::move(exchange)});
}

void flush_history() { history_writer().flush(); }

Result<std::string> load_history(const AppHandle& app, std::string_view project_path) {
  auto folder = history_folder_of(app, project_path);
  if (!folder) return error(std::string(read_failure) + folder.error());
  auto lock = FolderLock::acquire(*folder, LockMode::shared);
  if (!lock) return error(std::string(read_failure) + lock.error());
  auto index = read_index(*folder);
  if (!index) return std::move(index).take_error();
  if (index->text.empty()) return std::string("[]");
  json::Writer out;  // compact, whatever spacing the file has
  out.begin_array();
  for (const json::Value& entry : index->entries) out.raw_value(slice(*index, entry));
  out.end_array();
  return out.take();
}

Result<std::string> load_history_entry(const AppHandle& app, std::string_view project_path, std::string_view id) {
  if (!is_entry_id(id)) return error("This send is no longer in the history.");
  auto folder = history_folder_of(app, project_path);
  if (!folder) return error(std::string(read_failure) + folder.error());
  auto lock = FolderLock::acquire(*folder, LockMode::shared);
  if (!lock) return error(std::string(read_failure) + lock.error());
  const fs::path file = entry_file(*folder, id);
  auto bytes = read_file_bytes(file, history_max_file_bytes);
  if (!bytes) return error(std::string(read_failure) + bytes.error());
  if (!*bytes) return error("This send is no longer in the history.");
  auto parsed = json::parse(**bytes);
  if (!parsed || !parsed->is_object()) {
    return error(std::string(read_failure) + file.string() + ": " + (parsed ? "not a send" : parsed.error()));
  }
  return std::move(**bytes);
}

Status clear_history(const AppHandle& app, std::string_view project_path) {
  auto folder = history_folder_of(app, project_path);
  if (!folder) return error("Could not clear history: " + folder.error());
  if (!is_existing_directory(*folder)) return ok_status();
  auto lock = FolderLock::acquire(*folder, LockMode::exclusive);
  if (!lock) return error("Could not clear history: " + lock.error());
  std::error_code failed;
  for (const fs::directory_entry& entry : fs::directory_iterator(*folder, failed)) {
    if (entry.path().extension() == ".json") fs::remove(entry.path(), failed);
    if (failed) return error("Could not clear history: " + failed.message());
  }
  if (failed) return error("Could not clear history: " + failed.message());
  return ok_status();
}

}  // namespace tarnwick::storage
