#pragma once
// Every value a template inserts, as element content or inside a double-quoted attribute,
// goes through escape_html. The equals sign is escaped too ("&equals;"), so an inserted
// value can never close or start an attribute, whatever the surrounding markup.

#include <string>
#include <string_view>

namespace tarnwick::ui {

std::string escape_html(std::string_view text);

}  // namespace tarnwick::ui
