#include "ui/screens/request_actions.h"

#include <optional>

#include "common/text/trim.h"
#include "ui/runtime/host_bridge.h"
#include "ui/runtime/page_helpers.h"
#include "ui/runtime/page_records.h"
#include "ui/screens/card_list.h"
#include "ui/screens/confirm_dialog.h"
#include "ui/screens/editor.h"
#include "ui/screens/root.h"

namespace tarnwick::ui {
namespace {

constexpr std::string_view dialog = "#delete-request-dialog";
constexpr std::string_view picker_status = "#request-picker-status";

constexpr MarkupTemplate delete_dialog_template =
    R"~(<div id="delete-request-dialog" class="leave-dialog" role="dialog" aria-modal="true" )~"
    R"~(aria-labelledby="delete-request-title" aria-describedby="delete-request-text" hidden>)~"
    R"~(<div class="leave-dialog-panel">)~"
    R"~(<p class="eyebrow">Delete request</p>)~"
    R"~(<h2 id="delete-request-title"></h2>)~"
    R"~(<p id="delete-request-text">It is removed from this project's saved requests, with its header rows. )~"
    R"~(This cannot be undone.</p>)~"
    R"~(<p id="delete-request-error" class="request-status request-status-failed dialog-error" role="alert" hidden></p>)~"
    R"~(<div class="leave-dialog-actions">)~"
    R"~(<button type="button" class="button-danger" onclick="deleteRequest()">Delete</button>)~"
    R"~(<button type="button" class="button-secondary" data-dialog-cancel onclick="hideDeleteRequestDialog()">Cancel</button>)~"
    R"~(</div></div></div>)~";

// The editor is shown while its form is on the page.
bool in_editor() { return find_single_element("#request-name-input").has_value(); }

bool editor_is_dirty() {
  std::optional<std::string> dirty = get_attribute_of("rest-call-setup", "dirty");
  return dirty && *dirty == "true";
}

// Where a failure outside the dialog goes: the editor's status line, or the line above
// the list (the list itself stays as it was).
void show_action_failure(const std::string& text) {
  if (in_editor()) {
    show_failure_status(text);
    return;
  }
  set_text_of(picker_status, text);
  remove_attribute_of(picker_status, "hidden");
}

void clear_picker_status() {
  set_text_of(picker_status, "");
  set_attribute_of(picker_status, "hidden", "");
}

void open_delete_dialog(const std::string& id, const std::string& name) {
  open_confirm_dialog(dialog, "data-request-id", id, "Delete \u201C" + name + "\u201D?");
}

}  // namespace

Markup delete_request_dialog() { return fill_markup(delete_dialog_template); }

void duplicate_request(const std::string& id) {
  std::string project_path = open_project_path();
  if (project_path.empty()) {
    set_view("projects");
    return;
  }
  run_host_call<StoredRequest>({
      .command = "duplicate_request",
      // The copy is drawn beside its original from the answer: loading a list of ten
      // thousand requests again took about 150 ms in the window.
      .texts = {.prepare = "Could not duplicate request: ",
                .call = "Could not duplicate request: ",
                .read = "Could not read the copy: "},
      .prepare = arguments_of(text_object({{"projectPath", project_path}, {"id", id}})),
      .read = &read_stored_request,
      .show_failure = &show_action_failure,
      .succeed =
          [id](StoredRequest copy) {
            if (in_editor()) {
              open_in_editor(copy);
              show_status("Saved a copy as \u201C" + copy.request.name + "\u201D.", StatusStyle::Neutral);
              return;
            }
            clear_picker_status();
            const RequestData& made = copy.request;
            request_cards().insert_after(id, saved_request_item({made.id, made.name, made.method, made.domain, made.endpoint}));
          },
  });
}

void duplicate_open_request() {
  std::string id = read_field_value("#request-id-input");
  if (id.empty()) return;  // never saved: there is nothing stored to copy
  if (editor_is_dirty()) {
    // A copy of the stored request would silently leave the edits out of it.
    show_failure_status("Save your changes before duplicating this request.");
    return;
  }
  duplicate_request(id);
}

void ask_delete_request(const std::string& id) {
  open_delete_dialog(id, request_cards().label_of(id).value_or("this request"));
}

void ask_delete_open_request() {
  std::string id = read_field_value("#request-id-input");
  if (id.empty()) return;
  std::string name(text::trim_white_space(read_field_value("#request-name-input")));
  open_delete_dialog(id, name.empty() ? "this request" : name);
}

void hide_delete_request_dialog() { set_attribute_of(dialog, "hidden", ""); }

void delete_request() {
  std::optional<std::string> id = get_attribute_of(dialog, "data-request-id");
  std::string project_path = open_project_path();
  if (!id || project_path.empty()) return;
  run_host_call<std::optional<std::string>>({
      .command = "delete_request",
      .texts = {.prepare = "Could not delete request: ",
                .call = "Could not delete request: ",
                .read = "Could not read the answer: "},
      .prepare = arguments_of(text_object({{"projectPath", project_path}, {"id", *id}})),
      .read = &read_optional_text,  // the answer is null
      .show_failure = [](const std::string& text) { show_confirm_dialog_error(dialog, text); },
      .succeed =
          [id = *id](std::optional<std::string>) {
            // The request is gone: an editor showing it has nothing left to save.
            if (in_editor()) {
              set_view("picker");
              return;
            }
            hide_delete_request_dialog();
            clear_picker_status();
            request_cards().remove(id);
          },
  });
}

}  // namespace tarnwick::ui
