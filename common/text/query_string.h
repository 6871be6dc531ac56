#pragma once
// Key/value lists in the two forms the editor's tables write: an endpoint's query and a
// form-encoded body. Both are '&'-separated pairs split at their first '='; a pair is kept
// as written (raw), so that reading a list and writing it back gives the same bytes, and
// only a key or value the user changed is encoded anew.
//
// Anything inside "{{" and "}}" is a placeholder the user fills in later: it is copied as
// typed by every encoder here.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::text {

struct RawPair {
  std::string key;
  std::string value;
  bool has_equals = false;  // "flag" and "flag=" differ on the wire
  bool operator==(const RawPair&) const = default;
};

// An empty text has no pairs; "&" has two empty ones.
std::vector<RawPair> split_pairs(std::string_view text);
std::string join_pairs(const std::vector<RawPair>& pairs);

// Percent-escapes decoded ("%" not followed by two hex digits stays as it is) and '+' read
// as a blank, as browsers and servers read form data and queries.
std::string decode_component(std::string_view raw);

// A key or value for a URL's query: what the URL standard's query set encodes, and also
// '%', '&', '=', '+' and '#', so that the text reads back as typed. '/', ':', '?', '@' and
// the like stay as they are.
std::string encode_query_component(std::string_view text);

// A key or value for a form-encoded body, as curl's --data-urlencode writes it: a blank as
// '+', everything else but letters, digits and "-._~" percent-encoded.
std::string encode_form_component(std::string_view text);

// An endpoint cut at its query and fragment: path + ("?" + query) + fragment, where the
// fragment keeps its '#'.
struct EndpointParts {
  std::string_view path;
  std::optional<std::string_view> query;
  std::string_view fragment;
};
EndpointParts split_endpoint(std::string_view endpoint);

// The endpoint with its query replaced; an empty list drops the '?'.
std::string with_query(std::string_view endpoint, const std::vector<RawPair>& pairs);

}  // namespace tarnwick::text
