// The class of every custom element, as the body of a function that returns it; the start
// code compiles it once per kind after naming that kind's lifecycle callbacks in place of the
// __NAME_CALLBACK words (lifecycle_callbacks.h). Absent attributes reach page code as empty
// text. setAttribute validates through the component once the element has its id, so a bad
// value never reaches the state.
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
