// The saved-request picker of the open project: its list, opening a request and starting
// a new one.

#include <string>
#include <vector>

#include "common/text/trim.h"
#include "ui/runtime/host_bridge.h"
#include "ui/runtime/page_helpers.h"
#include "ui/runtime/page_records.h"
#include "ui/screens/card_list.h"
#include "ui/screens/request_actions.h"
#include "ui/screens/curl_dialog.h"
#include "ui/screens/environments.h"
#include "ui/screens/history.h"
#include "ui/screens/root.h"

namespace tarnwick::ui {
namespace {

constexpr MarkupTemplate request_picker_template =
    R"~(<main class="container">)~"
    R"~(<header class="page-header page-header-split">)~"
    R"~(<div><h1>{{project_name}}</h1><p>Choose a saved request or create a new one.</p></div>)~"
    R"~(<div class="header-actions">{{environment_picker}})~"
    R"~(<button type="button" class="button-secondary" onclick="showProjectPicker()">Back to projects</button>)~"
    R"~(<button type="button" class="button-secondary" onclick="showCurlImportDialog()">Paste cURL</button>)~"
    R"~(<button type="button" id="history-button" class="button-secondary" onclick="showHistory()">History</button>)~"
    R"~(<button type="button" onclick="newRequest()">New request</button>)~"
    R"~(</div>)~"
    R"~(</header>)~"
    R"~({{history_panel}})~"
    R"~(<section class="request-picker" aria-label="Saved requests">)~"
    R"~(<div class="list-filter"><input id="request-filter" type="search" placeholder="Filter by name, method or URL" )~"
    R"~(aria-label="Filter saved requests" aria-controls="request-list" autocomplete="off" spellcheck="false" )~"
    R"~(oninput="filterRequests()"><kbd class="list-filter-key" aria-hidden="true">Ctrl K</kbd></div>)~"
    R"~(<p id="request-picker-status" class="request-status request-status-failed" role="alert" hidden></p>)~"
    R"~(<div id="request-list" class="request-list" role="status" aria-live="polite">Loading saved requests...</div>)~"
    R"~(<button type="button" id="request-list-more" class="button-secondary list-more" onclick="showMoreRequests()" hidden></button>)~"
    R"~(</section>)~"
    R"~(</main>)~"
    R"~({{delete_dialog}}{{environment_dialogs}})~";

// A name of blanks only would make an empty card; it is listed as a new request.
std::string_view shown_name(const RequestSummary& request) {
  return text::trim_white_space(request.name).empty() ? std::string_view("New request") : request.name;
}

Markup request_card(const RequestSummary& request) {
  return fill_markup(
      R"~(<button class="request-card" type="button" data-request-id="{{id}}" onclick="openRequest(this.dataset.requestId)">)~"
      R"~(<span class="request-card-name">{{name}}</span>)~"
      R"~(<span class="request-card-details"><strong>{{method}}</strong> {{domain}}{{endpoint}}</span></button>)~",
      {{"id", request.id},
       {"name", shown_name(request)},
       {"method", request.method},
       {"domain", request.domain},
       {"endpoint", request.endpoint}});
}

}  // namespace

// The card with its actions beside it (a button can not hold buttons). The actions find
// the request through the item's data-request-id.
ListedCard saved_request_item(RequestSummary request) {
  std::string name(shown_name(request));
  std::string searched = fold_case(name + "\n" + request.method + "\n" + request.domain + request.endpoint);
  std::string key = request.id;
  auto item = [request = std::move(request)] {
    return fill_markup(
        R"~(<div class="request-item" data-request-id="{{id}}">{{card}}<div class="request-item-actions">)~"
        R"~(<button type="button" class="button-secondary button-small" aria-label="Duplicate {{name}}" )~"
        R"~(onclick="duplicateRequest(this.parentNode.parentNode.dataset.requestId)">Duplicate</button>)~"
        R"~(<button type="button" class="button-danger button-small" aria-label="Delete {{name}}" )~"
        R"~(onclick="askDeleteRequest(this.parentNode.parentNode.dataset.requestId)">Delete</button>)~"
        R"~(</div></div>)~",
        {{"id", request.id}, {"card", request_card(request)}, {"name", shown_name(request)}});
  };
  return {std::move(key), std::move(name), std::move(searched), std::move(item)};
}

namespace {

void show_request_list(std::vector<RequestSummary> requests) {
  std::optional<emscripten::val> root = app_root();
  if (!root || get_element_attribute(*root, "view").value_or("") != "picker") return;
  std::vector<ListedCard> cards;
  cards.reserve(requests.size());
  for (RequestSummary& request : requests) cards.push_back(saved_request_item(std::move(request)));
  request_cards().show(std::move(cards));
}

// Shared by load_requests and open_request, so a request that fails to open replaces the cards
// with the error text.
void show_in_request_list(const std::string& text) { set_text_all("#request-list", text); }

}  // namespace

void render_request_picker(const Component& root) {
  Markup picker = fill_markup(request_picker_template, {{"project_name", root.get_attribute("project_name")},
                                                        {"delete_dialog", delete_request_dialog()},
                                                        {"environment_picker", environment_picker_markup()},
                                                        {"environment_dialogs", environment_dialogs_markup()},
                                                        {"history_panel", history_panel_markup()}});
  picker += curl_import_dialog();
  root.set_inner_html(picker);
  load_requests();
  load_environments();
}

void load_requests() {
  std::string project_path = open_project_path();
  if (project_path.empty()) {
    set_view("projects");
    return;
  }
  run_host_call<std::vector<RequestSummary>>({
      .command = "load_request_list",
      .texts = {.prepare = "Could not load saved requests: ",
                .call = "Could not load saved requests: ",
                .read = "Could not read saved requests: "},
      .prepare = arguments_of(text_object({{"projectPath", project_path}})),
      .read = &read_request_summaries,
      .show_failure = &show_in_request_list,
      .succeed = [](std::vector<RequestSummary> requests) { show_request_list(std::move(requests)); },
  });
}

// The id comes from the clicked card. It is sent together with the project's path, which is read
// now rather than remembered from when the list was loaded.
void open_request(const std::string& id) {
  std::string project_path = open_project_path();
  if (project_path.empty()) {
    set_view("projects");
    return;
  }
  run_host_call<StoredRequest>({
      .command = "load_request",
      .texts = {.prepare = "Could not open request: ",
                .call = "Could not open request: ",
                .read = "Could not read request details: "},
      .prepare = arguments_of(text_object({{"projectPath", project_path}, {"id", id}})),
      .read = &read_stored_request,
      .show_failure = &show_in_request_list,
      // Opens the editor whatever the view is by now: the user asked for this request.
      .succeed = [](StoredRequest request) { open_in_editor(request); },
  });
}

void filter_requests() { request_cards().apply_filter(); }

void show_more_requests() { request_cards().show_more(); }

// Makes no host call here: the blank request goes straight to the editor. With no project open it
// shows the folder dialog, where the other two functions switch the view.
void new_request() {
  if (open_project_path().empty()) {
    show_project_folder_dialog(true);
    return;
  }
  open_in_editor(blank_request());
}

}  // namespace tarnwick::ui
