// The project folder dialog and the .gitignore warning: adding a project folder.

#include <string>

#include "common/text/trim.h"
#include "ui/runtime/host_bridge.h"
#include "ui/runtime/page_helpers.h"
#include "ui/runtime/page_records.h"
#include "ui/screens/environments.h"
#include "ui/screens/root.h"

namespace tarnwick::ui {
namespace {

constexpr std::string_view folder_dialog = "#project-folder-dialog";
constexpr std::string_view folder_error = "#project-folder-error";
constexpr std::string_view folder_input = "#project-folder-input";
constexpr std::string_view warning_dialog = "#gitignore-warning-dialog";
constexpr std::string_view private_warning_dialog = "#private-env-warning-dialog";

// The spelling has to match the "true" that read_start_new_request compares with, as the flag
// makes the trip through an attribute.
std::string_view flag_text(bool flag) { return flag ? "true" : "false"; }

// True exactly when the attribute is present and "true".
bool read_start_new_request(std::string_view dialog) {
  std::optional<std::string> flag = get_attribute_of(dialog, "data-start-new-request");
  return flag && *flag == "true";
}

void show_folder_error(const std::string& text) {
  set_text_of(folder_error, text);
  remove_attribute_of(folder_error, "hidden");
}

void clear_folder_error() {
  set_text_of(folder_error, "");
  set_attribute_of(folder_error, "hidden", "");
}

}  // namespace

void add_checked_project(const std::string& path, bool start_new_request) {
  run_host_call<ProjectSummary>({
      .command = "add_project",
      .texts = {.prepare = "Could not prepare project folder: ", .call = "", .read = "Could not read project response: "},
      .prepare = arguments_of(text_object({{"path", path}})),
      .read = &read_project_summary,
      .show_failure =
          [path, start_new_request](const std::string& text) {
            // Back to the folder dialog with the path, so nothing the user typed is lost.
            set_attribute_of(private_warning_dialog, "hidden", "");
            show_project_folder_dialog(start_new_request);
            set_value_of(folder_input, path);
            show_folder_error(text);
          },
      .succeed =
          [start_new_request](ProjectSummary project) {
            if (std::optional<emscripten::val> root = app_root()) {
              set_element_attribute(*root, "project_path", project.path);
              set_element_attribute(*root, "project_name", project.name);
            }
            set_attribute_of(folder_dialog, "hidden", "");
            set_attribute_of(warning_dialog, "hidden", "");
            set_attribute_of(private_warning_dialog, "hidden", "");
            if (start_new_request) {
              new_request();
            } else {
              load_projects();
            }
          },
  });
}

void show_project_folder_dialog(bool start_new_request) {
  set_attribute_of(folder_dialog, "data-start-new-request", flag_text(start_new_request));
  remove_attribute_of(folder_dialog, "hidden");
  clear_folder_error();
  if (std::optional<emscripten::val> input = find_single_element(folder_input)) input->call<void>("focus");
}

void show_project_folder_dialog_action() {
  // A new project starts from an empty field, so typing never lands inside the last path.
  set_value_of(folder_input, "");
  show_project_folder_dialog(false);
}

void hide_project_folder_dialog_action() { set_attribute_of(folder_dialog, "hidden", ""); }

void browse_project_folder() {
  run_host_call<std::optional<std::string>>({
      .command = "pick_project_folder",
      .texts = {.prepare = "", .call = "Could not choose a folder: ", .read = "Could not read selected folder: "},
      .prepare = no_arguments(),
      .read = &read_optional_text,
      .show_failure = &show_folder_error,
      .succeed =
          [](std::optional<std::string> folder) {
            if (!folder) return;  // the chooser was cancelled
            // Choosing a folder only fills the input; nothing is added until add_project runs. The
            // old error is cleared because it concerned the previous path.
            set_value_of(folder_input, *folder);
            clear_folder_error();
          },
  });
}

void add_project() {
  std::string path(text::trim_white_space(read_field_value(folder_input)));
  if (path.empty()) {
    show_folder_error("Enter a folder path.");
    return;
  }
  if (!find_single_element(folder_dialog)) return;
  bool start_new_request = read_start_new_request(folder_dialog);

  run_host_call<bool>({
      .command = "check_headers_gitignore",
      .texts = {.prepare = "Could not prepare project folder: ",
                .call = "",
                .read = "Could not read .gitignore check result: "},
      .prepare = arguments_of(text_object({{"path", path}})),
      .read = &read_boolean,
      .show_failure = &show_folder_error,
      .succeed =
          [path, start_new_request](bool ignored) {
            check_private_env_at_risk(
                path,
                [path, start_new_request, ignored](bool private_safe) {
                  if (ignored && private_safe) {
                    add_checked_project(path, start_new_request);
                    return;
                  }
                  set_attribute_of(folder_dialog, "hidden", "");
                  // One warning names both files when neither is ignored.
                  std::string_view dialog = ignored ? private_warning_dialog : warning_dialog;
                  if (!ignored) {
                    if (private_safe) {
                      set_attribute_of("#gitignore-warning-private", "hidden", "");
                    } else {
                      remove_attribute_of("#gitignore-warning-private", "hidden");
                    }
                  }
                  if (ignored) set_attribute_of(dialog, "data-purpose", "add-project");
                  set_attribute_of(dialog, "data-project-path", path);
                  set_attribute_of(dialog, "data-start-new-request", flag_text(start_new_request));
                  remove_attribute_of(dialog, "hidden");
                },
                &show_folder_error);
          },
  });
}

void confirm_add_project() {
  std::optional<std::string> path = get_attribute_of(warning_dialog, "data-project-path");
  // Without a stored path there is no folder to add, so the call ends without contacting the host.
  if (!path) return;
  add_checked_project(*path, read_start_new_request(warning_dialog));
}

void cancel_gitignore_warning() {
  // The flag is carried back to the folder dialog, so a second attempt still leads to a new
  // request if the first would have.
  bool start_new_request = read_start_new_request(warning_dialog);
  set_attribute_of(warning_dialog, "hidden", "");
  show_project_folder_dialog(start_new_request);
}

}  // namespace tarnwick::ui
