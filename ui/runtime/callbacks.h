#pragma once
// The global callbacks: every action a template can trigger, and the element lifecycle,
// reaches page code through a function on the page's global object. Each callback is
// published under its page-facing name (camel case) and its registration name (the
// handler name followed by "_register"), both holding the same function.

#include <emscripten/val.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/runtime/callback_args.h"

namespace tarnwick::ui {

struct CallbackEntry {
  std::string page_name;  // "openProject"
  std::string handler;    // "open_project"
  // Converts the arguments and runs the handler; answers undefined unless the
  // callback has a result.
  std::function<emscripten::val(const CallbackArgs& args)> run;
};

// Collects callback entries before start. An entry whose handler is already listed is
// left out, so a registration that runs again adds nothing.
class CallbackList {
 public:
  void add(CallbackEntry entry);
  const std::vector<CallbackEntry>& entries() const { return entries_; }

 private:
  std::vector<CallbackEntry> entries_;
};

// The page's callback list (filled by the screens, see ui/screens/callback_table.cpp).
const CallbackList& page_callbacks();

// Start step: publishes every callback of the list on the global object.
void register_callbacks();

// Publishes one callback (the index into page_callbacks()), unless its registration name
// is already taken on the global object.
void register_callback(unsigned index);

// Runs callback `index` with the array of arguments a page function received.
emscripten::val run_callback(unsigned index, emscripten::val arguments);

}  // namespace tarnwick::ui
