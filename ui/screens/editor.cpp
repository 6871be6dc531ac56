// The request editor.
//
// NOT BUILT YET: the form, its rendering from request_data, header rows, editing and the
// Tab key belong to the request editor's own issue. Until it lands the element exists
// with its two observed attributes (request_data, dirty) and draws nothing, and the
// handlers below take their arguments (already converted by the callback layer) and do
// nothing.

#include "ui/screens/editor.h"

namespace tarnwick::ui {
namespace {

void render_editor(const Component& /*editor*/) {}

}  // namespace

const ComponentKind& rest_call_setup_kind() {
  static const ComponentKind kind{
      "RestCallSetup",
      "rest-call-setup",
      "rest-call-setup-",
      {{"request_data", FieldType::Text}, {"dirty", FieldType::Boolean}},
      "request_data",
      &render_editor,
      {"initSelfRestCallSetup", "attachComponentRestCallSetup", "detachComponentRestCallSetup",
       "changedComponentAttributeRestCallSetup", "observedComponentAttributeRestCallSetup",
       "validateAttributeRestCallSetup"},
  };
  return kind;
}

void add_header() {}

void remove_header(std::uint32_t /*position*/) {}

void update_request() {}

void handle_body_tab(const emscripten::val& /*event*/) {}

}  // namespace tarnwick::ui
