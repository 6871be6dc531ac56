#include "ui/runtime/lifecycle_callbacks.h"

#include "common/text/ascii_case.h"

namespace tarnwick::ui {
namespace {

using emscripten::val;

// Argument 0 is the component id here and in the other callbacks that concern one instance;
// without it nothing runs and the page gets undefined.
val run_init_self(const ComponentKind& kind, const CallbackArgs& args) {
  auto id = args.text(0);
  if (!id) return val::undefined();
  return val(init_component_self(kind, *id));
}

val run_attach(const ComponentKind& kind, const CallbackArgs& args) {
  if (auto id = args.text(0)) attach_component(kind, *id);
  return val::undefined();
}

val run_detach(const ComponentKind& kind, const CallbackArgs& args) {
  if (auto id = args.text(0)) detach_component(kind, *id);
  return val::undefined();
}

// The arguments are id, name, old value and new value, in that order. One missing text drops the
// whole call, so the component is never told of half a change.
val run_attribute_changed(const ComponentKind& kind, const CallbackArgs& args) {
  auto id = args.text(0);
  if (!id) return val::undefined();
  auto name = args.text(1);
  if (!name) return val::undefined();
  auto old_value = args.text(2);
  if (!old_value) return val::undefined();
  auto new_value = args.text(3);
  if (!new_value) return val::undefined();
  changed_component_attribute(kind, *id, *name, *old_value, *new_value);
  return val::undefined();
}

val run_observed(const ComponentKind& kind, const CallbackArgs&) { return observed_component_attributes(kind); }

val run_validate(const ComponentKind& kind, const CallbackArgs& args) {
  auto id = args.text(0);
  if (!id) return val::undefined();
  auto name = args.text(1);
  if (!name) return val::undefined();
  auto value = args.text(2);
  if (!value) return val::undefined();
  return val(validate_component_attribute(kind, *id, *name, *value));
}

struct LifecycleStep {
  std::string_view placeholder;     // where the element class calls it
  std::string_view page_prefix;     // + the class name
  std::string_view handler_prefix;  // + the class name in snake case
  val (*run)(const ComponentKind& kind, const CallbackArgs& args);
};

// A row added here is both published and substituted. No placeholder may be part of another, since
// each is replaced wherever it occurs in the source.
constexpr LifecycleStep kSteps[] = {
    {"__INIT_SELF_CALLBACK", "initSelf", "init_component_self_", &run_init_self},
    {"__ATTACH_CALLBACK", "attachComponent", "attach_component_", &run_attach},
    {"__DETACH_CALLBACK", "detachComponent", "detach_component_", &run_detach},
    {"__ATTRIBUTE_CHANGED_CALLBACK", "changedComponentAttribute", "changed_component_attribute_",
     &run_attribute_changed},
    {"__OBSERVED_CALLBACK", "observedComponentAttribute", "observed_component_attribute_", &run_observed},
    {"__VALIDATE_ATTRIBUTE", "validateAttribute", "validate_attribute_", &run_validate},
};

// "RestCallSetup" -> "rest_call_setup".
std::string snake_case(std::string_view class_name) {
  std::string out;
  for (char c : class_name) {
    if (text::ascii_lower_char(c) != c) {
      if (!out.empty()) out += '_';
      c = text::ascii_lower_char(c);
    }
    out += c;
  }
  return out;
}

std::string page_name(const LifecycleStep& step, const ComponentKind& kind) {
  return std::string(step.page_prefix) + std::string(kind.class_name);
}

void replace_all(std::string& text, std::string_view placeholder, std::string_view name) {
  // The search resumes behind the inserted name, so a name containing the placeholder could not
  // make the loop endless.
  for (std::size_t at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, at + name.size())) {
    text.replace(at, placeholder.size(), name);
  }
}

}  // namespace

std::vector<CallbackEntry> lifecycle_callbacks(const ComponentKind& kind) {
  std::vector<CallbackEntry> entries;
  std::string snake_name = snake_case(kind.class_name);
  for (const LifecycleStep& step : kSteps) {
    // The lambda holds the kind by reference, so the kind must outlive the entries made from it.
    entries.push_back(CallbackEntry{page_name(step, kind), std::string(step.handler_prefix) + snake_name,
                                    [&kind, run = step.run](const CallbackArgs& args) { return run(kind, args); }});
  }
  return entries;
}

std::string with_lifecycle_names(std::string source, const ComponentKind& kind) {
  for (const LifecycleStep& step : kSteps) replace_all(source, step.placeholder, page_name(step, kind));
  return source;
}

}  // namespace tarnwick::ui
