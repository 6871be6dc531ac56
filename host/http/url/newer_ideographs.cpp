#include "host/http/url/newer_ideographs.h"

#include <cstdint>
#include <vector>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "host/http/url/parse_errors.h"
#include "host/http/url/punycode.h"
#include "host/http/url/uts46.h"

namespace tarnwick::url::detail {
namespace {

// CJK Unified Ideographs Extension A's first ideograph: nothing maps to it.
constexpr UChar32 kStandIn = 0x3400;

bool is_newer_extension(UChar32 c) {
  const bool extension_i = c >= 0x2EBF0 && c <= 0x2EE5F;
  const bool extension_j = c >= 0x323B0 && c <= 0x3347F;
  return extension_i || extension_j;
}

bool is_ideograph_unknown_to_icu(UChar32 c) {
  return is_newer_extension(c) && u_charType(c) == U_UNASSIGNED;
}

// Decodes well-formed UTF-8; nullopt for ill-formed input.
std::optional<std::u32string> decode(std::string_view text) {
  std::u32string out;
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c = 0;
    U8_NEXT(bytes, i, length, c);
    if (c < 0) return std::nullopt;
    out.push_back(static_cast<char32_t>(c));
  }
  return out;
}

void append_utf8(std::string& out, char32_t c) {
  char bytes[U8_MAX_LENGTH];
  int32_t length = 0;
  U8_APPEND_UNSAFE(bytes, length, c);
  out.append(bytes, static_cast<std::size_t>(length));
}

// Punycode-encodes every label that is not plain ASCII.
std::optional<std::string> to_ascii_labels(const std::u32string& name) {
  std::string out;
  std::size_t start = 0;
  while (true) {
    const auto dot = name.find(U'.', start);
    const std::u32string label = name.substr(start, dot == std::u32string::npos ? dot : dot - start);
    bool ascii = true;
    for (char32_t c : label) ascii = ascii && c < 0x80;
    if (ascii) {
      for (char32_t c : label) out.push_back(static_cast<char>(c));
    } else {
      const auto encoded = punycode_encode(label);
      if (!encoded) return std::nullopt;
      out += "xn--";
      out += *encoded;
    }
    if (dot == std::u32string::npos) return out;
    out.push_back('.');
    start = dot + 1;
  }
}

}  // namespace

bool has_ideographs_unknown_to_icu(std::string_view name) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(name.data());
  const auto length = static_cast<int32_t>(name.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c = 0;
    U8_NEXT(bytes, i, length, c);
    // Ill-formed bytes give a negative value and are skipped here.
    if (c >= 0 && is_ideograph_unknown_to_icu(c)) return true;
  }
  return false;
}

Result<std::string> uts46_to_ascii_with_newer_ideographs(std::string_view name) {
  const auto code_points = decode(name);
  if (!code_points) return error(errors::kInvalidIdn);

  // What each stand-in in the processed name stands for, in order; stand-ins that were
  // already in the name stand for themselves.
  std::vector<char32_t> replaced;
  std::string with_stand_ins;
  for (char32_t c : *code_points) {
    const bool unknown = is_ideograph_unknown_to_icu(static_cast<UChar32>(c));
    // A U+3400 that the name already had must be recorded too. For U+3400 followed by an unknown
    // ideograph the list holds both, so the second one goes back into second place.
    if (unknown || c == static_cast<char32_t>(kStandIn)) replaced.push_back(c);
    append_utf8(with_stand_ins, unknown ? static_cast<char32_t>(kStandIn) : c);
  }

  // The ASCII run does every check; the Unicode run gives the mapped labels to put the
  // real ideographs back into.
  auto checked = uts46_to_ascii(with_stand_ins);
  if (!checked) return checked;
  const auto mapped_text = uts46_to_unicode(with_stand_ins);
  if (!mapped_text) return mapped_text;
  auto mapped = decode(*mapped_text);
  if (!mapped) return error(errors::kInvalidIdn);

  std::size_t next = 0;
  for (char32_t& c : *mapped) {
    if (c != static_cast<char32_t>(kStandIn)) continue;
    if (next == replaced.size()) return error(errors::kInvalidIdn);
    c = replaced[next++];
  }
  if (next != replaced.size()) return error(errors::kInvalidIdn);

  auto ascii = to_ascii_labels(*mapped);
  if (!ascii) return error(errors::kInvalidIdn);
  return std::move(*ascii);
}

}  // namespace tarnwick::url::detail
