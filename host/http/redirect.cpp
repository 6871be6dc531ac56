/*
 * The rules applied between two hops: which method comes next and which fields must go.
 */
#include "host/http/redirect.h"

#include <string_view>

namespace tarnwick::http {

bool is_followed_redirect(std::uint16_t status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

HopMethod method_after_redirect(std::uint16_t status, HopMethod current) {
  // A 303 to PUT gives GET without a body and a 302 to POST does too, while a 302 to PUT stays PUT
  // with its body.
  bool to_get = (status == 303 && current.method != "HEAD") ||
                ((status == 301 || status == 302) && current.method == "POST");
  if (to_get) return HopMethod{"GET", false};
  return current;
}

void drop_body_fields(HeaderSet& headers) {
  // The names are lower case because erase matches exactly; a name that is absent is simply passed
  // over.
  for (std::string_view name : {"content-type", "content-length", "content-encoding", "content-language",
                                "content-location", "transfer-encoding"}) {
    headers.erase(name);
  }
}

void drop_credential_fields(HeaderSet& headers) {
  for (std::string_view name : {"authorization", "cookie", "proxy-authorization"}) headers.erase(name);
}

}  // namespace tarnwick::http
