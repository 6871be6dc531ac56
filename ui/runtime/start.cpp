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

namespace {

// The window hands every `event` of its own to the global callback `callback`.
void listen(const char* event, const char* callback) {
  val window = val::global("window");
  Attempt handler = attempt_get(window, callback);
  if (!handler.ok || handler.value.typeOf().as<std::string>() != "function") {
    console_log({page_text("Not a callback function: "), page_text(callback),
                 page_text("Did you run init_callbacks()?")});
    return;
  }
  (void)attempt_call(window, "addEventListener", {page_text(event), handler.value});
}

}  // namespace

void init() {
  // Every callback is on the global object before any class is defined, so the app-root
  // already in the document finds them when its class upgrades it.
  register_callbacks();
  define_components();

  listen("keydown", "saveRequestShortcut");
  listen("keydown", "cancelRequestShortcut");
  listen("copy", "copyResponseText");
  listen("keydown", "handleShortcutKey");
  listen("scroll", "revealMoreCards");
}

}  // namespace tarnwick::ui

EMSCRIPTEN_BINDINGS(tarnwick_page) {
  emscripten::function("init", &tarnwick::ui::init);
  emscripten::function("tarnwick_callback", &tarnwick::ui::run_callback);
  emscripten::function("tarnwick_settled", &tarnwick::ui::settle_host_call);
  emscripten::function("tarnwick_task", &tarnwick::ui::run_queued_task);
}
