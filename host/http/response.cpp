#include "host/http/response.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <utility>

#include "common/text/utf8.h"

namespace tarnwick::http {
namespace {

using Entry = std::pair<std::uint16_t, std::string_view>;

// Sorted by code for the binary search below.
constexpr std::array<Entry, 62> kPhrases{{
    {100, "Continue"},
    {101, "Switching Protocols"},
    {102, "Processing"},
    {103, "Early Hints"},
    {200, "OK"},
    {201, "Created"},
    {202, "Accepted"},
    {203, "Non Authoritative Information"},
    {204, "No Content"},
    {205, "Reset Content"},
    {206, "Partial Content"},
    {207, "Multi-Status"},
    {208, "Already Reported"},
    {226, "IM Used"},
    {300, "Multiple Choices"},
    {301, "Moved Permanently"},
    {302, "Found"},
    {303, "See Other"},
    {304, "Not Modified"},
    {305, "Use Proxy"},
    {307, "Temporary Redirect"},
    {308, "Permanent Redirect"},
    {400, "Bad Request"},
    {401, "Unauthorized"},
    {402, "Payment Required"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {405, "Method Not Allowed"},
    {406, "Not Acceptable"},
    {407, "Proxy Authentication Required"},
    {408, "Request Timeout"},
    {409, "Conflict"},
    {410, "Gone"},
    {411, "Length Required"},
    {412, "Precondition Failed"},
    {413, "Payload Too Large"},
    {414, "URI Too Long"},
    {415, "Unsupported Media Type"},
    {416, "Range Not Satisfiable"},
    {417, "Expectation Failed"},
    {418, "I'm a teapot"},
    {421, "Misdirected Request"},
    {422, "Unprocessable Entity"},
    {423, "Locked"},
    {424, "Failed Dependency"},
    {425, "Too Early"},
    {426, "Upgrade Required"},
    {428, "Precondition Required"},
    {429, "Too Many Requests"},
    {431, "Request Header Fields Too Large"},
    {451, "Unavailable For Legal Reasons"},
    {500, "Internal Server Error"},
    {501, "Not Implemented"},
    {502, "Bad Gateway"},
    {503, "Service Unavailable"},
    {504, "Gateway Timeout"},
    {505, "HTTP Version Not Supported"},
    {506, "Variant Also Negotiates"},
    {507, "Insufficient Storage"},
    {508, "Loop Detected"},
    {510, "Not Extended"},
    {511, "Network Authentication Required"},
}};

static_assert(std::is_sorted(kPhrases.begin(), kPhrases.end(),
                             [](const Entry& a, const Entry& b) { return a.first < b.first; }));

}  // namespace

std::string_view reason_phrase(std::uint16_t status) {
  auto found = std::lower_bound(kPhrases.begin(), kPhrases.end(), status,
                                [](const Entry& entry, std::uint16_t code) { return entry.first < code; });
  if (found == kPhrases.end() || found->first != status) return "Unknown status";
  return found->second;
}

std::vector<ResponseHeader> decode_response_fields(const std::vector<RawField>& fields) {
  std::vector<std::vector<const RawField*>> groups;
  std::unordered_map<std::string_view, std::size_t> group_of_name;
  for (const RawField& field : fields) {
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
  if (text::is_valid_utf8(bytes)) return bytes;
  return text::to_utf8_lossy(bytes);
}

}  // namespace tarnwick::http
