#include "host/http/request_head_size.h"

#include <string>

namespace tarnwick::http {
namespace {

std::size_t line_bytes(const HeaderField& field) { return field.name.size() + 2 + field.value.size() + 2; }

}  // namespace

Status check_request_head_size(std::string_view method, std::string_view url, const HeaderSet& headers) {
  // The URL counts twice: once in the request line, once more at most for the user
  // information that may travel as a Base64 authorization field.
  const std::size_t fixed = kRequestHeadReserve + method.size() + 2 * url.size();
  std::size_t total = fixed;
  const HeaderField* largest = nullptr;
  for (const HeaderField& field : headers.fields()) {
    total += line_bytes(field);
    if (largest == nullptr || line_bytes(field) > line_bytes(*largest)) largest = &field;
  }
  if (total <= kMaxRequestHeadBytes || largest == nullptr) return ok_status();
  const std::size_t room = fixed < kMaxRequestHeadBytes ? kMaxRequestHeadBytes - fixed : 0;
  return error("Header " + largest->name + " is too large to send: it takes " +
               std::to_string(line_bytes(*largest)) + " bytes, and this request's header fields may take " +
               std::to_string(room) + " bytes together.");
}

}  // namespace tarnwick::http
