// Saving the request and leaving the editor.
//
// NOT BUILT YET: belongs to the saving issue (save_request through run_host_call, the
// shortcut, the unsaved-changes dialog's actions). Until then these do nothing; the
// shortcut handler is already the window's keydown listener.

#include "ui/screens/editor.h"

namespace tarnwick::ui {

void save_request_action() {}

void save_request_shortcut(const emscripten::val& /*event*/) {}

void save_and_show_request_picker() {}

void discard_and_show_request_picker() {}

}  // namespace tarnwick::ui
