#pragma once
// Punycode (RFC 3492) encoding of one domain label.

#include <optional>
#include <string>

namespace tarnwick::url::detail {

// The label's code points in Punycode, without the "xn--" prefix; nullopt on overflow.
std::optional<std::string> punycode_encode(const std::u32string& label);

}  // namespace tarnwick::url::detail
