// IPv4 hosts as browsers read them: one to four dot-separated numbers, each decimal,
// octal ("0" prefix) or hexadecimal ("0x" prefix), the last filling the remaining bytes.

#include <array>
#include <cstdint>
#include <optional>

#include "common/text/hex.h"
#include "host/http/url/host.h"
#include "host/http/url/parse_errors.h"
#include "host/http/url/percent_encoding.h"

namespace tarnwick::url::detail {
namespace {

// Values above this are all equally out of range; saturating keeps the arithmetic safe.
constexpr std::uint64_t kSaturated = std::uint64_t{1} << 40;

// Fails on an empty part, a foreign character or a digit too large for its radix. The prefix is
// taken off before the digits are read, so "0x" alone leaves nothing and yields 0, while "09"
// fails because 9 is no octal digit. A single "0" keeps radix 10.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view text) {
  if (text.empty()) return std::nullopt;
  unsigned radix = 10;
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    radix = 16;
  } else if (text.size() >= 2 && text[0] == '0') {
    text.remove_prefix(1);
    radix = 8;
  }
  std::uint64_t value = 0;
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    unsigned digit = 0;
    if (is_ascii_digit(c)) {
      digit = c - '0';
    } else if (radix == 16 && tarnwick::text::is_hex_digit(ch)) {
      digit = static_cast<unsigned>(tarnwick::text::hex_digit_value(ch));
    } else {
      return std::nullopt;
    }
    if (digit >= radix) return std::nullopt;
    value = value * radix + digit;
    // Clamped after each digit, so the next step gives at most 2^40 * 16 + 15, far below 64-bit
    // overflow, while a huge number still exceeds every limit that parse_ipv4 tests.
    if (value > kSaturated) value = kSaturated;
  }
  return value;
}

std::string_view last_label(std::string_view domain, bool& only_label) {
  // One trailing dot is dropped first, so "1.2.3.4." has "4" as its last label.
  if (!domain.empty() && domain.back() == '.') domain.remove_suffix(1);
  const auto dot = domain.rfind('.');
  only_label = dot == std::string_view::npos;
  return only_label ? domain : domain.substr(dot + 1);
}

}  // namespace

bool ends_in_number(std::string_view domain) {
  if (domain.empty()) return false;
  if (domain == ".") return false;
  bool only_label = false;
  const std::string_view last = last_label(domain, only_label);
  if (last.empty()) return false;
  bool all_digits = true;
  for (char c : last) all_digits = all_digits && is_ascii_digit(static_cast<unsigned char>(c));
  if (all_digits) return true;
  return parse_ipv4_number(last).has_value();
}

Result<std::string> parse_ipv4(std::string_view input) {
  std::array<std::uint64_t, 4> numbers{};
  std::size_t count = 0;
  if (!input.empty() && input.back() == '.' && input.size() > 1) input.remove_suffix(1);
  std::size_t start = 0;
  while (true) {
    const auto dot = input.find('.', start);
    const std::string_view part =
        input.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    // Checked before the store, since a fifth part would otherwise be written past the end of the
    // array.
    if (count == numbers.size()) return error(errors::kInvalidIpv4);
    const auto number = parse_ipv4_number(part);
    if (!number) return error(errors::kInvalidIpv4);
    numbers[count++] = *number;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  for (std::size_t i = 0; i + 1 < count; ++i) {
    if (numbers[i] > 255) return error(errors::kInvalidIpv4);
  }
  const std::uint64_t limit = std::uint64_t{1} << (8 * (5 - count));
  if (numbers[count - 1] >= limit) return error(errors::kInvalidIpv4);
  std::uint64_t address = numbers[count - 1];
  for (std::size_t i = 0; i + 1 < count; ++i) address += numbers[i] << (8 * (3 - i));

  std::string out;
  out.reserve(15);
  for (int shift = 24; shift >= 0; shift -= 8) {
    out += std::to_string((address >> shift) & 0xFF);
    if (shift != 0) out.push_back('.');
  }
  return out;
}

}  // namespace tarnwick::url::detail
