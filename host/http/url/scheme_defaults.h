/*
 * Tells from a scheme's name whether it is special and which port it implies, comparing exact
 * bytes, so the name must be lower case and without its colon.
 */
#pragma once
// The schemes with special parsing rules and their default ports.

#include <cstdint>
#include <optional>
#include <string_view>

namespace tarnwick::url::detail {

inline bool is_special_scheme(std::string_view scheme) {
  switch (scheme.size()) {
    case 2: return scheme == "ws";
    case 3: return scheme == "ftp" || scheme == "wss";
    case 4: return scheme == "http" || scheme == "file";
    case 5: return scheme == "https";
    default: return false;
  }
}

inline std::optional<std::uint16_t> default_port(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  // "file" ends here too: special, but without a port.
  return std::nullopt;
}

}  // namespace tarnwick::url::detail
