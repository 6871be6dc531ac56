/*
 * Turns request rows into a HeaderSet and edits that set by field name. Names are matched byte for
 * byte, so build_header_set lowers each one before calling set, and later callers must pass lower
 * case too. The first bad enabled row ends the build with an error.
 */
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
  for (HeaderField& field : fields_) {
    if (field.name == name) {
      // The field keeps its place: rows A=1, B=2, a=3 end up as a=3, b=2.
      field.value = value;
      return;
    }
  }
  fields_.push_back(HeaderField{std::string(name), std::string(value)});
}

void HeaderSet::erase(std::string_view name) {
  std::erase_if(fields_, [name](const HeaderField& field) { return field.name == name; });
}

bool HeaderSet::contains(std::string_view name) const {
  return std::any_of(fields_.begin(), fields_.end(), [name](const HeaderField& field) { return field.name == name; });
}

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
