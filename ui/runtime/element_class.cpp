#include "ui/runtime/element_class.h"

#include <string_view>
#include <utility>

namespace tarnwick::ui {
namespace {

// Absent attributes reach page code as empty text. setAttribute validates through the
// component once the element has its id, so a bad value never reaches the state.
constexpr std::string_view class_source = R"JS(
return class extends HTMLElement {
  constructor() {
    super();
    const current = this.getAttribute("id") ?? "";
    const id = __INIT_SELF_CALLBACK(current);
    if (current === "") super.setAttribute("id", id);
  }
  static get observedAttributes() {
    return __OBSERVED_CALLBACK();
  }
  connectedCallback() {
    __ATTACH_CALLBACK(this.getAttribute("id") ?? "");
  }
  disconnectedCallback() {
    __DETACH_CALLBACK(this.getAttribute("id") ?? "");
  }
  attributeChangedCallback(name, oldValue, newValue) {
    __ATTRIBUTE_CHANGED_CALLBACK(this.getAttribute("id") ?? "", name,
      oldValue == null ? "" : String(oldValue), newValue == null ? "" : String(newValue));
  }
  setAttribute(name, value) {
    const id = this.getAttribute("id") ?? "";
    if (name === "id" || id === "") return super.setAttribute(name, value);
    const text = String(value);
    if (!__VALIDATE_ATTRIBUTE(id, name, text)) {
      throw new TypeError(`"${text}" is not a valid value for "${name}"`);
    }
    return super.setAttribute(name, text);
  }
};
)JS";

void replace_all(std::string& text, std::string_view placeholder, std::string_view name) {
  for (std::size_t at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, at + name.size())) {
    text.replace(at, placeholder.size(), name);
  }
}

}  // namespace

std::string element_class_source(const ComponentKind& kind) {
  std::string text(class_source);
  const LifecycleNames& names = kind.callbacks;
  for (auto [placeholder, name] : {std::pair{"__INIT_SELF_CALLBACK", names.init_self},
                                   std::pair{"__ATTACH_CALLBACK", names.attach},
                                   std::pair{"__DETACH_CALLBACK", names.detach},
                                   std::pair{"__ATTRIBUTE_CHANGED_CALLBACK", names.attribute_changed},
                                   std::pair{"__OBSERVED_CALLBACK", names.observed},
                                   std::pair{"__VALIDATE_ATTRIBUTE", names.validate}}) {
    replace_all(text, placeholder, name);
  }
  return text;
}

}  // namespace tarnwick::ui
