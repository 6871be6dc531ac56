// IPv6 hosts: eight 16-bit pieces, "::" compression, an optional dotted IPv4 tail; written
// back in the shortest form with the longest run of zero pieces compressed.

#include <array>
#include <cstdint>
#include <optional>

#include "common/text/hex.h"
#include "host/http/url/host.h"
#include "host/http/url/parse_errors.h"
#include "host/http/url/percent_encoding.h"

namespace tarnwick::url::detail {
namespace {

using Pieces = std::array<std::uint16_t, 8>;

// Reads the dotted IPv4 tail into two pieces; `piece_index` moves past them.
bool parse_ipv4_tail(std::string_view in, std::size_t pointer, Pieces& pieces,
                     std::size_t& piece_index) {
  // Four decimal bytes fill two pieces, so the tail can start no later than piece 6.
  if (piece_index > 6) return false;
  int numbers_seen = 0;
  while (pointer < in.size()) {
    // -1 marks that no digit of this number has been read yet, which lets a lone 0 stand while a
    // digit after it is refused.
    int value = -1;
    if (numbers_seen > 0) {
      if (in[pointer] == '.' && numbers_seen < 4) {
        ++pointer;
      } else {
        return false;
      }
    }
    if (pointer >= in.size() || !is_ascii_digit(static_cast<unsigned char>(in[pointer]))) {
      return false;
    }
    while (pointer < in.size() && is_ascii_digit(static_cast<unsigned char>(in[pointer]))) {
      const int number = in[pointer] - '0';
      if (value == -1) {
        value = number;
      } else if (value == 0) {
        return false;  // no leading zeros
      } else {
        value = value * 10 + number;
      }
      if (value > 255) return false;
      ++pointer;
    }
    // Two bytes share a piece: for "1.2" it goes from 0 to 1, then to 1 * 256 + 2 = 0x0102. The
    // index moves on after the second and the fourth byte.
    pieces[piece_index] = static_cast<std::uint16_t>(pieces[piece_index] * 0x100 + value);
    ++numbers_seen;
    if (numbers_seen == 2 || numbers_seen == 4) ++piece_index;
  }
  if (numbers_seen != 4) return false;
  return true;
}

std::optional<Pieces> parse_pieces(std::string_view in) {
  Pieces pieces{};
  std::size_t piece_index = 0;
  std::optional<std::size_t> compress;
  std::size_t pointer = 0;
  const auto at = [&](std::size_t i) -> int {
    return i < in.size() ? static_cast<unsigned char>(in[i]) : -1;
  };

  if (at(pointer) == ':') {
    if (at(pointer + 1) != ':') return std::nullopt;
    pointer += 2;
    // compress is the index just after the first omitted piece. The skipped slot stays zero, so
    // "::" stands for at least one piece.
    compress = ++piece_index;
  }
  while (pointer < in.size()) {
    if (piece_index == 8) return std::nullopt;
    if (at(pointer) == ':') {
      if (compress) return std::nullopt;
      ++pointer;
      compress = ++piece_index;
      continue;
    }
    unsigned value = 0;
    std::size_t length = 0;
    while (length < 4 && pointer < in.size() &&
           text::is_hex_digit(in[pointer])) {
      value = value * 0x10 + static_cast<unsigned>(text::hex_digit_value(in[pointer]));
      ++pointer;
      ++length;
    }
    if (at(pointer) == '.') {
      if (length == 0) return std::nullopt;
      // The digits just read as hexadecimal are really the first decimal number of the tail, so
      // the pointer goes back to read them again.
      pointer -= length;
      if (!parse_ipv4_tail(in, pointer, pieces, piece_index)) return std::nullopt;
      pointer = in.size();
      break;
    }
    if (at(pointer) == ':') {
      ++pointer;
      // A single colon at the end promises a piece that does not follow. In "1::" the second colon
      // is still there, and the branch above takes it.
      if (pointer >= in.size()) return std::nullopt;
    } else if (pointer < in.size()) {
      return std::nullopt;
    }
    pieces[piece_index++] = static_cast<std::uint16_t>(value);
  }
  if (compress) {
    // Moves the pieces written after the gap to the end, last one first. For "1::2" compress is 2,
    // piece_index 3 and swaps 1: slot 2 trades places with slot 7, giving 1, six zeros and 2.
    std::size_t swaps = piece_index - *compress;
    piece_index = 7;
    while (piece_index != 0 && swaps > 0) {
      std::swap(pieces[piece_index], pieces[*compress + swaps - 1]);
      --piece_index;
      --swaps;
    }
  } else if (piece_index != 8) {
    return std::nullopt;
  }
  return pieces;
}

std::string serialize(const Pieces& pieces) {
  // The first longest run of two or more zero pieces is written as "::".
  std::size_t best_start = 8;
  // Starting at 1 with a strict comparison leaves a lone zero piece written as "0" and keeps the
  // first of two equal runs. A best_start of 8 matches no piece.
  std::size_t best_length = 1;
  for (std::size_t i = 0; i < 8;) {
    if (pieces[i] != 0) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < 8 && pieces[end] == 0) ++end;
    if (end - i > best_length) {
      best_start = i;
      best_length = end - i;
    }
    i = end;
  }
  std::string out = "[";
  for (std::size_t i = 0; i < 8; ++i) {
    if (i == best_start) {
      // A piece before the run has already written its own colon, so one more completes the "::".
      out += i == 0 ? "::" : ":";
      i += best_length - 1;
      continue;
    }
    bool leading = true;
    for (int shift = 12; shift >= 0; shift -= 4) {
      const unsigned digit = (pieces[i] >> shift) & 0xF;
      if (leading && digit == 0 && shift != 0) continue;
      leading = false;
      out.push_back(text::kLowerHexDigits[digit]);
    }
    if (i != 7) out.push_back(':');
  }
  out.push_back(']');
  return out;
}

}  // namespace

Result<std::string> parse_ipv6(std::string_view input) {
  const auto pieces = parse_pieces(input);
  if (!pieces) return error(errors::kInvalidIpv6);
  return serialize(*pieces);
}

}  // namespace tarnwick::url::detail
