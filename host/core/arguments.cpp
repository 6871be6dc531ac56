/*
 * Finds a command's arguments by key and words its argument errors. A missing key's reason goes
 * through failure, so both kinds of error share one wording.
 */
#include "host/core/arguments.h"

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
