#pragma once
// Duplicating and deleting saved requests, from the saved-request list and from the editor.
// A delete asks first, in a dialog of the page that names the request.

#include <string>

#include "ui/runtime/markup.h"
#include "ui/runtime/page_records.h"
#include "ui/screens/card_list.h"

namespace tarnwick::ui {

// One saved request's item of the list (request_picker.cpp).
ListedCard saved_request_item(RequestSummary request);

// The delete confirmation, drawn with the saved-request picker and with the editor.
Markup delete_request_dialog();

// ---- handlers of the global callbacks ----
void duplicate_request(const std::string& id);
void duplicate_open_request();
void ask_delete_request(const std::string& id);
void ask_delete_open_request();
void delete_request();
void hide_delete_request_dialog();
void filter_requests();
void show_more_requests();

}  // namespace tarnwick::ui
