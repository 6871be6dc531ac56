#pragma once
// The six lifecycle callbacks of a component kind, named after its class: "initSelfApp" is
// registered as "init_component_self_app", "attachComponentRestCallSetup" as
// "attach_component_rest_call_setup", and so on. The element class calls them by these
// names; the callback list publishes them.

#include <string>
#include <vector>

#include "ui/runtime/callbacks.h"
#include "ui/runtime/component.h"

namespace tarnwick::ui {

// The rows the callback list publishes for `kind`.
std::vector<CallbackEntry> lifecycle_callbacks(const ComponentKind& kind);

// The element class's source with the names of `kind`'s callbacks in place of the
// placeholders (see element_class.cpp).
std::string with_lifecycle_names(std::string source, const ComponentKind& kind);

}  // namespace tarnwick::ui
