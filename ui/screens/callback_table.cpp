// Every global callback of the page and every component kind, in one place. Each row
// converts its arguments (a failed conversion has already been logged) and calls the
// handler of the screen that owns it; each kind adds its lifecycle callbacks.

#include <emscripten/val.h>

#include "ui/runtime/callbacks.h"
#include "ui/runtime/component.h"
#include "ui/runtime/lifecycle_callbacks.h"
#include "ui/screens/curl_dialog.h"
#include "ui/screens/editor.h"
#include "ui/screens/keyboard.h"
#include "ui/screens/project_removal.h"
#include "ui/screens/request_actions.h"
#include "ui/screens/request_helpers.h"
#include "ui/screens/environments.h"
#include "ui/screens/history.h"
#include "ui/screens/response_parts.h"
#include "ui/screens/response_raw.h"
#include "ui/screens/response_text_view.h"
#include "ui/screens/root.h"
#include "ui/screens/send_controls.h"
#include "ui/screens/trust_dialog.h"

namespace tarnwick::ui {
namespace {

using emscripten::val;

// Connects the callback names that the page's markup and window listeners use to the C++ handlers,
// and adds the lifecycle callbacks of each component kind. A call arrives at the function stored
// in its entry, which takes typed values out of CallbackArgs, runs the handler only if they
// converted, and returns undefined. Handlers of a common shape share a template adapter, while
// those with other arguments have a small function of their own. The finished list is built on
// first use from page_components() and then kept for the life of the program.
template <void (*Handler)()>
val no_arguments(const CallbackArgs&) {
  Handler();
  return val::undefined();
}

// Converts the path first and stops there if it fails, so the name is not even tried. open_project
// therefore receives both values or is not called.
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

val run_show_response_part(const CallbackArgs& args) {
  if (auto part = args.whole_number(0)) show_response_part(*part);
  return val::undefined();
}

val run_remove_trusted_certificate(const CallbackArgs& args) {
  if (auto position = args.whole_number(0)) remove_trusted_certificate(*position);
  return val::undefined();
}

// The test is on whether a number came back, not on the number itself, so position 0, the first
// header row, still reaches remove_header.
val run_remove_header(const CallbackArgs& args) {
  if (auto position = args.whole_number(0)) remove_header(*position);
  return val::undefined();
}

template <void (*Handler)(const std::string&)>
val one_text(const CallbackArgs& args) {
  if (auto text = args.text(0)) Handler(*text);
  return val::undefined();
}

val run_remove_pair(const CallbackArgs& args) {
  auto table = args.text(0);
  if (!table) return val::undefined();
  if (auto position = args.whole_number(1)) remove_pair(*table, *position);
  return val::undefined();
}

template <void (*Handler)(std::uint32_t)>
val one_position(const CallbackArgs& args) {
  if (auto position = args.whole_number(0)) Handler(*position);
  return val::undefined();
}

template <void (*Handler)(std::uint32_t, std::uint32_t)>
val two_positions(const CallbackArgs& args) {
  auto first = args.whole_number(0);
  if (!first) return val::undefined();
  if (auto second = args.whole_number(1)) Handler(*first, *second);
  return val::undefined();
}

val run_variable_hint_event(const CallbackArgs& args) {
  if (auto event = args.event(0)) variable_hint_event(*event);
  return val::undefined();
}

// The handler is a template argument rather than a captured value, so each use yields a plain
// function whose address fits in a CallbackEntry.
template <void (*Handler)(const val&)>
val keyboard_event(const CallbackArgs& args) {
  if (auto event = args.keyboard_event(0)) Handler(*event);
  return val::undefined();
}

template <void (*Handler)(const val&)>
val clipboard_event(const CallbackArgs& args) {
  if (auto event = args.clipboard_event(0)) Handler(*event);
  return val::undefined();
}

CallbackList build_callback_list() {
  CallbackList list;
  for (const CallbackEntry& entry : {
           CallbackEntry{"addHeader", "add_header", &no_arguments<add_header>},
           CallbackEntry{"addProject", "add_project", &no_arguments<add_project>},
           CallbackEntry{"addPair", "add_pair", &one_text<add_pair>},
           CallbackEntry{"editPairs", "edit_pairs", &one_text<edit_pairs>},
           CallbackEntry{"removePair", "remove_pair", &run_remove_pair},
           CallbackEntry{"changeBodyType", "change_body_type", &no_arguments<change_body_type>},
           CallbackEntry{"formatJsonBody", "format_json_body", &no_arguments<format_json_body>},
           CallbackEntry{"checkJsonBody", "check_json_body", &no_arguments<check_json_body>},
           CallbackEntry{"changeAuthType", "change_auth_type", &no_arguments<change_auth_type>},
           CallbackEntry{"editAuth", "edit_auth", &no_arguments<edit_auth>},
           CallbackEntry{"toggleSecret", "toggle_secret", &one_text<toggle_secret>},
           CallbackEntry{"newRequest", "new_request", &no_arguments<new_request>},
           CallbackEntry{"openProject", "open_project", &run_open_project},
           CallbackEntry{"openRequest", "open_request", &run_open_request},
           CallbackEntry{"postRequest", "post_request", &no_arguments<post_request>},
           CallbackEntry{"cancelRequest", "cancel_request", &no_arguments<cancel_request>},
           CallbackEntry{"rememberTimeLimit", "remember_time_limit", &no_arguments<remember_time_limit>},
           CallbackEntry{"showTrustDialog", "show_trust_dialog", &no_arguments<show_trust_dialog>},
           CallbackEntry{"hideTrustDialog", "hide_trust_dialog", &no_arguments<hide_trust_dialog>},
           CallbackEntry{"confirmTrustCertificate", "confirm_trust_certificate", &no_arguments<confirm_trust_certificate>},
           CallbackEntry{"showTrustedCertificates", "show_trusted_certificates", &no_arguments<show_trusted_certificates>},
           CallbackEntry{"hideTrustedCertificates", "hide_trusted_certificates", &no_arguments<hide_trusted_certificates>},
           CallbackEntry{"removeTrustedCertificate", "remove_trusted_certificate", &run_remove_trusted_certificate},
           CallbackEntry{"saveCaFile", "save_ca_file", &no_arguments<save_ca_file>},
           CallbackEntry{"saveClientCertificate", "save_client_certificate", &no_arguments<save_client_certificate>},
           CallbackEntry{"cancelRequestShortcut", "cancel_request_shortcut", &keyboard_event<cancel_request_shortcut>},
           CallbackEntry{"loadProjects", "load_projects", &no_arguments<load_projects>},
           CallbackEntry{"loadRequests", "load_requests", &no_arguments<load_requests>},
           CallbackEntry{"removeHeader", "remove_header", &run_remove_header},
           CallbackEntry{"updateRequest", "update_request", &no_arguments<update_request>},
           CallbackEntry{"handleBodyTab", "handle_body_tab", &keyboard_event<handle_body_tab>},
           CallbackEntry{"confirmAddProject", "confirm_add_project", &no_arguments<confirm_add_project>},
           CallbackEntry{"saveRequest", "save_request_action", &no_arguments<save_request_action>},
           CallbackEntry{"browseProjectFolder", "browse_project_folder", &no_arguments<browse_project_folder>},
           CallbackEntry{"saveRequestShortcut", "save_request_shortcut", &keyboard_event<save_request_shortcut>},
           CallbackEntry{"copyResponseText", "copy_response_text", &clipboard_event<copy_response_text>},
           CallbackEntry{"toggleResponseHeaders", "toggle_response_headers", &no_arguments<toggle_response_headers>},
           CallbackEntry{"showResponsePart", "show_response_part", &run_show_response_part},
           CallbackEntry{"cancelGitignoreWarning", "cancel_gitignore_warning", &no_arguments<cancel_gitignore_warning>},
           CallbackEntry{"showProjectPicker", "show_project_picker_action", &no_arguments<show_project_picker_action>},
           CallbackEntry{"showRequestPicker", "show_request_picker_action", &no_arguments<show_request_picker_action>},
           CallbackEntry{"saveAndShowRequestPicker", "save_and_show_request_picker",
                         &no_arguments<save_and_show_request_picker>},
           CallbackEntry{"discardAndShowRequestPicker", "discard_and_show_request_picker",
                         &no_arguments<discard_and_show_request_picker>},
           CallbackEntry{"hideProjectFolderDialog", "hide_project_folder_dialog_action",
                         &no_arguments<hide_project_folder_dialog_action>},
           CallbackEntry{"showProjectFolderDialog", "show_project_folder_dialog_action",
                         &no_arguments<show_project_folder_dialog_action>},
           // Beside them: managing requests and projects, the list filters, the keyboard.
           CallbackEntry{"duplicateRequest", "duplicate_request", &one_text<duplicate_request>},
           CallbackEntry{"duplicateOpenRequest", "duplicate_open_request", &no_arguments<duplicate_open_request>},
           CallbackEntry{"askDeleteRequest", "ask_delete_request", &one_text<ask_delete_request>},
           CallbackEntry{"askDeleteOpenRequest", "ask_delete_open_request", &no_arguments<ask_delete_open_request>},
           CallbackEntry{"deleteRequest", "delete_request", &no_arguments<delete_request>},
           CallbackEntry{"hideDeleteRequestDialog", "hide_delete_request_dialog",
                         &no_arguments<hide_delete_request_dialog>},
           CallbackEntry{"askRemoveProject", "ask_remove_project", &one_text<ask_remove_project>},
           CallbackEntry{"removeProject", "remove_project", &no_arguments<remove_project>},
           CallbackEntry{"hideRemoveProjectDialog", "hide_remove_project_dialog",
                         &no_arguments<hide_remove_project_dialog>},
           CallbackEntry{"filterRequests", "filter_requests", &no_arguments<filter_requests>},
           CallbackEntry{"filterProjects", "filter_projects", &no_arguments<filter_projects>},
           CallbackEntry{"showMoreRequests", "show_more_requests", &no_arguments<show_more_requests>},
           CallbackEntry{"showMoreProjects", "show_more_projects", &no_arguments<show_more_projects>},
           CallbackEntry{"keepEditing", "keep_editing", &no_arguments<keep_editing>},
           CallbackEntry{"handleShortcutKey", "handle_shortcut_key", &keyboard_event<handle_shortcut_key>},
           CallbackEntry{"revealMoreCards", "reveal_more_cards", &no_arguments<reveal_more_cards>},
           // curl in and out, the raw body and copying from the response
           CallbackEntry{"showCurlImportDialog", "show_curl_import_dialog", &no_arguments<show_curl_import_dialog>},
           CallbackEntry{"hideCurlImportDialog", "hide_curl_import_dialog", &no_arguments<hide_curl_import_dialog>},
           CallbackEntry{"readPastedCurl", "read_pasted_curl", &no_arguments<read_pasted_curl>},
           CallbackEntry{"savePastedCurl", "save_pasted_curl", &no_arguments<save_pasted_curl>},
           CallbackEntry{"copyRequestAsCurl", "copy_request_as_curl", &no_arguments<copy_request_as_curl>},
           CallbackEntry{"toggleResponseRaw", "toggle_response_raw", &no_arguments<toggle_response_raw>},
           CallbackEntry{"toggleResponseImage", "toggle_response_image", &no_arguments<toggle_response_image>},
           CallbackEntry{"copyResponseHeaders", "copy_response_headers", &no_arguments<copy_response_headers>},
           CallbackEntry{"selectEnvironment", "select_environment_action", &no_arguments<select_environment_action>},
           CallbackEntry{"hideEnvironmentEditor", "hide_environment_editor", &no_arguments<hide_environment_editor>},
           CallbackEntry{"addEnvironment", "add_environment", &no_arguments<add_environment>},
           CallbackEntry{"showEnvironmentPanel", "show_environment_panel", &one_position<show_environment_panel>},
           CallbackEntry{"deleteEnvironment", "delete_environment", &one_position<delete_environment>},
           CallbackEntry{"addVariable", "add_variable", &one_position<add_variable>},
           CallbackEntry{"removeVariable", "remove_variable", &two_positions<remove_variable>},
           CallbackEntry{"revealVariable", "reveal_variable", &two_positions<reveal_variable>},
           CallbackEntry{"updateEnvironmentEditor", "update_environment_editor",
                         &no_arguments<update_environment_editor>},
           CallbackEntry{"saveEnvironments", "save_environments", &no_arguments<save_environments>},
           CallbackEntry{"confirmPrivateEnvWarning", "confirm_private_env_warning",
                         &no_arguments<confirm_private_env_warning>},
           CallbackEntry{"cancelPrivateEnvWarning", "cancel_private_env_warning",
                         &no_arguments<cancel_private_env_warning>},
           CallbackEntry{"useSecretReferences", "use_secret_references", &no_arguments<use_secret_references>},
           CallbackEntry{"saveSecretValues", "save_secret_values", &no_arguments<save_secret_values>},
           CallbackEntry{"hideSecretReferenceDialog", "hide_secret_reference_dialog",
                         &no_arguments<hide_secret_reference_dialog>},
           CallbackEntry{"chooseVariable", "choose_variable", &one_text<choose_variable>},
           CallbackEntry{"variableHintEvent", "variable_hint_event", &run_variable_hint_event},
           CallbackEntry{"showHistory", "show_history", &no_arguments<show_history>},
           CallbackEntry{"hideHistory", "hide_history", &no_arguments<hide_history>},
           CallbackEntry{"openHistoryEntry", "open_history_entry", &one_text<open_history_entry>},
           CallbackEntry{"clearHistory", "clear_history", &no_arguments<clear_history>},
       }) {
    list.add(entry);
  }
  for (const ComponentKind* kind : page_components()) {
    for (CallbackEntry& entry : lifecycle_callbacks(*kind)) list.add(std::move(entry));
  }
  return list;
}

}  // namespace

// The local static is built on the first call, which spares it from depending on the order in
// which globals of different files are initialised.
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
