// Handing a request to the editor.

#include "common/records/write.h"
#include "ui/runtime/page_helpers.h"
#include "ui/screens/root.h"

namespace tarnwick::ui {

StoredRequest blank_request() {
  StoredRequest request;
  request.request.method = "GET";
  return request;
}

void open_in_editor(const StoredRequest& request) {
  // Compact JSON with the keys in record order: the editor's request_data.
  std::string request_data = records::to_compact_json(request);
  set_view("detail");  // draws a fresh, empty editor
  set_attribute_of("rest-call-setup", "request_data", request_data);
}

}  // namespace tarnwick::ui
