#include "ui/screens/response_body.h"

#include <emscripten/emscripten.h>

#include <optional>
#include <string>

#include "common/json/pretty_body_fast.h"

// The browser's own number formatting gives the shortest digits that read back as the
// same double; the module's libc can only find them by trial, far more slowly. A JSON
// number text goes in, its shortest form comes out (ASCII, at most 25 bytes).
// clang-format off
EM_JS(int, write_shortest_number, (const char* number, int length, char* out, int capacity), {
  return stringToUTF8(String(Number(UTF8ToString(number, length))), out, capacity);
});
// clang-format on

namespace tarnwick::ui {
namespace {

using emscripten::val;

// Only numbers with more than 15 digits or outside the normal range of doubles get here.
std::string shortest_in_page(std::string_view number) {
  char out[40];
  int written = write_shortest_number(number.data(), static_cast<int>(number.size()), out, sizeof out);
  return std::string(out, static_cast<std::size_t>(written));
}

val memory_view(std::string& bytes) {
  return val(emscripten::typed_memory_view(bytes.size(), reinterpret_cast<unsigned char*>(bytes.data())));
}

std::string utf8_of(const val& text) {
  static const val encoder = val::global("TextEncoder").new_();
  val encoded = encoder.call<val>("encode", text);
  std::string bytes(encoded["length"].as<std::size_t>(), '\0');
  memory_view(bytes).call<void>("set", encoded);
  return bytes;
}

val text_of(std::string& utf8) {
  static const val decoder = val::global("TextDecoder").new_();
  return decoder.call<val>("decode", memory_view(utf8));
}

}  // namespace

val response_body_text(const val& body) {
  std::string bytes = utf8_of(body);
  std::optional<std::string> pretty = json::pretty_body_fast(bytes, &shortest_in_page);
  return pretty ? text_of(*pretty) : body;
}

}  // namespace tarnwick::ui
