#pragma once
// The page's side of the shared records: reading host answers (page values) as records,
// and writing records as argument objects. Reading follows the shared rules: an object
// with the named keys, unknown keys ignored, keys read in the object's own order so the
// first wrong type met is the error ("invalid type: …, expected …"), and only then the first
// required key that did not occur ("missing field `k`"). A property that is present with
// the value undefined counts as present (and fails as a type error).

#include <emscripten/val.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/records/records.h"
#include "common/variables/environments.h"
#include "common/result.h"

namespace tarnwick {
namespace ui {

// One element of a saved-request list as the page reads it (the body is not needed).
struct RequestSummary {
  std::string id;
  std::string name;
  std::string method;
  std::string domain;
  std::string endpoint;
};

}  // namespace ui

template <>
struct records::Describe<ui::RequestSummary> {
  using RequestSummary = ui::RequestSummary;
  static constexpr std::string_view name = "RequestSummary";
  static constexpr std::tuple fields{field("id", &RequestSummary::id), field("name", &RequestSummary::name),
                                     field("method", &RequestSummary::method), field("domain", &RequestSummary::domain),
                                     field("endpoint", &RequestSummary::endpoint)};
};

namespace ui {

// One send of the project's history, as its list shows it.
struct HistorySummary {
  std::string id;
  std::string time;
  std::string method;
  std::string url;
  std::uint16_t status = 0;
  std::string status_text;
  std::string error;
};

// One send opened again: the request as it was sent and what came back.
struct HistoryEntry {
  StoredRequest request;
  HttpResponse response;
  std::string error;
};

}  // namespace ui

template <>
struct records::Describe<ui::HistorySummary> {
  using HistorySummary = ui::HistorySummary;
  static constexpr std::string_view name = "HistorySummary";
  static constexpr std::tuple fields{field("id", &HistorySummary::id), field("time", &HistorySummary::time),
                                     field("method", &HistorySummary::method), field("url", &HistorySummary::url),
                                     field("status", &HistorySummary::status),
                                     field("statusText", &HistorySummary::status_text),
                                     field("error", &HistorySummary::error)};
};

template <>
struct records::Describe<ui::HistoryEntry> {
  using HistoryEntry = ui::HistoryEntry;
  static constexpr std::string_view name = "HistoryEntry";
  static constexpr std::tuple fields{field("request", &HistoryEntry::request),
                                     field("response", &HistoryEntry::response),
                                     field("error", &HistoryEntry::error)};
};

namespace ui {

// Errors carry the bare conversion message; conversion_error_text() makes the shown text.
Result<std::vector<ProjectSummary>> read_project_summaries(const emscripten::val& value);
Result<ProjectSummary> read_project_summary(const emscripten::val& value);
Result<std::vector<RequestSummary>> read_request_summaries(const emscripten::val& value);
// `headers` may be missing (no rows); the other six keys are required.
Result<StoredRequest> read_stored_request(const emscripten::val& value);
Result<HttpResponse> read_http_response(const emscripten::val& value);
Result<bool> read_boolean(const emscripten::val& value);
Result<std::vector<HistorySummary>> read_history(const emscripten::val& value);
Result<HistoryEntry> read_history_entry(const emscripten::val& value);
// A text, or nothing for null and undefined.
Result<std::optional<std::string>> read_optional_text(const emscripten::val& value);
Result<ProjectEnvironments> read_project_environments(const emscripten::val& value);

// Argument objects, keys in the order the host documents them.
// Appends the seven request keys (id … headers) to `object`.
void add_request_fields(emscripten::val& object, const StoredRequest& request);
emscripten::val stored_request_value(const StoredRequest& request);
// An array of {name, value, secret}.
emscripten::val environment_variables_value(const std::vector<EnvironmentVariable>& variables);

}  // namespace ui
}  // namespace tarnwick
