#pragma once
// Document helpers shared by all screens. Steps that address an element that is not on the
// page do nothing; failures of attribute calls are ignored by design (a validated
// attribute that is refused simply keeps its old value).

#include <emscripten/val.h>

#include <optional>
#include <string>
#include <string_view>

#include "ui/runtime/markup.h"

namespace tarnwick::ui {

// The single HTML element matching `selector`, if any. More than one match is logged on
// the error channel and the first one is used.
std::optional<emscripten::val> find_single_element(std::string_view selector);
// The first HTML element matching `selector`, without a message when there are more: for
// what is drawn beside a view and may meet a page holding two of them.
std::optional<emscripten::val> first_element(std::string_view selector);
// The value of the first input, text area or select matching `selector`; "" otherwise.
std::string first_field_value(std::string_view selector);
// Sets the text content of every element matching `selector`.
void set_text_all(std::string_view selector, std::string_view text);
// The value of the single input, text area or select matching `selector`; "" otherwise.
std::string read_field_value(std::string_view selector);

// Attribute access; an absent attribute is nullopt, distinct from "".
std::optional<std::string> get_element_attribute(const emscripten::val& element, std::string_view name);
// Sets an attribute (use "" for boolean attributes such as hidden).
void set_element_attribute(const emscripten::val& element, std::string_view name, std::string_view value);
void remove_element_attribute(const emscripten::val& element, std::string_view name);
// Replaces the element's content with markup made from templates.
void set_element_inner_html(const emscripten::val& element, const Markup& markup);
// Adds markup made from templates after the element's last child.
void append_element_html(const emscripten::val& element, const Markup& markup);

// The same through find_single_element; nothing happens when there is no such element.
std::optional<std::string> get_attribute_of(std::string_view selector, std::string_view name);
void set_attribute_of(std::string_view selector, std::string_view name, std::string_view value);
void remove_attribute_of(std::string_view selector, std::string_view name);
void set_text_of(std::string_view selector, std::string_view text);
void set_inner_html_of(std::string_view selector, const Markup& markup);
void set_value_of(std::string_view selector, std::string_view value);

}  // namespace tarnwick::ui
