#include "ui/screens/confirm_dialog.h"

#include <optional>

#include "ui/runtime/console.h"
#include "ui/runtime/page_helpers.h"

namespace tarnwick::ui {
namespace {

using emscripten::val;

std::optional<val> part_of(const val& dialog, const char* selector) {
  val found = dialog.call<val>("querySelector", page_text(selector));
  if (found.isNull()) return std::nullopt;
  return found;
}

}  // namespace

void open_confirm_dialog(std::string_view dialog, std::string_view key_attribute, std::string_view key,
                         std::string_view title) {
  std::optional<val> found = find_single_element(dialog);
  if (!found) return;
  set_element_attribute(*found, key_attribute, key);
  if (std::optional<val> heading = part_of(*found, "h2")) heading->set("textContent", page_text(title));
  if (std::optional<val> error_line = part_of(*found, ".dialog-error")) {
    error_line->set("textContent", page_text(""));
    set_element_attribute(*error_line, "hidden", "");
  }
  remove_element_attribute(*found, "hidden");
  if (std::optional<val> cancel = part_of(*found, "[data-dialog-cancel]")) cancel->call<void>("focus");
}

void show_confirm_dialog_error(std::string_view dialog, const std::string& text) {
  std::optional<val> found = find_single_element(dialog);
  if (!found) return;
  if (std::optional<val> error_line = part_of(*found, ".dialog-error")) {
    error_line->set("textContent", page_text(text));
    remove_element_attribute(*error_line, "hidden");
  }
}

}  // namespace tarnwick::ui
