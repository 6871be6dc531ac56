#pragma once
// The schemes with special parsing rules (http, https, ws, wss, ftp, file) and their
// default ports, in one table; every other scheme is Scheme::Other.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tarnwick::url {

enum class Scheme : std::uint8_t { Http, Https, Ws, Wss, Ftp, File, Other };

struct SpecialScheme {
  std::string_view name;
  Scheme scheme;
  std::optional<std::uint16_t> default_port;
};

inline constexpr std::array<SpecialScheme, 6> kSpecialSchemes{{
    {"http", Scheme::Http, 80},
    {"https", Scheme::Https, 443},
    {"ws", Scheme::Ws, 80},
    {"wss", Scheme::Wss, 443},
    {"ftp", Scheme::Ftp, 21},
    {"file", Scheme::File, std::nullopt},
}};

// `name` is the lower-case scheme as a parsed URL holds it.
constexpr Scheme scheme_from_name(std::string_view name) {
  for (const SpecialScheme& special : kSpecialSchemes) {
    if (special.name == name) return special.scheme;
  }
  return Scheme::Other;
}

constexpr bool is_http(Scheme scheme) { return scheme == Scheme::Http || scheme == Scheme::Https; }

constexpr std::optional<std::uint16_t> default_port(Scheme scheme) {
  for (const SpecialScheme& special : kSpecialSchemes) {
    if (special.scheme == scheme) return special.default_port;
  }
  return std::nullopt;
}

}  // namespace tarnwick::url
