/*
 * Keeps the notes around a long response in step with the part on show. A printer's message enters
 * through show_response_part_notes, which stores the body and its measures as a property of the
 * result element and fills both notes. A button in a note leads to show_response_part, which reads
 * that property back and passes it on for drawing. The state between these calls lives in the
 * page, so forgetting the parts means deleting the property and hiding the notes.
 */
#include "ui/screens/response_parts.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "ui/runtime/markup.h"
#include "ui/runtime/page_helpers.h"
#include "ui/screens/response_drawing.h"

namespace tarnwick::ui {
namespace {

using emscripten::val;

constexpr std::string_view note_above = "#response-part";
constexpr std::string_view note_below = "#response-part-end";
// What another part is printed from: {body, columns, mostRows}.
constexpr const char* kept_text = "tarnwickShownText";

constexpr MarkupTemplate part_note_template =
    R"~(<p class="response-part-text">{{text}}</p>)~"
    R"~(<div class="response-part-actions">)~"
    R"~(<button type="button" class="button-secondary" onclick="showResponsePart({{previous}})"{{no_previous}}>)~"
    R"~(Previous part</button>)~"
    R"~(<button type="button" class="button-secondary" onclick="showResponsePart({{next}})"{{no_next}}>)~"
    R"~(Next part</button>)~"
    R"~(</div>)~";

// "6,634,444".
std::string grouped(std::size_t number) {
  std::string digits = std::to_string(number);
  // Commas go in from the right, so positions further left stay valid: 6634444 gets one at 4, then
  // at 1. Stopping at 3 keeps 100000 from starting with a comma and the unsigned subtraction from
  // wrapping.
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

struct ShownPart {
  std::size_t part = 1;  // counted from 1
  std::size_t parts = 1;
  std::size_t first_line = 1;
  std::size_t last_line = 1;
  std::size_t lines = 1;
};

Markup part_note(const ShownPart& shown) {
  const std::string text = "Part " + grouped(shown.part) + " of " + grouped(shown.parts) + " is shown: lines " +
                           grouped(shown.first_line) + "\u2013" + grouped(shown.last_line) + " of " +
                           grouped(shown.lines) +
                           ". The whole text is too long to lay out at once, so find and copy reach this part only.";
  // Both targets are clamped to existing parts: part 1 of 3 gives previous 1 (disabled) and next
  // 2, part 3 gives previous 2 and next 3 (disabled).
  return fill_markup(part_note_template, {{"text", text},
                                          {"previous", std::to_string(std::max<std::size_t>(shown.part, 2) - 1)},
                                          {"no_previous", shown.part > 1 ? "" : " disabled"},
                                          {"next", std::to_string(std::min(shown.part + 1, shown.parts))},
                                          {"no_next", shown.part < shown.parts ? "" : " disabled"}});
}

void set_notes_hidden(bool hidden) {
  for (std::string_view selector : {note_above, note_below}) {
    if (std::optional<val> note = find_single_element(selector)) {
      if (hidden) {
        set_element_attribute(*note, "hidden", "");
        // Emptying the note also removes its buttons, so none remains that names a part of an
        // earlier body.
        note->set("textContent", val(""));
      } else {
        remove_element_attribute(*note, "hidden");
      }
    }
  }
}

}  // namespace

void show_response_part_notes(val& result, const val& body, const TextBox& box, const val& message) {
  // A whole text also clears what an earlier, longer response left on the element.
  if (message["parts"].as<std::size_t>() < 2) {
    forget_response_parts(result);
    return;
  }
  val kept = val::object();
  kept.set("body", body);
  kept.set("columns", box.columns);
  kept.set("mostRows", box.most_rows);
  result.set(kept_text, kept);
  // The message counts parts from 0, the notes and their buttons from 1; the line numbers are
  // taken as sent.
  const ShownPart shown{message["part"].as<std::size_t>() + 1, message["parts"].as<std::size_t>(),
                        message["firstLine"].as<std::size_t>(), message["lastLine"].as<std::size_t>(),
                        message["lines"].as<std::size_t>()};
  const Markup note = part_note(shown);
  set_inner_html_of(note_above, note);
  set_inner_html_of(note_below, note);
  set_notes_hidden(false);
}

void forget_response_parts(val& result) {
  result.delete_(kept_text);
  set_notes_hidden(true);
}

void show_response_part(std::size_t part) {
  std::optional<val> result = find_single_element("#request-result");
  if (!result) return;
  const val kept = (*result)[kept_text];
  // With nothing kept, as after forget_response_parts, there is no body to draw from.
  if (kept.isUndefined()) return;
  const TextBox box{kept["columns"].as<std::size_t>(), kept["mostRows"].as<std::size_t>()};
  // The part is read from its start.
  if (std::optional<val> note = find_single_element(note_above)) note->call<void>("scrollIntoView");
  // Back to counting from 0; 0 is treated as 1, so the unsigned subtraction cannot wrap.
  draw_response_part(*result, kept["body"], box, std::max<std::size_t>(part, 1) - 1);
}

}  // namespace tarnwick::ui
