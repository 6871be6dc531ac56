/*
 * Checks a method's characters and decides whether its body is sent, both without changing case,
 * so "get" passes and keeps its body.
 */
#include "host/http/method.h"

#include "host/http/http_token.h"

namespace tarnwick::http {

Status check_method(std::string_view method) {
  if (!is_token(method)) return error("Invalid HTTP method: invalid HTTP method");
  return ok_status();
}

bool method_drops_body(std::string_view method) { return method == "GET" || method == "HEAD"; }

}  // namespace tarnwick::http
