#pragma once
// The short descriptions a failed parse carries. Callers show them after their own
// sentence ("Invalid endpoint: empty host"), so they are lower case without a full stop.

namespace tarnwick::url::errors {

inline constexpr const char* kEmptyHost = "empty host";
inline constexpr const char* kInvalidPort = "invalid port number";
inline constexpr const char* kInvalidDomainCharacter = "invalid domain character";
inline constexpr const char* kInvalidIpv4 = "invalid IPv4 address";
inline constexpr const char* kInvalidIpv6 = "invalid IPv6 address";
inline constexpr const char* kInvalidIdn = "invalid international domain name";
inline constexpr const char* kRelativeWithoutBase = "relative URL without a base";
inline constexpr const char* kRelativeWithOpaqueBase = "relative URL with a base that cannot have paths";

}  // namespace tarnwick::url::errors
