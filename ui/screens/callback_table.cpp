// Every global callback of the page and every component kind, in one place. Each row
// converts its arguments (a failed conversion has already been logged) and calls the
// handler of the screen that owns it.

#include <emscripten/val.h>

#include "ui/runtime/callbacks.h"
#include "ui/runtime/component.h"
#include "ui/screens/editor.h"
#include "ui/screens/root.h"

namespace tarnwick::ui {
namespace {

using emscripten::val;

template <void (*Handler)()>
val no_arguments(const CallbackArgs&) {
  Handler();
  return val::undefined();
}

val run_open_project(const CallbackArgs& args) {
  auto path = args.text(0);
  if (!path) return val::undefined();
  auto name = args.text(1);
  if (!name) return val::undefined();
  open_project(*path, *name);
  return val::undefined();
}

val run_open_request(const CallbackArgs& args) {
  if (auto id = args.text(0)) open_request(*id);
  return val::undefined();
}

val run_remove_header(const CallbackArgs& args) {
  if (auto position = args.whole_number(0)) remove_header(*position);
  return val::undefined();
}

template <void (*Handler)(const val&)>
val keyboard_event(const CallbackArgs& args) {
  if (auto event = args.keyboard_event(0)) Handler(*event);
  return val::undefined();
}

// ---- the six lifecycle callbacks of a component kind ----

template <const ComponentKind& (*Kind)()>
val run_init_self(const CallbackArgs& args) {
  auto id = args.text(0);
  if (!id) return val::undefined();
  return val(init_component_self(Kind(), *id));
}

template <const ComponentKind& (*Kind)()>
val run_attach(const CallbackArgs& args) {
  if (auto id = args.text(0)) attach_component(Kind(), *id);
  return val::undefined();
}

template <const ComponentKind& (*Kind)()>
val run_detach(const CallbackArgs& args) {
  if (auto id = args.text(0)) detach_component(Kind(), *id);
  return val::undefined();
}

template <const ComponentKind& (*Kind)()>
val run_attribute_changed(const CallbackArgs& args) {
  auto id = args.text(0);
  if (!id) return val::undefined();
  auto name = args.text(1);
  if (!name) return val::undefined();
  auto old_value = args.text(2);
  if (!old_value) return val::undefined();
  auto new_value = args.text(3);
  if (!new_value) return val::undefined();
  changed_component_attribute(Kind(), *id, *name, *old_value, *new_value);
  return val::undefined();
}

template <const ComponentKind& (*Kind)()>
val run_observed(const CallbackArgs&) {
  return observed_component_attributes(Kind());
}

template <const ComponentKind& (*Kind)()>
val run_validate(const CallbackArgs& args) {
  auto id = args.text(0);
  if (!id) return val::undefined();
  auto name = args.text(1);
  if (!name) return val::undefined();
  auto value = args.text(2);
  if (!value) return val::undefined();
  return val(validate_component_attribute(Kind(), *id, *name, *value));
}

CallbackList build_callback_list() {
  CallbackList list;
  for (const CallbackEntry& entry : {
           CallbackEntry{"addHeader", "add_header", 0, &no_arguments<add_header>},
           CallbackEntry{"addProject", "add_project", 0, &no_arguments<add_project>},
           CallbackEntry{"newRequest", "new_request", 0, &no_arguments<new_request>},
           CallbackEntry{"openProject", "open_project", 2, &run_open_project},
           CallbackEntry{"openRequest", "open_request", 1, &run_open_request},
           CallbackEntry{"postRequest", "post_request", 0, &no_arguments<post_request>},
           CallbackEntry{"loadProjects", "load_projects", 0, &no_arguments<load_projects>},
           CallbackEntry{"loadRequests", "load_requests", 0, &no_arguments<load_requests>},
           CallbackEntry{"removeHeader", "remove_header", 1, &run_remove_header},
           CallbackEntry{"updateRequest", "update_request", 0, &no_arguments<update_request>},
           CallbackEntry{"handleBodyTab", "handle_body_tab", 1, &keyboard_event<handle_body_tab>},
           CallbackEntry{"confirmAddProject", "confirm_add_project", 0, &no_arguments<confirm_add_project>},
           CallbackEntry{"saveRequest", "save_request_action", 0, &no_arguments<save_request_action>},
           CallbackEntry{"browseProjectFolder", "browse_project_folder", 0, &no_arguments<browse_project_folder>},
           CallbackEntry{"saveRequestShortcut", "save_request_shortcut", 1, &keyboard_event<save_request_shortcut>},
           CallbackEntry{"toggleResponseHeaders", "toggle_response_headers", 0,
                         &no_arguments<toggle_response_headers>},
           CallbackEntry{"cancelGitignoreWarning", "cancel_gitignore_warning", 0,
                         &no_arguments<cancel_gitignore_warning>},
           CallbackEntry{"showProjectPicker", "show_project_picker_action", 0,
                         &no_arguments<show_project_picker_action>},
           CallbackEntry{"showRequestPicker", "show_request_picker_action", 0,
                         &no_arguments<show_request_picker_action>},
           CallbackEntry{"saveAndShowRequestPicker", "save_and_show_request_picker", 0,
                         &no_arguments<save_and_show_request_picker>},
           CallbackEntry{"discardAndShowRequestPicker", "discard_and_show_request_picker", 0,
                         &no_arguments<discard_and_show_request_picker>},
           CallbackEntry{"hideProjectFolderDialog", "hide_project_folder_dialog_action", 0,
                         &no_arguments<hide_project_folder_dialog_action>},
           CallbackEntry{"showProjectFolderDialog", "show_project_folder_dialog_action", 0,
                         &no_arguments<show_project_folder_dialog_action>},
           CallbackEntry{"initSelfApp", "init_component_self_app", 1, &run_init_self<app_kind>},
           CallbackEntry{"attachComponentApp", "attach_component_app", 1, &run_attach<app_kind>},
           CallbackEntry{"detachComponentApp", "detach_component_app", 1, &run_detach<app_kind>},
           CallbackEntry{"changedComponentAttributeApp", "changed_component_attribute_app", 4,
                         &run_attribute_changed<app_kind>},
           CallbackEntry{"observedComponentAttributeApp", "observed_component_attribute_app", 0,
                         &run_observed<app_kind>},
           CallbackEntry{"validateAttributeApp", "validate_attribute_app", 3, &run_validate<app_kind>},
           CallbackEntry{"initSelfRestCallSetup", "init_component_self_rest_call_setup", 1,
                         &run_init_self<rest_call_setup_kind>},
           CallbackEntry{"attachComponentRestCallSetup", "attach_component_rest_call_setup", 1,
                         &run_attach<rest_call_setup_kind>},
           CallbackEntry{"detachComponentRestCallSetup", "detach_component_rest_call_setup", 1,
                         &run_detach<rest_call_setup_kind>},
           CallbackEntry{"changedComponentAttributeRestCallSetup", "changed_component_attribute_rest_call_setup", 4,
                         &run_attribute_changed<rest_call_setup_kind>},
           CallbackEntry{"observedComponentAttributeRestCallSetup", "observed_component_attribute_rest_call_setup",
                         0, &run_observed<rest_call_setup_kind>},
           CallbackEntry{"validateAttributeRestCallSetup", "validate_attribute_rest_call_setup", 3,
                         &run_validate<rest_call_setup_kind>},
       }) {
    list.add(entry);
  }
  return list;
}

}  // namespace

const CallbackList& page_callbacks() {
  static const CallbackList list = build_callback_list();
  return list;
}

const std::vector<const ComponentKind*>& page_components() {
  // The editor's class first: the root's first draw may already hold an editor.
  static const std::vector<const ComponentKind*> kinds{&rest_call_setup_kind(), &app_kind()};
  return kinds;
}

}  // namespace tarnwick::ui
