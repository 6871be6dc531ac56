#pragma once
// Reading one command's arguments by key, with the argument error the page sees:
// "invalid args `key` for command `name`: reason".

#include <string>
#include <string_view>
#include <vector>

#include "common/json/value.h"
#include "common/records/records.h"
#include "common/result.h"

namespace tarnwick {

class Arguments {
 public:
  Arguments(std::string_view command, const json::Value& object) : command_(command), object_(object) {}

  Result<std::string> string(std::string_view key) const;
  Result<std::vector<RequestHeader>> headers(std::string_view key) const;

 private:
  // The value under `key` (the last one when repeated), or nullptr.
  const json::Value* find(std::string_view key) const;
  Error failure(std::string_view key, std::string_view reason) const;
  Error missing(std::string_view key) const;

  std::string_view command_;
  const json::Value& object_;
};

}  // namespace tarnwick
