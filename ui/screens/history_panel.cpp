// The history of sends, in the saved-request picker: the open project's sends newest first,
// one opened again as a new unsaved request with its answer, and clearing them all.

#include <string>
#include <vector>

#include "ui/runtime/console.h"
#include "ui/runtime/host_bridge.h"
#include "ui/runtime/page_helpers.h"
#include "ui/runtime/page_records.h"
#include "ui/screens/editor.h"
#include "ui/screens/history.h"
#include "ui/screens/root.h"

namespace tarnwick::ui {
namespace {

using emscripten::val;

constexpr std::string_view history_panel = "#history-panel";
constexpr std::string_view history_list = "#history-list";

// "2027-01-02 14:05:09" of "2027-01-02T14:05:09.123Z": the list is read at a glance; the
// time stays UTC, as it was kept.
std::string shown_time(const std::string& iso) {
  if (iso.size() < 19) return iso;
  return iso.substr(0, 10) + " " + iso.substr(11, 8);
}

std::string outcome_text(const HistorySummary& entry) {
  if (!entry.error.empty()) return "Failed";
  return std::to_string(entry.status) + " " + entry.status_text;
}

Markup history_item(const HistorySummary& entry) {
  return fill_markup(
      R"~(<li><button type="button" class="history-entry" data-history-id="{{id}}" )~"
      R"~(onclick="openHistoryEntry(this.dataset.historyId)">)~"
      R"~(<span class="history-entry-time">{{time}}</span>)~"
      R"~(<span class="history-entry-request"><strong>{{method}}</strong> {{url}}</span>)~"
      R"~(<span class="history-entry-outcome{{failed}}">{{outcome}}</span>)~"
      R"~(</button></li>)~",
      {{"id", entry.id},
       {"time", shown_time(entry.time)},
       {"method", entry.method},
       {"url", entry.url},
       {"failed", entry.error.empty() && entry.status < 400 ? "" : " history-entry-failed"},
       {"outcome", outcome_text(entry)}});
}

void show_history_list(const std::vector<HistorySummary>& entries) {
  if (entries.empty()) {
    set_text_all(history_list, "No sends yet.");
    return;
  }
  Markup items;
  for (const HistorySummary& entry : entries) items += history_item(entry);
  set_inner_html_of(history_list, fill_markup(R"~(<ol class="history-entries">{{items}}</ol>)~", {{"items", items}}));
}

void show_in_history_list(const std::string& text) { set_text_all(history_list, text); }

void load_history_list() {
  run_host_call<std::vector<HistorySummary>>({
      .command = "load_history",
      .texts = {.prepare = "Could not load history: ", .call = "", .read = "Could not read history: "},
      .prepare = arguments_of(text_object({{"projectPath", open_project_path()}})),
      .read = &read_history,
      .show_failure = &show_in_history_list,
      .succeed = [](std::vector<HistorySummary> entries) { show_history_list(entries); },
  });
}

// An entry and how long its send took (a number the records do not carry).
struct ReopenedSend {
  HistoryEntry entry;
  double duration_ms = 0;
};

Result<ReopenedSend> read_reopened_send(const val& value) {
  Result<HistoryEntry> entry = read_history_entry(value);
  if (!entry) return std::move(entry).take_error();
  val duration = value["durationMs"];
  return ReopenedSend{std::move(entry).value(), duration.isNumber() ? duration.as<double>() : 0};
}

// The sent request in a fresh editor, unsaved, with the answer it got.
void reopen(ReopenedSend send) {
  HistoryEntry& entry = send.entry;
  entry.request.request.id.clear();
  entry.request.request.name.clear();
  open_in_editor(entry.request);
  set_editor_dirty(true);
  if (!entry.error.empty()) {
    show_failure_status(entry.error);
    return;
  }
  show_status(std::to_string(entry.response.status) + " " + entry.response.status_text,
              entry.response.status == 200 ? StatusStyle::Success : StatusStyle::Failed);
  val body = page_text(entry.response.body);
  show_response(entry.response, body, send.duration_ms);
}

}  // namespace

Markup history_panel_markup() {
  return fill_markup(
      R"~(<section id="history-panel" class="history-panel" aria-labelledby="history-title" hidden>)~"
      R"~(<div class="history-panel-header"><h2 id="history-title">History</h2>)~"
      R"~(<div class="header-actions">)~"
      R"~(<button type="button" id="history-clear-button" class="button-danger" onclick="clearHistory()">)~"
      R"~(Clear history</button>)~"
      R"~(<button type="button" class="button-secondary" onclick="hideHistory()">Close</button>)~"
      R"~(</div></div>)~"
      R"~(<p class="history-note">Each send from this project, newest first; credentials are masked.</p>)~"
      R"~(<div id="history-list" class="history-list" role="status" aria-live="polite">Loading history...</div>)~"
      R"~(</section>)~");
}

void with_history_target(val& send_arguments, const variables::Variables& resolved_with) {
  std::string project_path = open_project_path();
  if (project_path.empty()) return;
  val target = text_object({{"projectPath", project_path}});
  val secrets = val::array();
  for (const auto& [name, variable] : resolved_with) {
    if (variable.secret && !variable.value.empty()) secrets.call<void>("push", page_text(variable.value));
  }
  target.set("secrets", secrets);
  send_arguments.set("history", target);
}

void show_history() {
  remove_attribute_of(history_panel, "hidden");
  load_history_list();
}

void hide_history() { set_attribute_of(history_panel, "hidden", ""); }

void open_history_entry(const std::string& id) {
  run_host_call<ReopenedSend>({
      .command = "load_history_entry",
      .texts = {.prepare = "Could not open this send: ", .call = "", .read = "Could not read this send: "},
      .prepare = arguments_of(text_object({{"projectPath", open_project_path()}, {"id", id}})),
      .read = &read_reopened_send,
      .show_failure = &show_in_history_list,
      .succeed = [](ReopenedSend send) { reopen(std::move(send)); },
  });
}

void clear_history() {
  run_host_call<std::optional<std::string>>({
      .command = "clear_history",
      .texts = {.prepare = "Could not clear history: ", .call = "", .read = "Could not clear history: "},
      .prepare = arguments_of(text_object({{"projectPath", open_project_path()}})),
      .read = &read_optional_text,
      .show_failure = &show_in_history_list,
      .succeed = [](std::optional<std::string>) { show_history_list({}); },
  });
}

}  // namespace tarnwick::ui
