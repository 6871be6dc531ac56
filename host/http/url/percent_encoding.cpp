/*
 * Builds a constant table that records, for each of the 256 byte values, which encode sets hold
 * it, and uses it to copy text while writing the bytes of one set as "%XX". The decoder does not
 * use the table: it undoes a valid escape whichever set produced it.
 */
#include "host/http/url/percent_encoding.h"

#include "common/text/hex.h"
#include "host/http/url/url.h"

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
    // Starts from the control bytes and not from the fragment set, because '`' is in that set but
    // not in this one, while '#' is here but not there.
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

}  // namespace

const std::array<std::uint8_t, 256> kEncodeSetTable = build_table();

void append_percent_encoded_byte(std::string& out, unsigned char byte) {
  const char encoded[3] = {'%', text::kUpperHexDigits[byte >> 4], text::kUpperHexDigits[byte & 0x0F]};
  out.append(encoded, 3);
}

void append_encoded(std::string& out, std::string_view text, EncodeSet set) {
  // Start of the bytes not copied yet. With the path set, "a b" appends "a", then "%20", and
  // leaves "b" for the append after the loop.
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

}  // namespace tarnwick::url::detail

namespace tarnwick::url {

std::string percent_decode(std::string_view encoded) {
  std::string out;
  out.reserve(encoded.size());
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    // Both digits must lie inside the input, so "%4" at the end is copied as it stands.
    const int high = encoded[i] == '%' && i + 2 < encoded.size() ? text::hex_digit_value(encoded[i + 1]) : -1;
    const int low = high >= 0 ? text::hex_digit_value(encoded[i + 2]) : -1;
    if (low >= 0) {
      out.push_back(static_cast<char>(high * 16 + low));
      // With the loop's own step this passes the whole escape, so output is never decoded twice:
      // "%2541" gives "%41".
      i += 2;
    } else {
      out.push_back(encoded[i]);
    }
  }
  return out;
}

}  // namespace tarnwick::url
