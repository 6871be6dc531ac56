#include "host/http/url/idna_mapping_update.h"

#include <cstdint>

#include <unicode/utf8.h>

namespace tarnwick::url::detail {
namespace {

constexpr UChar32 kRemove = -1;

// The newer mapping of `c`, kRemove, or `c` itself when it is unchanged.
UChar32 updated_mapping(UChar32 c) {
  if (c >= 0x10A0 && c <= 0x10C5) return c - 0x10A0 + 0x2D00;  // Georgian capitals
  switch (c) {
    case 0x04C0: return 0x04CF;   // Cyrillic palochka
    case 0x10C7: return 0x2D27;
    case 0x10CD: return 0x2D2D;
    case 0x1E9E: return 0x00DF;   // capital sharp s maps to sharp s, not "ss"
    case 0x2132: return 0x214E;   // turned capital F
    case 0x2183: return 0x2184;   // reversed capital C
    case 0x2F868: return 0x36FC;  // CJK compatibility ideographs
    case 0x2F874: return 0x5F53;
    case 0x2F91F: return 0x243AB;
    case 0x2F95F: return 0x7AEE;
    case 0x2F9BF: return 0x45D7;
    case 0x115F: case 0x1160: case 0x3164: case 0xFFA0:  // Hangul fillers
    case 0x17B4: case 0x17B5:                            // Khmer inherent vowels
      return kRemove;
    default:
      break;
  }
  if (c >= 0x1D173 && c <= 0x1D17A) return kRemove;  // musical format characters
  return c;
}

void append_utf8(std::string& out, UChar32 c) {
  char bytes[U8_MAX_LENGTH];
  int32_t length = 0;
  UBool error = false;
  U8_APPEND(bytes, length, U8_MAX_LENGTH, c, error);
  if (!error) out.append(bytes, static_cast<std::size_t>(length));
}

}  // namespace

std::string apply_idna_mapping_update(std::string_view domain) {
  std::string out;
  out.reserve(domain.size());
  const auto* bytes = reinterpret_cast<const uint8_t*>(domain.data());
  const auto length = static_cast<int32_t>(domain.size());
  for (int32_t i = 0; i < length;) {
    const int32_t start = i;
    UChar32 c = 0;
    U8_NEXT(bytes, i, length, c);
    if (c < 0) {
      out.append(domain.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
      continue;
    }
    const UChar32 mapped = updated_mapping(c);
    if (mapped == c) {
      out.append(domain.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
    } else if (mapped != kRemove) {
      append_utf8(out, mapped);
    }
  }
  return out;
}

}  // namespace tarnwick::url::detail
