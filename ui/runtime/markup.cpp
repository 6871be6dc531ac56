/*
 * Turns a template and its holes into markup. A text is escaped once, when its Hole is
 * constructed; fill_markup then walks the template from left to right and pastes the stored
 * content unchanged.
 */
#include "ui/runtime/markup.h"

namespace tarnwick::ui {
namespace {

constexpr std::string_view kHoleOpen = "{{";
constexpr std::string_view kHoleClose = "}}";

// If two holes share a name, the first in the list wins.
const Hole* find_hole(std::initializer_list<Hole> holes, std::string_view name) {
  for (const Hole& hole : holes) {
    if (hole.name() == name) return &hole;
  }
  return nullptr;
}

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

}  // namespace

// Only a view of the name is kept, so its characters must outlive the hole; the content is an own
// copy.
Hole::Hole(std::string_view name, std::string_view text) : name_(name), content_(escape_html(text)) {}

Markup fill_markup(MarkupTemplate pattern, std::initializer_list<Hole> holes) {
  std::string_view text = pattern.text();
  Markup markup;
  std::string& out = markup.html_;
  out.reserve(text.size());
  std::size_t at = 0;
  // In "{{name}}!" open is 0 and close is 6, so the name is the 4 characters from 2 and the scan
  // goes on at 8. Only the template is scanned: braces inside inserted content are not taken for
  // holes.
  while (at < text.size()) {
    std::size_t open = text.find(kHoleOpen, at);
    std::size_t close = open == std::string_view::npos ? open : text.find(kHoleClose, open + kHoleOpen.size());
    // An opening without a closing is ordinary text, appended with the rest after the loop.
    if (close == std::string_view::npos) break;
    out.append(text, at, open - at);
    std::string_view name = text.substr(open + kHoleOpen.size(), close - open - kHoleOpen.size());
    if (const Hole* hole = find_hole(holes, name)) {
      out += hole->content();
    } else {
      out.append(text, open, close + kHoleClose.size() - open);
    }
    at = close + kHoleClose.size();
  }
  out.append(text.substr(at));
  return markup;
}

}  // namespace tarnwick::ui
