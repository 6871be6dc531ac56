#pragma once
// Host parsing: domains (through IDNA), IPv4 in every accepted notation, bracketed IPv6
// and the opaque hosts of non-special schemes. Results are the serialised host text.

#include <string>
#include <string_view>

#include "common/result.h"

namespace tarnwick::url::detail {

// `opaque` is true for schemes without special host rules (anything but http, https,
// ws, wss, ftp and file).
Result<std::string> parse_host(std::string_view input, bool opaque);

// Bracketed form without the brackets, e.g. "::1"; the result includes the brackets.
Result<std::string> parse_ipv6(std::string_view input);

// Whether the last label reads as a number, which makes the whole host an IPv4 address.
bool ends_in_number(std::string_view domain);
Result<std::string> parse_ipv4(std::string_view input);

// Domain to ASCII with UTS 46 processing; the result is lower case and may be empty only
// on failure.
Result<std::string> domain_to_ascii(std::string_view domain);

}  // namespace tarnwick::url::detail
