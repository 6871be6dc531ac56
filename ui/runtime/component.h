#pragma once
// Custom page elements driven by component objects that live in page code. The element
// only forwards its lifecycle to the global callbacks of its kind; the component keeps its
// state (one field per observed attribute) in a registry keyed by the element's id and
// draws itself by replacing the element's inner HTML.

#include <emscripten/val.h>

#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ui/runtime/borrow_cell.h"
#include "ui/runtime/markup.h"

namespace tarnwick::ui {

class Component;

enum class FieldType { Text, Boolean };

struct ObservedAttribute {
  std::string_view name;
  FieldType type;
};

struct ComponentKind {
  std::string_view class_name;  // "App"; also names its lifecycle callbacks
  std::string_view tag;         // "app-root"
  std::string_view id_prefix;   // "app-"
  std::vector<ObservedAttribute> fields;  // in the order the element observes them
  std::string_view redraw_field;  // a change of this field draws the component again
  void (*render)(const Component& component);
};

using FieldValue = std::variant<std::string, bool>;
using ComponentState = std::vector<FieldValue>;  // one value per field of the kind

// A component record; the registry holds one reference and every lifecycle call or
// render takes its own, so a record removed during a render lives until the render ends.
class Component {
 public:
  Component(std::string id, const ComponentKind& kind);

  const std::string& id() const { return id_; }
  const ComponentKind& kind() const { return kind_; }

  // A copy of the named text field ("" and a console message for a name that is none).
  std::string get_attribute(std::string_view name) const;
  // Replaces the inner HTML of the element with this component's id, if there is one.
  void set_inner_html(const Markup& markup) const;

  // Lifecycle steps, see component.cpp.
  void store_attribute(std::string_view name, std::string_view new_value);
  bool accepts_attribute(std::string_view name, std::string_view value) const;

 private:
  std::string id_;
  const ComponentKind& kind_;
  BorrowCell<ComponentState> state_;
};

// The generic lifecycle handlers behind each kind's six callbacks (lifecycle_callbacks.h).
std::string init_component_self(const ComponentKind& kind, std::string current_id);
void attach_component(const ComponentKind& kind, const std::string& id);
void detach_component(const ComponentKind& kind, const std::string& id);
void changed_component_attribute(const ComponentKind& kind, const std::string& id, const std::string& name,
                                 const std::string& old_value, const std::string& new_value);
emscripten::val observed_component_attributes(const ComponentKind& kind);
bool validate_component_attribute(const ComponentKind& kind, const std::string& id, const std::string& name,
                                  const std::string& value);

// The page's component kinds in the order their classes are defined (filled by the
// screens, see ui/screens/callback_table.cpp).
const std::vector<const ComponentKind*>& page_components();

// Start step: builds each kind's element class and defines it under its tag.
void define_components();
void define_component(const ComponentKind& kind);

}  // namespace tarnwick::ui
