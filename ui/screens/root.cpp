/*
 * Draws the root element by its view attribute and changes screens by writing that attribute. The
 * picker actions pass through a check for unsaved edits first, while set_view and open_project
 * switch without asking.
 */
#include "ui/screens/root.h"

#include "ui/runtime/page_helpers.h"

namespace tarnwick::ui {
namespace {

using emscripten::val;

void render_app(const Component& root) {
  std::string view = root.get_attribute("view");
  if (view == "detail") {
    // The caller that switched to this view hands the request over right after.
    root.set_inner_html(fill_markup("<rest-call-setup></rest-call-setup>"));
  } else if (view == "picker") {
    render_request_picker(root);
  } else {
    // Any other value lands here, "projects" and an empty one included.
    render_project_picker(root);
  }
}

// The editor has unsaved changes while its dirty attribute is "true".
bool editor_is_dirty() {
  // Without an editor on the page there is no attribute, which counts as no unsaved changes.
  std::optional<std::string> dirty = get_attribute_of("rest-call-setup", "dirty");
  return dirty && *dirty == "true";
}

void leave_view_for(std::string_view view) {
  // The view stays as it is while the dialog is open, because changing it would replace the editor
  // and its unsaved input.
  if (editor_is_dirty()) {
    remove_attribute_of("#unsaved-changes-dialog", "hidden");
    return;
  }
  set_view(view);
}

}  // namespace

const ComponentKind& app_kind() {
  static const ComponentKind kind{
      "App",
      "app-root",
      "app-",
      {{"view", FieldType::Text}, {"project_path", FieldType::Text}, {"project_name", FieldType::Text}},
      "view",
      &render_app,
  };
  return kind;
}

std::optional<val> app_root() { return find_single_element("app-root"); }

std::string open_project_path() { return get_attribute_of("app-root", "project_path").value_or(""); }

void set_view(std::string_view view) { set_attribute_of("app-root", "view", view); }

void open_project(const std::string& path, const std::string& name) {
  std::optional<val> root = app_root();
  if (!root) return;
  // The view is written last, so the picker is drawn with the new path and name already in place.
  set_element_attribute(*root, "project_path", path);
  set_element_attribute(*root, "project_name", name);
  set_element_attribute(*root, "view", "picker");
}

void show_project_picker_action() { leave_view_for("projects"); }

void show_request_picker_action() { leave_view_for("picker"); }

}  // namespace tarnwick::ui
