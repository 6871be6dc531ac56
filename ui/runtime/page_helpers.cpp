#include "ui/runtime/page_helpers.h"

#include "ui/runtime/console.h"
#include "ui/runtime/js_helpers.h"

namespace tarnwick::ui {

using emscripten::val;

namespace {

// The value of an input, text area or select; empty for any other element.
std::string value_of_field(const val& element) {
  for (const char* field_class : {"HTMLInputElement", "HTMLTextAreaElement", "HTMLSelectElement"}) {
    if (element.instanceof(val::global(field_class))) return element["value"].as<std::string>();
  }
  return {};
}

}  // namespace

std::optional<val> find_single_element(std::string_view selector) {
  val matches = val::global("document").call<val>("querySelectorAll", page_text(selector));
  unsigned count = matches["length"].as<unsigned>();
  if (count == 0) return std::nullopt;
  if (count > 1) {
    console_error({page_text("Expecting a single element, found " + std::to_string(count) + " instead, for " +
                             std::string(selector))});
  }
  val first = matches[0];
  // Only the first match is tested. If it is not an HTMLElement, for instance an SVG element, the
  // answer is nullopt even when a later match is one.
  if (!first.instanceof(val::global("HTMLElement"))) return std::nullopt;
  return first;
}

std::optional<val> first_element(std::string_view selector) {
  val found = val::global("document").call<val>("querySelector", page_text(selector));
  if (found.isNull() || !found.instanceof(val::global("HTMLElement"))) return std::nullopt;
  return found;
}

std::string first_field_value(std::string_view selector) {
  std::optional<val> element = first_element(selector);
  return element ? value_of_field(*element) : std::string();
}

void set_text_all(std::string_view selector, std::string_view text) {
  val matches = val::global("document").call<val>("querySelectorAll", page_text(selector));
  unsigned count = matches["length"].as<unsigned>();
  val content = page_text(text);
  // querySelectorAll gives a static list, so replacing content that holds another match does not
  // shift the indexes.
  for (unsigned at = 0; at < count; ++at) matches[at].set("textContent", content);
}

std::string read_field_value(std::string_view selector) {
  std::optional<val> element = find_single_element(selector);
  return element ? value_of_field(*element) : std::string();
}

std::optional<std::string> get_element_attribute(const val& element, std::string_view name) {
  val value = element.call<val>("getAttribute", page_text(name));
  // getAttribute answers null for an absent attribute, which has to be sorted out before the
  // conversion to text.
  if (value.isNull()) return std::nullopt;
  return value.as<std::string>();
}

void set_element_attribute(const val& element, std::string_view name, std::string_view value) {
  // A component element may refuse the value with a TypeError; the old value stays.
  (void)attempt_call(element, "setAttribute", {page_text(name), page_text(value)});
}

void remove_element_attribute(const val& element, std::string_view name) {
  (void)attempt_call(element, "removeAttribute", {page_text(name)});
}

std::optional<std::string> get_attribute_of(std::string_view selector, std::string_view name) {
  std::optional<val> element = find_single_element(selector);
  if (!element) return std::nullopt;
  return get_element_attribute(*element, name);
}

void set_attribute_of(std::string_view selector, std::string_view name, std::string_view value) {
  if (std::optional<val> element = find_single_element(selector)) set_element_attribute(*element, name, value);
}

void remove_attribute_of(std::string_view selector, std::string_view name) {
  if (std::optional<val> element = find_single_element(selector)) remove_element_attribute(*element, name);
}

// The page does not parse textContent as markup, so the text goes in unescaped.
void set_text_of(std::string_view selector, std::string_view text) {
  if (std::optional<val> element = find_single_element(selector)) element->set("textContent", page_text(text));
}

void set_element_inner_html(const val& element, const Markup& markup) {
  // The copy is a second handle to the same page element, so the change reaches the document.
  val target = element;  // val::set is not const
  target.set("innerHTML", page_text(markup.html()));
}

void append_element_html(const val& element, const Markup& markup) {
  (void)attempt_call(element, "insertAdjacentHTML", {page_text("beforeend"), page_text(markup.html())});
}

void set_inner_html_of(std::string_view selector, const Markup& markup) {
  if (std::optional<val> element = find_single_element(selector)) set_element_inner_html(*element, markup);
}

// Sets the value property, not the attribute, so a field shows the text even after the user has
// typed in it. The page fires no input event for this.
void set_value_of(std::string_view selector, std::string_view value) {
  if (std::optional<val> element = find_single_element(selector)) element->set("value", page_text(value));
}

}  // namespace tarnwick::ui
