// Batch front end of the URL parser for the differential check against Node's URL. Reads
// JSON lines [input, base or null] and answers each with one JSON line: the URL's href and
// getters, or {"failure":"…"} when the input (or the base) does not parse.

#include <iostream>
#include <string>

#include "common/json/parse.h"
#include "common/json/writer.h"
#include "host/http/url/url.h"

namespace {

std::string describe(const tarnwick::url::Url& url) {
  tarnwick::json::Writer out;
  out.begin_object();
  auto field = [&](std::string_view name, const std::string& value) {
    out.key(name);
    out.string(value);
  };
  field("href", url.href());
  field("protocol", url.protocol());
  field("username", url.username());
  field("password", url.password());
  field("host", url.host());
  field("hostname", url.hostname());
  field("port", url.port());
  field("pathname", url.pathname());
  field("search", url.search());
  field("hash", url.hash());
  field("origin", url.origin());
  out.end_object();
  return out.take();
}

std::string failure(const std::string& text) {
  tarnwick::json::Writer out;
  out.begin_object();
  out.key("failure");
  out.string(text);
  out.end_object();
  return out.take();
}

std::string answer(const std::string& line) {
  auto request = tarnwick::json::parse(line);
  if (!request || !request->is_array() || request->as_array().size() != 2) return failure("bad request line");
  const auto& input = request->as_array()[0];
  const auto& base_text = request->as_array()[1];
  if (!input.is_string()) return failure("bad request line");
  if (base_text.is_null()) {
    auto url = tarnwick::url::parse(input.as_string());
    return url ? describe(*url) : failure(url.error());
  }
  if (!base_text.is_string()) return failure("bad request line");
  auto base = tarnwick::url::parse(base_text.as_string());
  if (!base) return failure("base: " + base.error());
  auto url = tarnwick::url::parse(input.as_string(), &*base);
  return url ? describe(*url) : failure(url.error());
}

}  // namespace

int main() {
  std::ios::sync_with_stdio(false);
  std::string line;
  while (std::getline(std::cin, line)) std::cout << answer(line) << '\n';
  return 0;
}
