// The saved-request picker of the open project: its list, opening a request and starting
// a new one.

#include <string>
#include <vector>

#include "common/text/trim.h"
#include "ui/runtime/host_bridge.h"
#include "ui/runtime/page_helpers.h"
#include "ui/runtime/page_records.h"
#include "ui/screens/root.h"

namespace tarnwick::ui {
namespace {

// Lists the open project's saved requests and leads from there into the editor.
// render_request_picker places this markup and then starts load_requests, which fills
// #request-list with cards, a note that there are none, or an error text. Loading the list and
// opening a request both look up the open project's path at the moment they are called, and switch
// to the "projects" view when there is none. A stored request and a new blank one enter the editor
// through the same open_in_editor call.
constexpr MarkupTemplate request_picker_template =
    R"~(<main class="container">)~"
    R"~(<header class="page-header page-header-split">)~"
    R"~(<div><h1>{{project_name}}</h1><p>Choose a saved request or create a new one.</p></div>)~"
    R"~(<div class="header-actions">)~"
    R"~(<button type="button" class="button-secondary" onclick="showProjectPicker()">Back to projects</button>)~"
    R"~(<button type="button" onclick="newRequest()">New request</button>)~"
    R"~(</div>)~"
    R"~(</header>)~"
    R"~(<section class="request-picker" aria-label="Saved requests">)~"
    R"~(<div id="request-list" class="request-list" role="status" aria-live="polite">Loading saved requests...</div>)~"
    R"~(</section>)~"
    R"~(</main>)~";

// The id travels in data-request-id and is read back by the click handler, so it is never part of
// the script text. Domain and endpoint are joined with nothing between them: "example.com" and
// "/users" show as "example.com/users". A name with visible characters is passed on untrimmed.
Markup request_card(const RequestSummary& request) {
  // A name of blanks only would make an empty card; it is listed as a new request.
  std::string_view name = text::trim_white_space(request.name).empty() ? std::string_view("New request") : request.name;
  return fill_markup(
      R"~(<button class="request-card" type="button" data-request-id="{{id}}" onclick="openRequest(this.dataset.requestId)">)~"
      R"~(<span class="request-card-name">{{name}}</span>)~"
      R"~(<span class="request-card-details"><strong>{{method}}</strong> {{domain}}{{endpoint}}</span></button>)~",
      {{"id", request.id},
       {"name", name},
       {"method", request.method},
       {"domain", request.domain},
       {"endpoint", request.endpoint}});
}

void show_request_list(const std::vector<RequestSummary>& requests) {
  std::optional<emscripten::val> root = app_root();
  // The test is stricter than the project list's: the view must be exactly "picker", and a missing
  // attribute, read as "", drops the answer. A list that arrives after the user went on to the
  // editor or back to the projects is thus ignored.
  if (!root || get_element_attribute(*root, "view").value_or("") != "picker") return;
  if (requests.empty()) {
    set_text_all("#request-list", "No requests yet.");
    return;
  }
  // As with the projects, one assignment replaces the whole content, so a reload leaves no old
  // cards behind.
  Markup cards;
  for (const RequestSummary& request : requests) cards += request_card(request);
  set_inner_html_of("#request-list", cards);
}

// Shared by load_requests and open_request, so a request that fails to open replaces the cards
// with the error text.
void show_in_request_list(const std::string& text) { set_text_all("#request-list", text); }

}  // namespace

// The heading is taken from the root's project_name attribute at this moment, so the attribute
// must be set before rendering; a later change does not reach the heading.
void render_request_picker(const Component& root) {
  root.set_inner_html(fill_markup(request_picker_template, {{"project_name", root.get_attribute("project_name")}}));
  load_requests();
}

void load_requests() {
  std::string project_path = open_project_path();
  // An empty path means no project is open. The host is then not asked at all, and the user is
  // sent to choose a project.
  if (project_path.empty()) {
    set_view("projects");
    return;
  }
  // Failing to build the arguments and failing to make the call read the same to the user; an
  // answer that cannot be read has its own wording.
  run_host_call<std::vector<RequestSummary>>({
      .command = "load_request_list",
      .texts = {.prepare = "Could not load saved requests: ",
                .call = "Could not load saved requests: ",
                .read = "Could not read saved requests: "},
      .prepare = arguments_of(text_object({{"projectPath", project_path}})),
      .read = &read_request_summaries,
      .show_failure = &show_in_request_list,
      .succeed = [](std::vector<RequestSummary> requests) { show_request_list(requests); },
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
