#include "host/core/arguments.h"

#include "common/records/read.h"

namespace tarnwick {

const json::Value* Arguments::find(std::string_view key) const {
  if (!object_.is_object()) return nullptr;
  const json::Value* found = nullptr;
  for (const json::Member& member : object_.as_object()) {
    if (member.key == key) found = &member.value;
  }
  return found;
}

Error Arguments::failure(std::string_view key, std::string_view reason) const {
  std::string text = "invalid args `";
  text.append(key).append("` for command `").append(command_).append("`: ").append(reason);
  return Error{std::move(text)};
}

Error Arguments::missing(std::string_view key) const {
  std::string reason = "command ";
  reason.append(command_).append(" missing required key ").append(key);
  return failure(key, reason);
}

Result<std::string> Arguments::string(std::string_view key) const {
  const json::Value* value = find(key);
  if (value == nullptr) return missing(key);
  auto text = records::read_string(*value, std::nullopt);
  if (!text) return failure(key, text.error());
  return text;
}

Result<std::vector<RequestHeader>> Arguments::headers(std::string_view key) const {
  const json::Value* value = find(key);
  if (value == nullptr) return missing(key);
  auto rows = records::read_request_headers(*value, std::nullopt);
  if (!rows) return failure(key, rows.error());
  return rows;
}

}  // namespace tarnwick
