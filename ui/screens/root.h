#pragma once
// The root component App (element app-root): the project picker with its two dialogs, the
// saved-request picker of the open project, and the editor view. The open project and the
// view live in app-root's attributes view, project_path and project_name.

#include <emscripten/val.h>

#include <optional>
#include <string>
#include <string_view>

#include "common/records/records.h"
#include "ui/runtime/component.h"

namespace tarnwick::ui {

const ComponentKind& app_kind();

// ---- app-root's attributes, read from and written to the element ----
std::optional<emscripten::val> app_root();
// project_path of app-root; "" when there is no app-root or no such attribute.
std::string open_project_path();
// Sets view on app-root (which draws the root again).
void set_view(std::string_view view);

// ---- the views (root.cpp draws the one named by view) ----
void render_project_picker(const Component& root);
void render_request_picker(const Component& root);

// ---- operations offered to the other screens ----
// Shows `request` in a fresh editor: view "detail", then the editor's request_data.
void open_in_editor(const StoredRequest& request);
// The request a new one starts from: empty texts, method GET, no rows.
StoredRequest blank_request();
// Opens the project folder dialog; start_new_request opens a new request once the
// project has been added.
void show_project_folder_dialog(bool start_new_request);
// Adds the folder once its .gitignore checks have been answered or waved through.
void add_checked_project(const std::string& path, bool start_new_request);

// ---- handlers of the global callbacks ----
void open_project(const std::string& path, const std::string& name);
void open_request(const std::string& id);
void new_request();
void load_projects();
void load_requests();
void show_project_picker_action();
void show_request_picker_action();
void show_project_folder_dialog_action();
void hide_project_folder_dialog_action();
void browse_project_folder();
void add_project();
void confirm_add_project();
void cancel_gitignore_warning();

}  // namespace tarnwick::ui
