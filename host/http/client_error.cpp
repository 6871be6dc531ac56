/*
 * Turns a failure kind into its fixed text, and optionally appends the URL exactly as the caller
 * passes it.
 */
#include "host/http/client_error.h"

namespace tarnwick::http {

std::string describe(ClientFailure failure) {
  switch (failure) {
    case ClientFailure::Builder:
      return "builder error";
    case ClientFailure::Sending:
      return "error sending request";
    case ClientFailure::Body:
      return "request or response body error";
    case ClientFailure::Redirect:
      return "error following redirect";
  }
  // Reached only by a value outside the enumerators; the switch has no default, so compilers can
  // warn about an unhandled one.
  return "error sending request";
}

std::string describe(ClientFailure failure, std::string_view url) {
  std::string text = describe(failure);
  text += " for url (";
  text.append(url);
  text += ')';
  return text;
}

}  // namespace tarnwick::http
