// Sending the request and the response view.
//
// NOT BUILT YET: belongs to the sending issue (reading the form, send_request through
// run_host_call, the status line and the response view). Until then these do nothing.

#include "ui/screens/editor.h"

namespace tarnwick::ui {

void post_request() {}

void toggle_response_headers() {}

}  // namespace tarnwick::ui
