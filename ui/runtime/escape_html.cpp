/*
 * Copies the text byte by byte in a single pass, writing six markup characters as references, so
 * the ampersand of an inserted "&lt;" is not escaped a second time.
 */
#include "ui/runtime/escape_html.h"

namespace tarnwick::ui {

std::string escape_html(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '\'': out += "&apos;"; break;
      case '"': out += "&quot;"; break;
      case '<': out += "&lt;"; break;
      case '=': out += "&equals;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace tarnwick::ui
