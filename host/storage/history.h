#pragma once
// The sends made from the page, kept per project in the user's state folder (never in the
// project folder): newest first, bounded in count and in the body kept, with credentials
// masked before anything is written.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/records/records.h"
#include "common/variables/resolve.h"
#include "common/result.h"

namespace tarnwick {
class AppHandle;
}

namespace tarnwick::storage {

// Enough to find last week's experiment again, small enough that listing stays instant.
inline constexpr std::size_t history_max_entries = 200;
// A body is kept up to this many bytes; the entry says how many arrived. Large enough to
// read an answer again, small enough that writing it does not slow the sends around it
// (bench/http/measurements.md).
inline constexpr std::size_t history_max_body_bytes = std::size_t{64} << 10;
// The index and each entry are our own files, read with this bound.
inline constexpr std::uint64_t history_max_file_bytes = std::uint64_t{8} << 20;
// Sends waiting to be written; past it the oldest waiting one is dropped, never the send.
inline constexpr std::size_t history_max_pending = 64;

inline constexpr std::string_view history_mask = variables::secret_mask;

// What the page asks to be kept with a send: the open project, and the values of its
// secret variables, which are masked wherever they appear.
struct HistoryTarget {
  std::string project_path;
  std::vector<std::string> secrets;
};

// One send as it is kept.
struct SentExchange {
  StoredRequest request;   // as sent: name and id empty
  HttpResponse response;   // status 0 when the send failed
  std::string error;       // the failure text, empty when an answer came
  std::uint64_t body_bytes = 0;  // the whole body's size, kept or not
  std::uint64_t duration_ms = 0;
  std::chrono::system_clock::time_point sent_at;
};

// Header values named like credentials become the mask, and so does every secret and every
// such value wherever else it appears (a server echoing it); the bodies are cut to
// history_max_body_bytes.
void mask_for_history(SentExchange& exchange, const std::vector<std::string>& secrets);

// Masks the exchange and writes it on the history's own thread, so a send never waits for
// the masking or the disk; nothing unmasked is ever written. Failures to write lose the
// entry, never the send.
void keep_in_history(const AppHandle& app, HistoryTarget target, SentExchange exchange);

// Waits until every send handed to keep_in_history so far is written (for tests and tools).
void flush_history();

// The entries as compact JSON, newest first: [{"id", "time", "method", "url", "status",
// "statusText", "error"}]; [] when there are none.
Result<std::string> load_history(const AppHandle& app, std::string_view project_path);

// One entry as compact JSON: {"id", "time", "durationMs", "bodyBytes", "request", "response",
// "error"}.
Result<std::string> load_history_entry(const AppHandle& app, std::string_view project_path, std::string_view id);

Status clear_history(const AppHandle& app, std::string_view project_path);

// The folder of one project's history, below the state folder.
std::filesystem::path history_folder(const std::filesystem::path& state_dir, std::string_view project_path);

}  // namespace tarnwick::storage
