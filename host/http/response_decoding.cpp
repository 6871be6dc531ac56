/*
 * Converts received fields and body to valid UTF-8 text, grouping the fields by their raw names
 * first.
 */
#include "host/http/response_decoding.h"

#include <unordered_map>
#include <utility>

#include "common/text/utf8.h"

namespace tarnwick::http {

std::vector<ResponseHeader> decode_response_fields(const std::vector<RawField>& fields) {
  std::vector<std::vector<const RawField*>> groups;
  std::unordered_map<std::string_view, std::size_t> group_of_name;
  for (const RawField& field : fields) {
    // The map's keys are views into the fields' own names, so they must outlive it. Fields a, b, a
    // give group 0 with the first and third, group 1 with the second.
    auto [slot, added] = group_of_name.try_emplace(field.name, groups.size());
    if (added) groups.emplace_back();
    groups[slot->second].push_back(&field);
  }

  std::vector<ResponseHeader> decoded;
  decoded.reserve(fields.size());
  for (const auto& group : groups) {
    for (const RawField* field : group) {
      decoded.push_back(ResponseHeader{text::to_utf8_lossy(field->name), text::to_utf8_lossy(field->value)});
    }
  }
  return decoded;
}

std::string decode_body(std::string bytes) {
  // Returning the parameter moves it, so the caller should move the body in as well.
  if (text::is_valid_utf8(bytes)) return bytes;
  return text::to_utf8_lossy(bytes);
}

}  // namespace tarnwick::http
