#pragma once
// The HTTP client's own error descriptions: the kind of failure and, where it concerns a
// URL, " for url (…)". The underlying cause (refused, unresolvable, bad certificate, …) is
// deliberately left out so the texts stay stable.

#include <string>
#include <string_view>

namespace tarnwick::http {

enum class ClientFailure {
  Builder,   // "builder error"
  Sending,   // "error sending request"
  Body,      // "request or response body error"
  Redirect,  // "error following redirect"
};

std::string describe(ClientFailure failure);
std::string describe(ClientFailure failure, std::string_view url);

}  // namespace tarnwick::http
