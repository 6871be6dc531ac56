// Host parsing dispatch: brackets mean IPv6, non-special schemes keep an opaque host, and
// everything else is a domain that may turn out to be an IPv4 address.

#include "host/http/url/host.h"

#include <array>
#include <cstdint>

#include "host/http/url/parse_errors.h"
#include "host/http/url/percent_encoding.h"
#include "host/http/url/url.h"

namespace tarnwick::url::detail {
namespace {

constexpr std::uint8_t kForbiddenHost = 1;
constexpr std::uint8_t kForbiddenDomain = 2;

constexpr std::array<std::uint8_t, 256> build_forbidden_table() {
  std::array<std::uint8_t, 256> table{};
  for (unsigned char c : std::string_view("\0\t\n\r #/:<>?@[\\]^|", 17)) {
    table[c] = kForbiddenHost | kForbiddenDomain;
  }
  for (unsigned c = 0; c <= 0x1F; ++c) table[c] |= kForbiddenDomain;
  table['%'] |= kForbiddenDomain;
  table[0x7F] |= kForbiddenDomain;
  return table;
}

constexpr std::array<std::uint8_t, 256> kForbidden = build_forbidden_table();

bool is_forbidden_host_code_point(unsigned char c) { return (kForbidden[c] & kForbiddenHost) != 0; }

bool is_forbidden_domain_code_point(unsigned char c) {
  return (kForbidden[c] & kForbiddenDomain) != 0;
}

Result<std::string> parse_opaque_host(std::string_view input) {
  for (char c : input) {
    if (is_forbidden_host_code_point(static_cast<unsigned char>(c))) {
      return error(errors::kInvalidDomainCharacter);
    }
  }
  std::string out;
  out.reserve(input.size());
  append_encoded(out, input, EncodeSet::c0_control);
  return out;
}

constexpr const char* kNeedsFullProcessing = "";

// The common case in one pass: an ASCII name without percent signs only needs
// lower-casing and the check for forbidden characters. Anything else fails with
// kNeedsFullProcessing and goes through percent-decoding and IDNA.
Result<std::string> plain_ascii_domain(std::string_view input) {
  std::string out(input.size(), '\0');
  // A forbidden character is final only for a plain name: with a non-ASCII byte later on,
  // IDNA may still compose it away (">" followed by a combining overlay becomes "≯").
  bool forbidden = false;
  for (std::size_t i = 0; i < input.size(); ++i) {
    const auto c = static_cast<unsigned char>(input[i]);
    if (c >= 0x80 || c == '%') return error(kNeedsFullProcessing);
    forbidden = forbidden || is_forbidden_domain_code_point(c);
    out[i] = ascii_lower(static_cast<char>(c));
  }
  if (forbidden) return error(errors::kInvalidDomainCharacter);
  if (out.empty()) return error(errors::kInvalidIdn);
  return out;
}

}  // namespace

Result<std::string> parse_host(std::string_view input, bool opaque) {
  if (!input.empty() && input.front() == '[') {
    if (input.size() < 2 || input.back() != ']') return error(errors::kInvalidIpv6);
    return parse_ipv6(input.substr(1, input.size() - 2));
  }
  if (opaque) return parse_opaque_host(input);

  Result<std::string> ascii = plain_ascii_domain(input);
  if (!ascii) {
    if (ascii.error() != kNeedsFullProcessing) return ascii;
    ascii = domain_to_ascii(percent_decode(input));
    if (!ascii) return ascii;
    for (char c : *ascii) {
      if (is_forbidden_domain_code_point(static_cast<unsigned char>(c))) {
        return error(errors::kInvalidDomainCharacter);
      }
    }
  }
  if (ends_in_number(*ascii)) return parse_ipv4(*ascii);
  return ascii;
}

}  // namespace tarnwick::url::detail
