#include "ui/screens/response_raw.h"

#include <optional>
#include <string>

#include "ui/runtime/console.h"
#include "ui/runtime/host_bridge.h"
#include "ui/runtime/page_helpers.h"
#include "ui/screens/clipboard.h"
#include "ui/screens/response_body.h"
#include "ui/screens/response_text_view.h"

namespace tarnwick::ui {
namespace {

using emscripten::val;

constexpr std::string_view raw_block = "#response-raw";
constexpr std::string_view raw_toggle = "#response-raw-toggle";
constexpr std::string_view response_section = "#request-response";
constexpr std::string_view copy_status = "#response-copy-status";

// The preference's name and values, shared with the host's store.
constexpr std::string_view view_preference = "responseView";

// Kept on the block itself, so that it goes when the editor is left.
constexpr const char* kept_body = "tarnwickReceivedBody";
constexpr const char* drawn_mark = "tarnwickDrawn";

bool raw_shown() { return get_attribute_of(raw_toggle, "aria-pressed") == "true"; }

// Draws the kept body into the block once per response, when it is first shown: a user who
// never looks at it pays nothing for it.
void draw_raw_if_needed(val& block) {
  const val body = block[kept_body];
  if (!body.isString() || block[drawn_mark].isTrue()) return;
  show_text_in_result(block, received_body(body));
  block.set(drawn_mark, true);
}

void show_view(bool raw) {
  set_attribute_of(raw_toggle, "aria-pressed", raw ? "true" : "false");
  if (std::optional<val> section = find_single_element(response_section)) {
    if (raw) {
      set_element_attribute(*section, "data-body-view", "raw");
    } else {
      remove_element_attribute(*section, "data-body-view");
    }
  }
  std::optional<val> block = find_single_element(raw_block);
  if (!block) return;
  if (raw) {
    remove_element_attribute(*block, "hidden");
    draw_raw_if_needed(*block);
  } else {
    set_element_attribute(*block, "hidden", "");
  }
}

void remember_view(bool raw) {
  val arguments = val::object();
  arguments.set("name", page_text(view_preference));
  arguments.set("value", page_text(raw ? "raw" : "pretty"));
  run_host_call<bool>({
      .command = "save_preference",
      .texts = {.prepare = "", .call = "Could not remember the response view: ", .read = ""},
      .prepare = arguments_of(arguments),
      .read = [](const val&) -> Result<bool> { return true; },
      // The view still switches; only the next editor will not know.
      .show_failure = [](const std::string& text) { console_error({page_text(text)}); },
      .succeed = [](bool) {},
  });
}

void show_copy_outcome(const std::string& failure) {
  set_text_of(copy_status, failure.empty() ? "Copied." : "Could not copy: " + failure);
}

}  // namespace

void keep_raw_body(const val& body) {
  std::optional<val> block = find_single_element(raw_block);
  if (!block) return;
  block->set("textContent", page_text(""));
  block->set(kept_body, body);
  block->set(drawn_mark, false);
  set_text_of(copy_status, "");
  if (raw_shown()) draw_raw_if_needed(*block);
}

void forget_raw_body() {
  std::optional<val> block = find_single_element(raw_block);
  if (!block) return;
  block->set("textContent", page_text(""));
  block->set(kept_body, val::undefined());
  block->set(drawn_mark, false);
  set_text_of(copy_status, "");
}

void apply_response_view_preference() {
  run_host_call<bool>({
      .command = "load_preferences",
      .texts = {.prepare = "", .call = "Could not read preferences: ", .read = ""},
      .prepare = no_arguments(),
      .read = [](const val& preferences) -> Result<bool> {
        const bool is_object = preferences.typeOf().as<std::string>() == "object" && !preferences.isNull();
        if (!is_object) return false;
        const val view = preferences[std::string(view_preference)];
        return view.isString() && view.as<std::string>() == "raw";
      },
      .show_failure = [](const std::string& text) { console_error({page_text(text)}); },
      // Only the editor's first look: a toggle pressed meanwhile is the user's newer choice.
      .succeed =
          [](bool raw) {
            std::optional<val> toggle = find_single_element(raw_toggle);
            if (!toggle || get_element_attribute(*toggle, "data-user-chose")) return;
            show_view(raw);
          },
  });
}

void toggle_response_raw() {
  const bool raw = !raw_shown();
  set_attribute_of(raw_toggle, "data-user-chose", "true");
  show_view(raw);
  remember_view(raw);
}

void copy_response_headers() {
  std::optional<val> box = find_single_element("#response-headers");
  if (!box) return;
  copy_text((*box)["textContent"], &show_copy_outcome);
}

}  // namespace tarnwick::ui
