#pragma once
// The scripts the page module compiles at run time (runtime/scripts/, screens/scripts/),
// built into the module.

#include <span>
#include <string_view>

#include "common/embedded/embedded_file.h"

namespace tarnwick::ui {

std::span<const EmbeddedFile> embedded_page_scripts();

// One of those scripts by its path under ui/ ("runtime/scripts/js_helpers.js").
inline std::string_view page_script(std::string_view name) { return embedded_script(embedded_page_scripts(), name); }

}  // namespace tarnwick::ui
