/*
 * Makes page strings and passes lists of values to a channel of the page console.
 */
#include "ui/runtime/console.h"

namespace tarnwick::ui {
namespace {

using emscripten::val;

void write(const char* channel, std::initializer_list<val> values) {
  val console = val::global("console");
  val arguments = val::array();
  for (const val& value : values) arguments.call<void>("push", value);
  // The number of values is known only at run time, so apply spreads the array into separate
  // arguments.
  console[channel].call<void>("apply", console, arguments);
}

}  // namespace

val page_text(std::string_view text) { return val(std::string(text)); }

void console_log(std::initializer_list<val> values) { write("log", values); }

void console_error(std::initializer_list<val> values) { write("error", values); }

}  // namespace tarnwick::ui
