#include "host/core/arguments.h"

#include <string>

namespace tarnwick {

const json::Value* Arguments::find(std::string_view key) const {
  // Arguments that are not an object count as having no keys, so lookups end as a missing key.
  if (!object_.is_object()) return nullptr;
  const json::Value* found = nullptr;
  for (const json::Member& member : object_.as_object()) {
    if (member.key == key) found = &member.value;
  }
  return found;
}

Result<std::optional<std::uint64_t>> Arguments::optional_whole_number(std::string_view key, std::uint64_t least,
                                                                      std::uint64_t most) const {
  const json::Value* found = find(key);
  if (found == nullptr) return std::optional<std::uint64_t>();
  bool fits = found->is_number() && found->as_number().kind == json::Number::Kind::Unsigned &&
              found->as_number().unsigned_value >= least && found->as_number().unsigned_value <= most;
  if (!fits) {
    return failure(key, "expected a whole number from " + std::to_string(least) + " to " + std::to_string(most));
  }
  return std::optional<std::uint64_t>(found->as_number().unsigned_value);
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

}  // namespace tarnwick
