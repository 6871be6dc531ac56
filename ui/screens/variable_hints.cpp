// Help with variables in the fields that take them (domain, endpoint, header keys and
// values, body) while an environment is selected: typing "{{" offers the environment's
// names, and the reference under the caret or the pointer shows its value (a secret masked).
//
// The fields keep their own handlers; this listens on the window, so a key it uses for the
// list of names (arrows, Enter, Tab, Escape) is taken before the field sees it.

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "common/variables/references.h"
#include "common/text/ascii_case.h"
#include "common/variables/resolve.h"
#include "ui/runtime/console.h"
#include "ui/runtime/js_helpers.h"
#include "ui/runtime/page_helpers.h"
#include "ui/screens/editor.h"
#include "ui/screens/environments.h"

namespace tarnwick::ui {
namespace {

using emscripten::val;

constexpr std::string_view suggestions = "#variable-suggestions";
constexpr std::string_view hint = "#variable-hint";
// How far around the caret a reference is looked for: names are short, bodies may be huge.
constexpr double look_around = 300;
// A one-line field longer than this is not measured under the pointer.
constexpr double longest_measured_field = 4000;
constexpr std::size_t most_suggestions = 50;
// A body longer than this is not laid out again to find what is under the pointer.
constexpr double longest_mirrored_body = 200'000;

bool shown_anything = false;

bool takes_variables(const val& element) {
  if (element.isNull() || element.isUndefined() || !element.instanceof(val::global("HTMLElement"))) return false;
  std::string id = element["id"].as<std::string>();
  return id == "domain-input" || id == "endpoint-input" || id == "body-input" ||
         id.starts_with("header-key-input-") || id.starts_with("header-value-input-");
}

bool is_name_character(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
         c == '.';
}

// The field's text around a position (UTF-16 index), as UTF-8, with the position in it.
struct Around {
  std::string text;
  std::size_t at = 0;
};

Around around(const val& field, double position) {
  val value = field["value"];
  double length = value["length"].as<double>();
  double start = std::max(0.0, position - look_around);
  double end = std::min(length, position + look_around);
  std::string before = value.call<std::string>("substring", start, position);
  std::string after = value.call<std::string>("substring", position, end);
  return Around{before + after, before.size()};
}

std::optional<double> caret_of(const val& field) {
  val start = field["selectionStart"];
  val end = field["selectionEnd"];
  if (!start.isNumber() || !end.isNumber() || start.as<double>() != end.as<double>()) return std::nullopt;
  return start.as<double>();
}

std::optional<variables::Reference> reference_around(const Around& text) {
  for (const variables::Reference& reference : variables::find_references(text.text)) {
    if (reference.begin < text.at && text.at <= reference.end) return reference;
  }
  return std::nullopt;
}

void hide(std::string_view selector) { set_attribute_of(selector, "hidden", ""); }

// Puts a floating element under `rect` (or at `left`), kept inside the window.
void place(const val& element, const val& rect, std::optional<double> left) {
  double width = val::global("window")["innerWidth"].as<double>();
  double height = val::global("window")["innerHeight"].as<double>();
  double own_height = element["offsetHeight"].as<double>();
  double x = std::clamp(left.value_or(rect["left"].as<double>()), 8.0, std::max(8.0, width - 240));
  double y = rect["bottom"].as<double>() + 4;
  if (y + own_height > height - 8) y = std::max(8.0, std::min(rect["top"].as<double>(), height) - own_height - 4);
  set_element_attribute(element, "style",
                        "left: " + std::to_string(std::lround(x)) + "px; top: " + std::to_string(std::lround(y)) + "px");
}

// ---- the value of one reference ----

std::string hint_text(std::string_view raw, const variables::Reference& reference) {
  variables::Variables values = selected_variables();
  auto found = values.find(reference.name);
  if (found != values.end()) {
    return std::string(raw) + " = " + (found->second.secret ? std::string(variables::secret_mask) : found->second.value);
  }
  if (reference.dynamic && variables::resolve(raw, {}, "").ok()) return std::string(raw) + ": a new value for every send";
  return std::string(raw) + " is not defined in environment \"" + selected_environment() + "\".";
}

void show_hint(const val& field, const Around& text, const variables::Reference& reference,
               std::optional<double> left, std::string_view source) {
  std::optional<val> element = find_single_element(hint);
  if (!element) return;
  std::string_view raw(text.text.data() + reference.begin, reference.end - reference.begin);
  element->set("textContent", page_text(hint_text(raw, reference)));
  set_element_attribute(*element, "data-source", source);
  remove_element_attribute(*element, "hidden");
  place(*element, field.call<val>("getBoundingClientRect"), left);
  shown_anything = true;
}

void update_caret_hint(const val& field) {
  std::optional<double> caret = caret_of(field);
  if (!caret) {
    hide(hint);
    return;
  }
  Around text = around(field, *caret);
  if (std::optional<variables::Reference> reference = reference_around(text)) {
    show_hint(field, text, *reference, std::nullopt, "caret");
  } else {
    hide(hint);
  }
}

// ---- the list of names ----

// The name typed so far after an open "{{" just before the caret.
struct Typed {
  std::string name;
  std::size_t length = 0;  // of what follows the braces (ASCII, so also in UTF-16 units)
};

std::optional<Typed> typed_name(const Around& text) {
  std::string_view before(text.text.data(), text.at);
  std::size_t open = before.rfind("{{");
  if (open == std::string_view::npos) return std::nullopt;
  std::string_view rest = before.substr(open + 2);
  std::size_t blanks = rest.find_first_not_of(" \t");
  std::string_view name = blanks == std::string_view::npos ? std::string_view() : rest.substr(blanks);
  if (!std::all_of(name.begin(), name.end(), is_name_character)) return std::nullopt;
  return Typed{std::string(name), rest.size()};
}

void update_suggestions(const val& field) {
  std::optional<val> list = find_single_element(suggestions);
  if (!list) return;
  std::optional<double> caret = caret_of(field);
  std::optional<Typed> typed = caret ? typed_name(around(field, *caret)) : std::nullopt;
  Markup options;
  std::size_t count = 0;
  if (typed) {
    for (const auto& [name, variable] : selected_variables()) {
      if (!text::starts_with_ignoring_ascii_case(name, typed->name) || count == most_suggestions) continue;
      options += fill_markup(
          R"~(<div role="option" id="variable-suggestion-{{i}}" class="variable-suggestion" )~"
          R"~(aria-selected="{{selected}}" data-name="{{name}}" onmousedown="event.preventDefault()" )~"
          R"~(onclick="chooseVariable(this.dataset.name)">)~"
          R"~(<span class="variable-suggestion-name">{{name}}</span>)~"
          R"~(<span class="variable-suggestion-value">{{value}}</span></div>)~",
          {{"i", std::to_string(count)},
           {"selected", count == 0 ? "true" : "false"},
           {"name", name},
           {"value", variable.secret ? std::string(variables::secret_mask) : variable.value}});
      ++count;
    }
  }
  if (count == 0) {
    hide(suggestions);
    return;
  }
  set_element_inner_html(*list, options);
  set_element_attribute(*list, "data-active", "0");
  remove_element_attribute(*list, "hidden");
  place(*list, field.call<val>("getBoundingClientRect"), std::nullopt);
  shown_anything = true;
}

bool suggestions_open() {
  std::optional<val> list = find_single_element(suggestions);
  return list && !get_element_attribute(*list, "hidden");
}

void move_active(int step) {
  std::optional<val> list = find_single_element(suggestions);
  if (!list) return;
  unsigned count = list->call<val>("querySelectorAll", page_text(".variable-suggestion"))["length"].as<unsigned>();
  if (count == 0) return;
  int active = std::stoi(get_element_attribute(*list, "data-active").value_or("0"));
  set_attribute_of("#variable-suggestion-" + std::to_string(active), "aria-selected", "false");
  active = (active + step + static_cast<int>(count)) % static_cast<int>(count);
  set_element_attribute(*list, "data-active", std::to_string(active));
  std::optional<val> option = find_single_element("#variable-suggestion-" + std::to_string(active));
  if (!option) return;
  set_element_attribute(*option, "aria-selected", "true");
  (void)attempt_call(*option, "scrollIntoView", {val::object()});
}

// Arrows move through the list, Enter or Tab take a name, Escape closes it.
bool handle_list_key(const val& event) {
  if (!suggestions_open()) return false;
  std::string key = event["key"].isString() ? event["key"].as<std::string>() : "";
  if (key == "ArrowDown" || key == "ArrowUp") {
    move_active(key == "ArrowDown" ? 1 : -1);
  } else if (key == "Enter" || key == "Tab") {
    std::string active = get_attribute_of(suggestions, "data-active").value_or("0");
    std::optional<std::string> name = get_attribute_of("#variable-suggestion-" + active, "data-name");
    if (!name) return false;
    choose_variable(*name);
  } else if (key == "Escape") {
    hide(suggestions);
  } else {
    return false;
  }
  event.call<void>("preventDefault");
  event.call<void>("stopPropagation");
  return true;
}

// ---- under the pointer ----

// A copy of the body field's text laid out as the field lays it out, laid over it unseen,
// so that the character under the pointer can be found from the copy's text ranges. It is
// filled again only when the text has changed.
val body_mirror(const val& field) {
  static val mirror = val::null();
  static val mirrored = val::null();
  val document = val::global("document");
  if (mirror.isNull() || !mirror["isConnected"].as<bool>()) {
    mirror = document.call<val>("createElement", page_text("div"));
    mirror.call<void>("setAttribute", page_text("aria-hidden"), page_text("true"));
    document["body"].call<void>("appendChild", mirror);
    mirrored = val::null();
  }
  val style = val::global("window").call<val>("getComputedStyle", field);
  val own = mirror["style"];
  for (const char* property : {"fontFamily", "fontSize", "fontWeight", "fontStyle", "lineHeight", "letterSpacing",
                               "wordSpacing", "tabSize", "paddingTop", "paddingRight", "paddingBottom", "paddingLeft",
                               "borderTopWidth", "borderRightWidth", "borderBottomWidth", "borderLeftWidth",
                               "borderStyle", "boxSizing"}) {
    own.set(property, style[property]);
  }
  val rect = field.call<val>("getBoundingClientRect");
  own.set("position", page_text("fixed"));
  own.set("visibility", page_text("hidden"));
  own.set("pointerEvents", page_text("none"));
  own.set("whiteSpace", page_text("pre-wrap"));
  own.set("overflowWrap", page_text("break-word"));
  own.set("width", page_text(std::to_string(rect["width"].as<double>()) + "px"));
  own.set("left", page_text(std::to_string(rect["left"].as<double>() - field["scrollLeft"].as<double>()) + "px"));
  own.set("top", page_text(std::to_string(rect["top"].as<double>() - field["scrollTop"].as<double>()) + "px"));
  val value = field["value"];
  if (!mirrored.strictlyEquals(value)) {
    mirror.set("textContent", value);
    mirrored = value;
  }
  return mirror;
}

// The UTF-16 position under the pointer in the body field: the first character whose box
// is not before the pointer, found by halving.
std::optional<double> position_in_body(const val& field, const val& event) {
  double length = field["value"]["length"].as<double>();
  if (length == 0 || length > longest_mirrored_body) return std::nullopt;
  val text = body_mirror(field)["firstChild"];
  if (text.isNull()) return std::nullopt;
  double x = event["clientX"].as<double>();
  double y = event["clientY"].as<double>();
  val range = val::global("document").call<val>("createRange");
  auto before_pointer = [&](double at) {
    range.call<void>("setStart", text, at);
    range.call<void>("setEnd", text, at + 1);
    val box = range.call<val>("getBoundingClientRect");
    return box["bottom"].as<double>() <= y || (box["top"].as<double>() <= y && box["right"].as<double>() <= x);
  };
  double low = 0;
  double high = length;
  while (low < high) {
    double middle = std::floor((low + high) / 2);
    if (before_pointer(middle)) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  if (low >= length) return std::nullopt;
  return low + 1;  // the caret position just after the character under the pointer
}

// The UTF-16 position in a one-line field under the pointer, measured with the field's font.
std::optional<double> position_under_pointer(const val& field, const val& event) {
  if (field.instanceof(val::global("HTMLTextAreaElement"))) return position_in_body(field, event);
  if (!field.instanceof(val::global("HTMLInputElement"))) return std::nullopt;
  val value = field["value"];
  double length = value["length"].as<double>();
  if (length == 0 || length > longest_measured_field) return std::nullopt;
  static val context = val::global("document").call<val>("createElement", page_text("canvas")).call<val>(
      "getContext", page_text("2d"));
  val style = val::global("window").call<val>("getComputedStyle", field);
  context.set("font", style["font"]);
  auto pixels = [&style](const char* property) {
    return val::global("parseFloat")(style[property]).as<double>();
  };
  val rect = field.call<val>("getBoundingClientRect");
  double x = event["clientX"].as<double>() - rect["left"].as<double>() - pixels("borderLeftWidth") -
             pixels("paddingLeft") + field["scrollLeft"].as<double>();
  if (x < 0) return std::nullopt;
  double low = 0;
  double high = length;
  while (low < high) {
    double middle = std::floor((low + high + 1) / 2);
    double width = context.call<val>("measureText", value.call<val>("substring", 0.0, middle))["width"].as<double>();
    if (width <= x) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  if (low >= length) return std::nullopt;  // beyond the text
  return low + 0.5 < length ? low + 1 : low;  // inside the character after `low`
}

void update_hover_hint(const val& event) {
  val field = event["target"];
  std::optional<val> element = find_single_element(hint);
  if (!element) return;
  std::optional<double> position = takes_variables(field) ? position_under_pointer(field, event) : std::nullopt;
  if (position) {
    Around text = around(field, *position);
    if (std::optional<variables::Reference> reference = reference_around(text)) {
      show_hint(field, text, *reference, event["clientX"].as<double>(), "pointer");
      return;
    }
  }
  if (get_element_attribute(*element, "data-source") == "pointer") hide(hint);
}

void hide_all() {
  if (!shown_anything) return;
  hide(suggestions);
  hide(hint);
  shown_anything = false;
}

}  // namespace

Markup variable_hints_markup() {
  return fill_markup(
      R"~(<div id="variable-suggestions" class="variable-suggestions" role="listbox" aria-label="Variables" hidden></div>)~"
      R"~(<div id="variable-hint" class="variable-hint" role="tooltip" hidden></div>)~");
}

void install_variable_hints() {
  static bool installed = false;
  if (installed) return;
  val handler = val::global("variableHintEvent");
  if (handler.typeOf().as<std::string>() != "function") return;
  installed = true;
  val window = val::global("window");
  for (const char* type : {"input", "keydown", "keyup", "click", "focusin", "focusout", "mousemove", "scroll"}) {
    window.call<void>("addEventListener", page_text(type), handler, val(true));
  }
}

void variable_hint_event(const val& event) {
  std::string type = event["type"].as<std::string>();
  if (selected_environment().empty() || !find_single_element("#request-name-input")) {
    hide_all();
    return;
  }
  val field = event["target"];
  if (type == "keydown") {
    handle_list_key(event);
    return;
  }
  if (type == "mousemove") {
    update_hover_hint(event);
    return;
  }
  // What floats is placed once: a scroll would leave it over other text.
  if (type == "focusout" || type == "scroll" || !takes_variables(field)) {
    hide_all();
    return;
  }
  if (type == "input") {
    update_suggestions(field);
  } else if (type == "click" || type == "focusin" ||
             (type == "keyup" && !(event["key"].isString() && (event["key"].as<std::string>() == "ArrowDown" ||
                                                               event["key"].as<std::string>() == "ArrowUp")))) {
    // The caret moved: the list stays only while it still follows an open "{{".
    if (suggestions_open()) update_suggestions(field);
  }
  update_caret_hint(field);
}

void choose_variable(const std::string& name) {
  val field = val::global("document")["activeElement"];
  if (!takes_variables(field)) return;
  std::optional<double> caret = caret_of(field);
  if (!caret) return;
  Around text = around(field, *caret);
  std::optional<Typed> typed = typed_name(text);
  if (!typed) return;
  // Through the closing braces when the reference is already closed after the caret.
  std::string_view after(text.text.data() + text.at, text.text.size() - text.at);
  std::size_t name_rest = 0;
  while (name_rest < after.size() && is_name_character(after[name_rest])) ++name_rest;
  std::size_t end = after.find_first_not_of(" \t", name_rest);
  std::size_t replaced_after = end != std::string_view::npos && after.substr(end).starts_with("}}") ? end + 2 : name_rest;
  double start = *caret - static_cast<double>(typed->length);
  (void)attempt_call(field, "setRangeText",
                     {page_text(name + "}}"), val(start), val(*caret + static_cast<double>(replaced_after)),
                     page_text("end")});
  hide(suggestions);
  update_request();
  update_caret_hint(field);
}

}  // namespace tarnwick::ui
