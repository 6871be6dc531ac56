#include "host/http/basic_auth.h"

#include <string_view>

#include "common/text/base64.h"

namespace tarnwick::http {

std::string basic_authorization(std::string_view user_and_password) { return "Basic " + text::base64_encode(user_and_password); }

std::optional<std::string> basic_authorization(const url::Url& target) {
  if (target.username().empty() && target.password().empty()) return std::nullopt;
  // The colon stays even when one part is empty.
  return basic_authorization(url::percent_decode(target.username()) + ":" + url::percent_decode(target.password()));
}

}  // namespace tarnwick::http
