#pragma once
// The one element class source text shared by both component kinds. Its placeholders
// stand for the kind's lifecycle callbacks: global names looked up when the element calls
// them, not when the class is built.

#include <string>

#include "ui/runtime/component.h"

namespace tarnwick::ui {

// The source text with the kind's callback names in place of the six placeholders; the
// body of a page function that returns the class.
std::string element_class_source(const ComponentKind& kind);

}  // namespace tarnwick::ui
