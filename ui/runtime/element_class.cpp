#include "ui/runtime/element_class.h"

#include <string_view>

#include "ui/runtime/lifecycle_callbacks.h"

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

}  // namespace

std::string element_class_source(const ComponentKind& kind) {
  return with_lifecycle_names(std::string(class_source), kind);
}

}  // namespace tarnwick::ui
