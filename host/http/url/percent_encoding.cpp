#include "host/http/url/percent_encoding.h"

namespace tarnwick::url::detail {
namespace {

constexpr std::uint8_t bit(EncodeSet set) { return static_cast<std::uint8_t>(set); }

constexpr bool contains(std::string_view chars, unsigned char c) {
  return chars.find(static_cast<char>(c)) != std::string_view::npos;
}

// Each set is a superset of the one it builds on, so the table is filled in that order.
constexpr std::array<std::uint8_t, 256> build_table() {
  std::array<std::uint8_t, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    const auto c = static_cast<unsigned char>(i);
    std::uint8_t bits = 0;
    const bool c0 = c < 0x20 || c > 0x7E;
    if (c0) bits |= bit(EncodeSet::c0_control);
    if (c0 || contains(" \"<>`", c)) bits |= bit(EncodeSet::fragment);
    const bool query = c0 || contains(" \"#<>", c);
    if (query) bits |= bit(EncodeSet::query);
    if (query || c == '\'') bits |= bit(EncodeSet::special_query);
    const bool path = query || contains("?^`{}", c);
    if (path) bits |= bit(EncodeSet::path);
    if (path || contains("/:;=@[\\]|", c)) bits |= bit(EncodeSet::userinfo);
    table[i] = bits;
  }
  return table;
}

int hex_value(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  return (c | 0x20) - 'a' + 10;
}

}  // namespace

const std::array<std::uint8_t, 256> kEncodeSetTable = build_table();

void append_percent_encoded_byte(std::string& out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const char encoded[3] = {'%', kHex[byte >> 4], kHex[byte & 0x0F]};
  out.append(encoded, 3);
}

void append_encoded(std::string& out, std::string_view text, EncodeSet set) {
  std::size_t run_start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (in_encode_set(c, set)) {
      out.append(text.substr(run_start, i - run_start));
      append_percent_encoded_byte(out, c);
      run_start = i + 1;
    }
  }
  out.append(text.substr(run_start));
}

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '%' && i + 2 < text.size() &&
        is_ascii_hex_digit(static_cast<unsigned char>(text[i + 1])) &&
        is_ascii_hex_digit(static_cast<unsigned char>(text[i + 2]))) {
      out.push_back(static_cast<char>(hex_value(static_cast<unsigned char>(text[i + 1])) * 16 +
                                      hex_value(static_cast<unsigned char>(text[i + 2]))));
      i += 2;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

}  // namespace tarnwick::url::detail
