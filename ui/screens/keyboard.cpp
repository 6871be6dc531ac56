// The keyboard beyond the save shortcut, from one window keydown listener: Escape closes the
// open dialog as its cancelling choice, Enter adds the typed project folder, Ctrl+Enter
// sends, Ctrl+N starts a new request, Ctrl+K (or "/" outside a text field) goes to the list
// filter, and Up, Down and Enter in a filter move through its list and open a card.
// Ctrl also stands for Meta throughout, as it does for saving.

#include "ui/screens/keyboard.h"

#include <optional>
#include <string>

#include "ui/runtime/page_helpers.h"
#include "ui/screens/card_list.h"
#include "ui/screens/editor.h"
#include "ui/screens/root.h"

namespace tarnwick::ui {
namespace {

using emscripten::val;

std::string key_of(const val& event) { return event["key"].isString() ? event["key"].as<std::string>() : ""; }

bool held(const val& event, const char* modifier) { return event[modifier].as<bool>(); }

bool command_held(const val& event) { return held(event, "ctrlKey") || held(event, "metaKey"); }

std::string current_view() { return get_attribute_of("app-root", "view").value_or(""); }

bool in_editor() { return find_single_element("#request-name-input").has_value(); }

// The dialog on top: the last open one in document order.
std::optional<val> open_dialog() {
  val open = val::global("document").call<val>("querySelectorAll", val(".leave-dialog:not([hidden])"));
  unsigned count = open["length"].as<unsigned>();
  if (count == 0) return std::nullopt;
  return open[count - 1];
}

// Each dialog's cancelling choice: the choice that changes nothing and loses nothing.
void cancel_dialog(const val& dialog) {
  std::string id = dialog["id"].as<std::string>();
  if (id == "unsaved-changes-dialog") {
    keep_editing();
  } else if (id == "project-folder-dialog") {
    hide_project_folder_dialog_action();
  } else if (id == "gitignore-warning-dialog") {
    cancel_gitignore_warning();
  } else {
    val cancel = dialog.call<val>("querySelector", val("[data-dialog-cancel]"));
    if (!cancel.isNull()) cancel.call<void>("click");
  }
}

std::string target_id(const val& event) {
  val target = event["target"];
  if (target.isNull() || target.isUndefined() || !target["id"].isString()) return "";
  return target["id"].as<std::string>();
}

// Typing "/" into a field types a slash; only elsewhere does it mean "find".
bool typing_in_a_field(const val& event) {
  val target = event["target"];
  if (target.isNull() || target.isUndefined()) return false;
  if (target["isContentEditable"].isTrue()) return true;
  for (const char* field : {"HTMLInputElement", "HTMLTextAreaElement", "HTMLSelectElement"}) {
    if (target.instanceof(val::global(field))) return true;
  }
  return false;
}

CardList* list_of_filter(const std::string& id) {
  if (id == "request-filter") return &request_cards();
  if (id == "project-filter") return &project_cards();
  return nullptr;
}

// The filter of the list on screen, if any.
std::optional<val> shown_filter() {
  if (auto filter = find_single_element("#request-filter")) return filter;
  return find_single_element("#project-filter");
}

void focus_filter(const val& event) {
  std::optional<val> filter = shown_filter();
  if (!filter) return;
  event.call<void>("preventDefault");
  filter->call<void>("focus");
  filter->call<void>("select");
}

bool filter_key(const val& event, const std::string& key) {
  CardList* list = list_of_filter(target_id(event));
  if (list == nullptr || command_held(event) || held(event, "altKey")) return false;
  if (key == "ArrowDown" || key == "ArrowUp") {
    list->move_selection(key == "ArrowDown" ? 1 : -1);
  } else if (key == "Enter") {
    list->open_selected();
  } else {
    return false;
  }
  event.call<void>("preventDefault");
  return true;
}

void start_new_request(const val& event) {
  const std::string view = current_view();
  if (view != "picker" && view != "detail") return;
  event.call<void>("preventDefault");
  std::optional<std::string> dirty = get_attribute_of("rest-call-setup", "dirty");
  if (dirty && *dirty == "true") {
    show_failure_status("Save or discard your changes before starting a new request.");
    return;
  }
  new_request();
}

}  // namespace

void handle_shortcut_key(const val& event) {
  if (event["defaultPrevented"].isTrue() || event["isComposing"].isTrue()) return;
  const std::string key = key_of(event);

  // While a dialog is open the keys belong to it.
  if (std::optional<val> dialog = open_dialog()) {
    if (key == "Escape") {
      event.call<void>("preventDefault");
      cancel_dialog(*dialog);
    } else if (key == "Enter" && target_id(event) == "project-folder-input") {
      event.call<void>("preventDefault");
      add_project();
    }
    return;
  }

  if (filter_key(event, key)) return;
  if (command_held(event) && !held(event, "altKey")) {
    if (key == "Enter" && in_editor()) {
      event.call<void>("preventDefault");
      post_request();
    } else if (key == "n" || key == "N") {
      start_new_request(event);
    } else if (key == "k" || key == "K") {
      focus_filter(event);
    }
    return;
  }
  if (key == "/" && !held(event, "altKey") && !typing_in_a_field(event)) focus_filter(event);
}

void reveal_more_cards() {
  request_cards().show_more_when_near();
  project_cards().show_more_when_near();
}

}  // namespace tarnwick::ui
