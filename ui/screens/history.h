#pragma once
// The history of sends in the saved-request picker (history_panel.cpp). The host keeps it
// per project in the user's state folder; the page lists it, opens a send again and clears it.

#include <emscripten/val.h>

#include <string>

#include "common/variables/resolve.h"
#include "ui/runtime/markup.h"

namespace tarnwick::ui {

// The panel, hidden, for the saved-request picker's view.
Markup history_panel_markup();

// Adds the "history" member that has the host keep this send in the open project's history,
// with the secret values among `resolved_with` for the host to mask.
void with_history_target(emscripten::val& send_arguments, const variables::Variables& resolved_with);

// ---- handlers of the global callbacks ----
void show_history();
void hide_history();
void open_history_entry(const std::string& id);
void clear_history();

}  // namespace tarnwick::ui
