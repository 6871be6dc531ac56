#pragma once
// Undoing a response's Content-Encoding (gzip, deflate, br, zstd) so that the view shows the
// body and not its compressed bytes. Only what the server names is decoded, and never past
// a bound: a small body that would grow into gigabytes (a decompression bomb) is reported
// and left as it arrived.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tarnwick::http {

// No decoded body grows past this, whatever its ratio.
inline constexpr std::size_t max_decoded_body_bytes = std::size_t{256} << 20;
// Past one megabyte, a body that grows more than this many times over is refused: real
// answers stay well below it (text compresses 3 to 20 times, repeated JSON some 100).
inline constexpr std::size_t max_decoding_ratio = 1000;
inline constexpr std::size_t ratio_checked_from_bytes = std::size_t{1} << 20;

struct DecodedContent {
  std::string body;              // decoded, or as received when `problem` is set
  std::string encoding;          // the codings undone, as the server named them; empty: none
  std::size_t wire_bytes = 0;    // the body's bytes as received
  std::optional<std::string> problem;  // why the body was left as received
};

// Decodes `body` by the Content-Encoding field's value (codings are undone last first;
// "identity" is no coding). An unknown coding, damaged data or a body past the bounds
// leaves the body as received, with the reason in `problem`.
DecodedContent decode_content(std::string_view content_encoding, std::string body);

}  // namespace tarnwick::http
