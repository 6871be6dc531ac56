#include "host/http/header_set.h"

#include <algorithm>

#include "host/http/http_token.h"

namespace tarnwick::http {
namespace {

constexpr std::size_t kMaxNameLength = 65535;

// Bytes from 0x80 up pass, so UTF-8 values are accepted; CR, LF and NUL are not.
bool is_allowed_value_byte(unsigned char byte) { return byte == '\t' || (byte >= 0x20 && byte != 0x7F); }

}  // namespace

void HeaderSet::set(std::string_view name, std::string_view value) {
  auto [slot, added] = position_of_.try_emplace(std::string(name), fields_.size());
  if (!added) {
    fields_[slot->second].value = value;
    return;
  }
  fields_.push_back(HeaderField{std::string(name), std::string(value)});
}

void HeaderSet::erase(std::string_view name) {
  auto slot = position_of_.find(std::string(name));
  if (slot == position_of_.end()) return;
  const std::size_t erased = slot->second;
  position_of_.erase(slot);
  fields_.erase(fields_.begin() + static_cast<std::ptrdiff_t>(erased));
  for (auto& [field_name, position] : position_of_) {
    if (position > erased) --position;
  }
}

bool HeaderSet::contains(std::string_view name) const { return position_of_.contains(std::string(name)); }

Result<HeaderSet> build_header_set(const std::vector<RequestHeader>& rows) {
  HeaderSet set;
  for (const RequestHeader& row : rows) {
    if (!row.enabled) continue;
    if (row.key.size() > kMaxNameLength || !is_token(row.key)) {
      return error("Invalid header name: invalid HTTP header name");
    }
    std::string name = lower_case_ascii(row.key);
    bool clean = std::all_of(row.value.begin(), row.value.end(),
                             [](char c) { return is_allowed_value_byte(static_cast<unsigned char>(c)); });
    if (!clean) return error("Invalid value for header " + name + ": failed to parse header value");
    set.set(name, row.value);
  }
  return set;
}

}  // namespace tarnwick::http
