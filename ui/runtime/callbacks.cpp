/*
 * Publishes the listed callbacks as functions on window and runs the matching handler when the
 * page calls one. A page function is made from nothing but an index into page_callbacks(), so the
 * list has to be filled before registration and keep its order afterwards.
 */
#include "ui/runtime/callbacks.h"

#include <string>

#include "ui/runtime/console.h"
#include "ui/runtime/js_helpers.h"

namespace tarnwick::ui {

using emscripten::val;

void CallbackList::add(CallbackEntry entry) {
  for (const CallbackEntry& present : entries_) {
    if (present.handler == entry.handler) return;
  }
  entries_.push_back(std::move(entry));
}

void register_callback(unsigned index) {
  const CallbackEntry& entry = page_callbacks().entries().at(index);
  std::string registration_name = entry.handler + "_register";
  val window = val::global("window");

  Attempt existing = attempt_get(window, registration_name);
  // A check that fails is logged and registration goes on; a name that is already taken ends it.
  if (!existing.ok) {
    console_error({page_text("Callback registration check failed:"), existing.value});
  } else if (!existing.value.isUndefined()) {
    // Callbacks are global: a second registration would silently rewire every template.
    console_error({page_text("Callback already registered: " + registration_name +
                             ". Callbacks are global on the entire document")});
    return;
  }
  val function = make_page_callback(index);
  attempt_set(window, registration_name, function);
  attempt_set(window, entry.page_name, function);
}

void register_callbacks() {
  for (unsigned index = 0; index < page_callbacks().entries().size(); ++index) register_callback(index);
}

val run_callback(unsigned index, val arguments) {
  const auto& entries = page_callbacks().entries();
  // An index outside the list answers undefined, so the unchecked access below stays in range.
  if (index >= entries.size()) return val::undefined();
  const CallbackEntry& entry = entries[index];
  return entry.run(CallbackArgs(entry.handler, std::move(arguments)));
}

}  // namespace tarnwick::ui
