#pragma once
// The readable form of a JSON response body: two-space indent, object keys in byte order
// (the last of repeated keys wins), minimal escapes, numbers in their shortest exact text,
// always with a fraction or an exponent (2.5, 1.0, 0.0, 1e-7, 1e16, -0.0); integers that fit
// 64 bits as written. Built in one pass over a flat table of values, for response bodies of
// many megabytes, and without std::to_chars for doubles, so it also runs in the page module.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tarnwick::json {

// Gives a text of the shortest digits that read back as the same double as `number` (a
// JSON number), in any decimal layout ("1.5e-7", "0.1"); the printer lays it out itself.
// Only asked for numbers whose digits cannot be read off the body (more than 15 digits,
// or beyond the normal range of doubles).
using ShortestNumberText = std::string (*)(std::string_view number);

// Longer bodies (in bytes) are not printed: the flat nodes keep sizes in 28 bits.
inline constexpr std::size_t max_pretty_body_size = (std::size_t{1} << 28) - 1;

// Handed the pretty form's first `bytes` bytes or more (whole lines), once, while the rest
// is still being written: a large body's first screen can be shown that much sooner. The
// body has been read whole by then, so the form is sure to be printed. Not called when the
// whole form is shorter.
struct PrettyStart {
  std::size_t bytes = 0;
  std::function<void(std::string_view start)> take;
};

// nullopt when the body is not exactly one JSON value (white space around it allowed) or
// nests deeper than max_depth (reader.h), or is longer than max_pretty_body_size, or when its
// pretty form would be longer than `max_output_size` bytes (deep nesting multiplies a
// body's size by its indents; the size is known after the parse, before anything is
// written). Without `shortest`, text::shortest_decimal() is used; in the page module that
// is a slow search, so the page passes the browser's own formatting.
std::optional<std::string> pretty_response_body(std::string_view body, ShortestNumberText shortest = nullptr,
                                                std::size_t max_output_size = SIZE_MAX,
                                                const PrettyStart* start = nullptr);

}  // namespace tarnwick::json
