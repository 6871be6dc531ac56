// Command arguments as the dispatcher reads them from the page's argument object. For
// every key a command reads: the last value under the key is the one taken, a string or
// header list is read exactly when it has that shape, and every failure is the argument
// error "invalid args `key` for command `name`: …" with the reader's bare text.

#include <cstdint>

#include "common/json/parse.h"
#include "common/records/read.h"
#include "host/core/arguments.h"
#include "json_support.h"

namespace {

using tarnwick::json::Value;
using fuzz::require;

const Value* last_under(const Value& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  const Value* found = nullptr;
  for (const auto& member : object.as_object()) {
    if (member.key == key) found = &member.value;
  }
  return found;
}

std::string argument_error(std::string_view command, std::string_view key, std::string_view reason) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) + "`: " + std::string(reason);
}

// Reads `key` as a T and checks the answer against the record reader's on the last value.
template <class T>
void check(const tarnwick::Arguments& args, std::string_view command, std::string_view key, const Value& root,
           std::string_view text) {
  auto read = args.value<T>(key);
  const Value* value = last_under(root, key);
  if (value == nullptr) {
    require(!read && read.error() == argument_error(command, key, "command " + std::string(command) +
                                                                       " missing required key " + std::string(key)),
            "a missing key is not reported as missing", text);
    return;
  }
  auto bare = tarnwick::records::read<T>(*value, std::nullopt);
  if (bare) {
    require(read.ok() && *read == *bare, "argument differs from the record reader", text);
  } else {
    require(!read && read.error() == argument_error(command, key, bare.error()), "wrong argument error", text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto parsed = tarnwick::json::parse(text);
  if (!parsed) return 0;
  const Value& root = *parsed;
  // The keys of the command that reads the most: save_request.
  tarnwick::Arguments args("save_request", root);
  for (std::string_view key : {"projectPath", "id", "name", "method", "domain", "endpoint", "body", "path"}) {
    check<std::string>(args, "save_request", key, root, text);
  }
  check<std::vector<tarnwick::RequestHeader>>(args, "save_request", "headers", root, text);
  return 0;
}
