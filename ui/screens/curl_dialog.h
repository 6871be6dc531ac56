#pragma once
// curl command lines in and out of the window: "Paste cURL" in the saved-request picker
// reads a pasted line into a new request (the host reads it, as tarnwick-cli's import-curl
// does, and nothing runs), and "Copy as cURL" in the editor copies the form as it stands
// as the line that sends the same bytes.

#include "ui/runtime/markup.h"

namespace tarnwick::ui {

// The dialog, drawn with the saved-request picker, closed.
Markup curl_import_dialog();

// ---- handlers ----
void show_curl_import_dialog();
void hide_curl_import_dialog();
void read_pasted_curl();
void save_pasted_curl();
void copy_request_as_curl();

}  // namespace tarnwick::ui
