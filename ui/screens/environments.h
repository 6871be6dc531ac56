#pragma once
// The open project's environments in the page: the picker shown in the saved-request
// picker's header and in the editor's header, the environment editor dialog, and the
// variables of the selected environment that sending and the previews resolve with.
//
// What the host last answered for the open project is kept in the page module rather than
// in the document: it holds secret values, which do not belong in attributes, and the
// previews read it on every keystroke.

#include <emscripten/val.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/variables/environments.h"
#include "common/variables/resolve.h"
#include "ui/runtime/markup.h"

namespace tarnwick::ui {

// ---- environments.cpp: the picker and the loaded environments ----

// The picker: <select id="environment-select"> with "No environment" first, its error line.
Markup environment_picker_markup();
// Draws the picker from what is known of the open project, then asks the host again.
void load_environments();
// What the host last answered for the open project; null before the first answer, after a
// failed one, or for another project.
const ProjectEnvironments* loaded_environments();
// Takes a fresh answer of the host (after a load or a save) and redraws the picker.
void accept_environments(const std::string& project_path, ProjectEnvironments environments);
// The environment the picker shows; "" for "No environment".
std::string selected_environment();
// The values a send resolves with: those of the selected environment, $shared under them.
variables::Variables selected_variables();
// Selects `name` ("" for none), remembers it for the user and refreshes the previews.
void choose_environment(const std::string& name);
// Whether any environment of the project, or the shared values, holds a secret.
bool holds_secret(const ProjectEnvironments& environments);
// Draws the editor's resolved preview again (variable_preview.cpp); nothing without an editor.
void refresh_variable_previews();

// ---- environment_editor.cpp: the dialog ----

// The environment editor and the warning about the private file, for the views that show
// the picker.
Markup environment_dialogs_markup();
void show_environment_editor();
// Saves the editor's form without the check for the private file (the user was warned).
void save_environments_anyway();

// ---- private_env_warning.cpp: the .gitignore warning for the private file ----

// `confirm_label` names the step the warning stands before ("Add project anyway").
Markup private_env_warning_markup(std::string_view confirm_label);
// Opens the warning; `purpose` is "add-project" or "save-environments".
void show_private_env_warning(std::string_view purpose);
// Adding a project: checks whether secrets already in the folder would go to git, then
// answers through `then` whether the private file is safe (ignored, or holds no secret).
void check_private_env_at_risk(const std::string& path, std::function<void(bool safe)> then,
                               std::function<void(const std::string&)> show_failure);
// Whether git ignores the private file of the project at `path`, answered through `then`.
void check_private_env_ignored(const std::string& path, std::function<void(bool ignored)> then,
                               std::function<void(const std::string&)> show_failure);

// ---- variable_hints.cpp: names offered after "{{", the value of the reference in view ----

// The floating list of names and the value hint, for the editor.
Markup variable_hints_markup();
// Listens on the window for what the hints follow (once per page).
void install_variable_hints();
void variable_hint_event(const emscripten::val& event);
// Completes the "{{" before the caret in the focused field with `name`.
void choose_variable(const std::string& name);

// ---- handlers of the global callbacks ----
void select_environment_action();
void hide_environment_editor();
void add_environment();
void show_environment_panel(std::uint32_t position);
void delete_environment(std::uint32_t position);
void add_variable(std::uint32_t environment);
void remove_variable(std::uint32_t environment, std::uint32_t row);
void reveal_variable(std::uint32_t environment, std::uint32_t row);
void update_environment_editor();
void save_environments();
void confirm_private_env_warning();
void cancel_private_env_warning();

}  // namespace tarnwick::ui
