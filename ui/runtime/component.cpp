/*
 * Keeps one record per element id and runs the element's lifecycle on it. init_component_self
 * creates the record; attaching, attribute changes and validation look it up by kind and id, and
 * detaching removes it. An id without a record is logged and nothing is stored or drawn. The state
 * is a vector in the order of the kind's fields, reached through short borrows that must end
 * before drawing, since drawing can call back into these functions.
 */
#include "ui/runtime/component.h"

#include <cstdint>
#include <map>
#include <unordered_map>

#include "ui/runtime/console.h"
#include "ui/runtime/element_class.h"
#include "ui/runtime/js_helpers.h"

namespace tarnwick::ui {
namespace {

using emscripten::val;
using Record = std::shared_ptr<Component>;
using Registry = std::unordered_map<std::string, Record>;

// One registry per kind, so a component created while another kind draws never touches
// the registry in use.
Registry& registry_of(const ComponentKind& kind) {
  // The key is the address of the kind, so a copy of a kind would get its own, empty registry. A
  // std::map leaves references to its values valid when another kind is added.
  static std::map<const ComponentKind*, Registry> registries;
  return registries[&kind];
}

// Shared by both kinds: app-1, then rest-call-setup-2, …
std::uint32_t next_id = 1;

// Copies the record reference out, so nothing of the registry is held while it is used.
Record find_record(const ComponentKind& kind, const std::string& id) {
  Registry& registry = registry_of(kind);
  auto found = registry.find(id);
  return found == registry.end() ? nullptr : found->second;
}

// Writes index on a match only. The position found here is also the position of the field's value
// in the component state.
const ObservedAttribute* find_field(const ComponentKind& kind, std::string_view name,
                                    std::size_t* index) {
  for (std::size_t at = 0; at < kind.fields.size(); ++at) {
    if (kind.fields[at].name == name) {
      *index = at;
      return &kind.fields[at];
    }
  }
  return nullptr;
}

// Adds one value per field in field order, with the variant alternative that fits the field's
// type. The std::get in get_attribute and the shared index both depend on this.
ComponentState initial_state(const ComponentKind& kind) {
  ComponentState state;
  for (const ObservedAttribute& field : kind.fields) {
    if (field.type == FieldType::Text) {
      state.emplace_back(std::string());
    } else {
      state.emplace_back(false);
    }
  }
  return state;
}

}  // namespace

Component::Component(std::string id, const ComponentKind& kind)
    : id_(std::move(id)), kind_(kind), state_(initial_state(kind)) {}

std::string Component::get_attribute(std::string_view name) const {
  std::size_t index = 0;
  const ObservedAttribute* field = find_field(kind_, name, &index);
  if (field == nullptr || field->type != FieldType::Text) {
    console_error({page_text("No field"), page_text(name), page_text("in"), page_text(kind_.class_name),
                   page_text("can't get it")});
    return {};
  }
  // The result is copied before the borrow ends, so the caller holds no reference into the state.
  auto state = state_.read();
  return std::get<std::string>((*state)[index]);
}

void Component::set_inner_html(const Markup& markup) const {
  // getElementById finds only elements in the document, so a component whose element is not there
  // draws nothing.
  val element = val::global("document").call<val>("getElementById", id_);
  if (element.isNull() || !element.instanceof(val::global("HTMLElement"))) return;
  // Nested custom elements in the markup run their callbacks during this assignment, so no borrow
  // of the state may be open here.
  element.set("innerHTML", page_text(markup.html()));
}

void Component::store_attribute(std::string_view name, std::string_view new_value) {
  std::size_t index = 0;
  const ObservedAttribute* field = find_field(kind_, name, &index);
  if (field == nullptr) {
    console_error({page_text("No field"), page_text(name), page_text("in"), page_text(kind_.class_name),
                   page_text("can't set it to"), page_text(new_value)});
    return;
  }
  auto state = state_.write();
  // Text takes any value. A Boolean changes on exactly "true" or "false"; other text, such as the
  // empty text sent for a removed attribute, leaves the former value.
  if (field->type == FieldType::Text) {
    (*state)[index] = std::string(new_value);
  } else if (new_value == "true" || new_value == "false") {
    (*state)[index] = new_value == "true";
  }
}

bool Component::accepts_attribute(std::string_view name, std::string_view value) const {
  std::size_t index = 0;
  const ObservedAttribute* field = find_field(kind_, name, &index);
  auto state = state_.read();  // validation reads the record like any other access
  // Names that are not fields are accepted, because the element's setAttribute sends every
  // attribute except id through this check, "class" for example.
  if (field == nullptr || field->type == FieldType::Text) return true;
  if (value == "true" || value == "false") return true;
  console_error({page_text("Failed to parse attribute:"), page_text(name), page_text("with value:"), page_text(value),
                 page_text("in set_attribute")});
  return false;
}

std::string init_component_self(const ComponentKind& kind, std::string current_id) {
  // An empty id draws on the counter: prefix "app-" with next_id 1 gives "app-1" and leaves 2 for
  // the next component of either kind. A given id is kept and the counter stays put.
  std::string id = current_id.empty() ? std::string(kind.id_prefix) + std::to_string(next_id++) : std::move(current_id);
  // An id that is already registered gets a new record with initial state in place of the old one.
  registry_of(kind)[id] = std::make_shared<Component>(id, kind);
  return id;
}

void attach_component(const ComponentKind& kind, const std::string& id) {
  Record record = find_record(kind, id);
  if (!record) {
    console_error({page_text("Component id not found in connect."), page_text(id)});
    return;
  }
  kind.render(*record);
}

void detach_component(const ComponentKind& kind, const std::string& id) {
  if (!find_record(kind, id)) {
    console_error({page_text("Component id not found in disconnected."), page_text(id)});
    return;
  }
  registry_of(kind).erase(id);
}

void changed_component_attribute(const ComponentKind& kind, const std::string& id, const std::string& name,
                                 const std::string& /*old_value*/, const std::string& new_value) {
  Record record = find_record(kind, id);
  if (!record) {
    console_error({page_text("Component id not found in changed attribute."), page_text(id)});
    return;
  }
  // Stored before the redraw test, so that the render reads the new value.
  record->store_attribute(name, new_value);
  // The write borrow is released before drawing: the render may re-enter this kind.
  if (name == kind.redraw_field) kind.render(*record);
}

// The browser reads this list once, when the element is defined, and reports changes for these
// names alone.
val observed_component_attributes(const ComponentKind& kind) {
  val names = val::array();
  for (const ObservedAttribute& field : kind.fields) names.call<void>("push", page_text(field.name));
  return names;
}

bool validate_component_attribute(const ComponentKind& kind, const std::string& id, const std::string& name,
                                  const std::string& value) {
  Record record = find_record(kind, id);
  if (!record) {
    console_error({page_text("No component found for"), page_text(id)});
    // A false answer makes the element's setAttribute throw a TypeError, so the attribute is not
    // set.
    return false;
  }
  return record->accepts_attribute(name, value);
}

void define_component(const ComponentKind& kind) {
  Attempt built = attempt_compile_and_run(element_class_source(kind));
  if (!built.ok) {
    console_error({page_text("Failed to register class for " + std::string(kind.tag))});
    return;
  }
  Attempt defined =
      attempt_call(val::global("customElements"), "define", {page_text(kind.tag), built.value});
  if (!defined.ok) console_error({page_text("Failed to register component"), page_text(kind.tag)});
}

// The lifecycle callbacks must be on the global object before this runs: defining a tag reads the
// observed attributes and at once upgrades matching elements already in the document, which calls
// them. A kind that fails is logged and the next one is still defined.
void define_components() {
  for (const ComponentKind* kind : page_components()) define_component(*kind);
}

}  // namespace tarnwick::ui
