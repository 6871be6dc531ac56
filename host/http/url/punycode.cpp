/*
 * Writes a label's ASCII characters first, then a hyphen if there were any, then one
 * variable-length base-36 number for each remaining code point, telling a decoder what to insert
 * and where. Code points are taken in ascending order, and the digit thresholds are retuned after
 * each number.
 */
#include "host/http/url/punycode.h"

#include <algorithm>
#include <cstdint>

namespace tarnwick::url::detail {
namespace {

constexpr std::uint64_t kBase = 36;
constexpr std::uint64_t kTMin = 1;
constexpr std::uint64_t kTMax = 26;
constexpr std::uint64_t kSkew = 38;
constexpr std::uint64_t kDamp = 700;
constexpr std::uint64_t kInitialBias = 72;
constexpr char32_t kInitialN = 0x80;
constexpr std::uint64_t kLimit = 0xFFFFFFFF;  // far beyond any label a host can hold

// 0 to 25 give 'a' to 'z' and 26 to 35 give '0' to '9', so the value must stay below kBase.
char digit(std::uint64_t value) {
  return static_cast<char>(value < 26 ? 'a' + value : '0' + (value - 26));
}

std::uint64_t adapt(std::uint64_t delta, std::uint64_t points, bool first_time) {
  delta = first_time ? delta / kDamp : delta / 2;
  delta += delta / points;
  std::uint64_t k = 0;
  while (delta > ((kBase - kTMin) * kTMax) / 2) {
    delta /= kBase - kTMin;
    k += kBase;
  }
  return k + (((kBase - kTMin + 1) * delta) / (delta + kSkew));
}

}  // namespace

std::optional<std::string> punycode_encode(const std::u32string& label) {
  std::string out;
  for (char32_t c : label) {
    if (c < 0x80) out.push_back(static_cast<char>(c));
  }
  const std::uint64_t basic = out.size();
  std::uint64_t handled = basic;
  if (basic > 0) out.push_back('-');

  char32_t n = kInitialN;
  std::uint64_t delta = 0;
  std::uint64_t bias = kInitialBias;
  while (handled < label.size()) {
    char32_t next = 0x10FFFF + 1;
    for (char32_t c : label) {
      if (c >= n) next = std::min(next, c);
    }
    // Each code point value skipped counts once for every insertion position. In "bücher" five
    // characters are handled, so going from 0x80 to 0xFC adds 124 * 6 = 744.
    delta += static_cast<std::uint64_t>(next - n) * (handled + 1);
    if (delta > kLimit) return std::nullopt;
    n = next;
    for (char32_t c : label) {
      if (c < n && ++delta > kLimit) return std::nullopt;
      if (c != n) continue;
      // For "bücher" the 'b' before the 'ü' makes delta 745. The thresholds 1, 1 and 26 then give
      // the digits 10, 21 and 0, so the result is "bcher-kva".
      std::uint64_t q = delta;
      for (std::uint64_t k = kBase;; k += kBase) {
        const std::uint64_t t = k <= bias ? kTMin : (k >= bias + kTMax ? kTMax : k - bias);
        if (q < t) break;
        out.push_back(digit(t + (q - t) % (kBase - t)));
        q = (q - t) / (kBase - t);
      }
      out.push_back(digit(q));
      bias = adapt(delta, handled + 1, handled == basic);
      delta = 0;
      ++handled;
    }
    ++delta;
    ++n;
  }
  return out;
}

}  // namespace tarnwick::url::detail
