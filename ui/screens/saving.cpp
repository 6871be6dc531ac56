// Saving the request into the open project (button, Ctrl/Meta+S, the unsaved-changes
// dialog) and leaving the editor.

#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "common/text/trim.h"
#include "ui/runtime/console.h"
#include "ui/runtime/host_bridge.h"
#include "ui/runtime/page_helpers.h"
#include "ui/runtime/page_records.h"
#include "ui/screens/editor.h"
#include "ui/screens/response_drawing.h"
#include "ui/screens/response_parts.h"
#include "ui/screens/response_raw.h"
#include "ui/screens/root.h"

namespace tarnwick::ui {
namespace {

using emscripten::val;

// Set by the host when the window's close button opened the dialog: leaving the editor then
// also closes the window. Read before the view changes, which removes the dialog.
bool leaving_closes_window() {
  std::optional<val> dialog = find_single_element("#unsaved-changes-dialog");
  return dialog && get_element_attribute(*dialog, "data-close-window") == "true";
}

void leave_editor() {
  const bool close_window = leaving_closes_window();
  set_view("picker");
  if (close_window) val::global("window").call<void>("close");
}

void finish_save(const StoredRequest& saved, bool leave_after_save) {
  // The next save of this form updates the same request.
  set_attribute_of("#request-id-input", "value", saved.request.id);
  // Stored now, so it can be duplicated and deleted.
  remove_attribute_of("#request-manage-actions", "hidden");
  set_editor_dirty(false);
  clear_response_view();
  show_status("Request saved.", StatusStyle::Neutral);
  if (leave_after_save) leave_editor();
}

bool is_save_key(const val& event) {
  if (!event["ctrlKey"].as<bool>() && !event["metaKey"].as<bool>()) return false;
  val key = event["key"];
  if (!key.isString()) return false;
  std::string text = key.as<std::string>();
  return text == "s" || text == "S";
}

}  // namespace

void save_request_flow(bool leave_after_save, bool offer_references) {
  std::string project_path = open_project_path();
  if (project_path.empty()) {
    show_project_folder_dialog(true);
    return;
  }
  if (text::trim_white_space(read_field_value("#request-name-input")).empty()) {
    show_failure_status("Enter a request name before saving.");
    return;
  }
  Result<StoredRequest> form = read_request_form();
  if (!form) {
    show_failure_status(form.error());
    return;
  }
  if (offer_references && offer_secret_references(leave_after_save)) return;
  show_status("Saving request", StatusStyle::Neutral);
  save_request_in_project(project_path, *form, &show_failure_status,
                          [leave_after_save](StoredRequest saved) { finish_save(saved, leave_after_save); });
}

void save_request_in_project(const std::string& project_path, const StoredRequest& request,
                             std::function<void(const std::string& text)> show_failure,
                             std::function<void(StoredRequest saved)> succeed) {
  val arguments = text_object({{"projectPath", project_path}});
  add_request_fields(arguments, request);
  run_host_call<StoredRequest>({
      .command = "save_request",
      .texts = {.prepare = "Could not prepare request: ",
                .call = "Could not save request: ",
                .read = "Could not read saved request: "},
      .prepare = arguments_of(arguments),
      .read = &read_stored_request,
      .show_failure = std::move(show_failure),
      .succeed = std::move(succeed),
  });
}

void clear_response_view() {
  cancel_response_drawing();
  if (std::optional<val> result = find_single_element("#request-result")) {
    forget_response_parts(*result);
    // Keep the area's size while it is empty, so the page does not jump after a save.
    double height = std::floor((*result)["clientHeight"].as<double>());
    if (height > 0) set_element_attribute(*result, "style", "min-height: " + std::to_string(static_cast<long long>(height)) + "px");
  }
  if (std::optional<val> section = find_single_element("#request-response")) {
    set_element_attribute(*section, "class", "request-response request-response-empty");
    set_element_attribute(*section, "aria-hidden", "true");
  }
  reset_headers_toggle();
  forget_raw_body();
  set_text_of("#response-timing", "");
  set_text_of("#request-result", "");
  hide_response_image();
}

void save_request_action() { save_request_flow(false, true); }

void save_request_shortcut(const val& event) {
  if (!is_save_key(event)) return;
  // Only while the editor is shown; elsewhere the browser keeps its own Ctrl+S.
  if (!find_single_element("#request-name-input")) return;
  event.call<void>("preventDefault");
  save_request_flow(false, true);
}

void save_and_show_request_picker() { save_request_flow(true, true); }

void discard_and_show_request_picker() { leave_editor(); }

void keep_editing() {
  std::optional<val> dialog = find_single_element("#unsaved-changes-dialog");
  if (!dialog) return;
  // Staying also calls off a window close that opened the dialog.
  remove_element_attribute(*dialog, "data-close-window");
  set_element_attribute(*dialog, "hidden", "");
}

}  // namespace tarnwick::ui
