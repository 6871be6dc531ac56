#include "ui/runtime/js_helpers.h"

#include "ui/runtime/console.h"
#include "ui/runtime/page_scripts.h"

namespace tarnwick::ui {
namespace {

using emscripten::val;

const val& helpers() {
  static const val instance = val::global("Function")
                                  .new_(val("callback"), val("settled"), val("task"),
                                        val(std::string(page_script("runtime/scripts/js_helpers.js"))))(
                                      val::module_property("tarnwick_callback"),
                                      val::module_property("tarnwick_settled"),
                                      val::module_property("tarnwick_task"));
  return instance;
}

Attempt to_attempt(const val& outcome) { return Attempt{outcome["ok"].as<bool>(), outcome["value"]}; }

}  // namespace

// The method is looked up inside wrap as well, so a missing target or method comes back as ok
// false with the TypeError as value.
Attempt attempt_call(const val& target, const char* method, std::initializer_list<val> arguments) {
  val list = val::array();
  for (const val& argument : arguments) list.call<void>("push", argument);
  return to_attempt(helpers().call<val>("call", target, val(method), list));
}

Attempt attempt_get(const val& target, std::string_view name) {
  return to_attempt(helpers().call<val>("get", target, page_text(name)));
}

bool attempt_set(const val& target, std::string_view name, const val& value) {
  return helpers().call<bool>("set", target, page_text(name), value);
}

Attempt attempt_compile_and_run(std::string_view body) {
  return to_attempt(helpers().call<val>("compile", page_text(body)));
}

val make_page_callback(unsigned index) { return helpers().call<val>("callback", index); }

// A value that is no promise counts as resolved and is still reported from a microtask, not during
// this call.
void report_when_settled(const val& pending, unsigned id) { helpers().call<void>("whenSettled", pending, id); }

void queue_task(unsigned id) { helpers().call<void>("queue", id); }

std::string page_string(const val& value) { return helpers().call<std::string>("text", value); }

}  // namespace tarnwick::ui
