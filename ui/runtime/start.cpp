#include "ui/runtime/start.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include "ui/runtime/callbacks.h"
#include "ui/runtime/component.h"
#include "ui/runtime/console.h"
#include "ui/runtime/host_bridge.h"
#include "ui/runtime/js_helpers.h"

namespace tarnwick::ui {

using emscripten::val;

void init() {
  // Every callback is on the global object before any class is defined, so the app-root
  // already in the document finds them when its class upgrades it.
  register_callbacks();
  define_components();

  val window = val::global("window");
  Attempt shortcut = attempt_get(window, "saveRequestShortcut");
  if (!shortcut.ok || shortcut.value.typeOf().as<std::string>() != "function") {
    console_log({page_text("Not a callback function: "), page_text("saveRequestShortcut"),
                 page_text("Did you run init_callbacks()?")});
    return;
  }
  (void)attempt_call(window, "addEventListener", {page_text("keydown"), shortcut.value});
}

}  // namespace tarnwick::ui

EMSCRIPTEN_BINDINGS(tarnwick_page) {
  emscripten::function("init", &tarnwick::ui::init);
  emscripten::function("tarnwick_callback", &tarnwick::ui::run_callback);
  emscripten::function("tarnwick_settled", &tarnwick::ui::settle_host_call);
  emscripten::function("tarnwick_task", &tarnwick::ui::run_queued_task);
}
