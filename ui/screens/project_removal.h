#pragma once
// Taking a project off the project list (its folder and files stay), after asking in a
// dialog of the page; and the project list's filter.

#include <string>

#include "ui/runtime/markup.h"

namespace tarnwick::ui {

Markup remove_project_dialog();

// ---- handlers of the global callbacks ----
void ask_remove_project(const std::string& path);
void remove_project();
void hide_remove_project_dialog();
void filter_projects();
void show_more_projects();

}  // namespace tarnwick::ui
