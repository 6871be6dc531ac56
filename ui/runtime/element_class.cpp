#include "ui/runtime/element_class.h"

#include <string>

#include "ui/runtime/lifecycle_callbacks.h"
#include "ui/runtime/page_scripts.h"

namespace tarnwick::ui {

std::string element_class_source(const ComponentKind& kind) {
  return with_lifecycle_names(std::string(page_script("runtime/scripts/element_class.js")), kind);
}

}  // namespace tarnwick::ui
