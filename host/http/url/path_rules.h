#pragma once
// Path segment rules: dot segments (also written "%2e"), and Windows drive letters, which
// file URLs keep at the root of their path.

#include <string_view>

#include "host/http/url/percent_encoding.h"

namespace tarnwick::url::detail {

inline bool is_single_dot_segment(std::string_view s) {
  return s == "." || (s.size() == 3 && s[0] == '%' && s[1] == '2' && (s[2] | 0x20) == 'e');
}

inline bool is_double_dot_segment(std::string_view s) {
  // "..", ".%2e", "%2e." and "%2e%2e" in any case.
  if (s.size() < 2 || s.size() > 6) return false;
  if (s.front() == '.') return is_single_dot_segment(s.substr(1));
  if (s.size() < 3 || !is_single_dot_segment(s.substr(0, 3))) return false;
  return is_single_dot_segment(s.substr(3));
}

inline bool is_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && is_ascii_alpha(static_cast<unsigned char>(s[0])) &&
         (s[1] == ':' || s[1] == '|');
}

inline bool is_normalized_windows_drive_letter(std::string_view s) {
  return is_windows_drive_letter(s) && s[1] == ':';
}

inline bool starts_with_windows_drive_letter(std::string_view s) {
  if (s.size() < 2 || !is_windows_drive_letter(s.substr(0, 2))) return false;
  if (s.size() == 2) return true;
  const char third = s[2];
  return third == '/' || third == '\\' || third == '?' || third == '#';
}

// The first segment of a serialised path ("/C:/x" gives "C:").
inline std::string_view first_segment(std::string_view path) {
  if (path.empty()) return {};
  path.remove_prefix(1);
  return path.substr(0, path.find('/'));
}

inline bool single_segment_is_normalized_drive_letter(std::string_view path) {
  return path.size() == 3 && path[0] == '/' && is_normalized_windows_drive_letter(path.substr(1));
}

}  // namespace tarnwick::url::detail
