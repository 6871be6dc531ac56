#include "common/text/credentials.h"

#include <algorithm>
#include <array>
#include <string>

#include "common/text/ascii_case.h"

namespace tarnwick::text {

bool names_a_credential(std::string_view header_name) {
  constexpr std::array<std::string_view, 4> whole_names{"authorization", "proxy-authorization", "cookie",
                                                        "set-cookie"};
  constexpr std::array<std::string_view, 3> parts{"token", "key", "secret"};
  const std::string name = ascii_lower(header_name);
  if (std::find(whole_names.begin(), whole_names.end(), name) != whole_names.end()) return true;
  return std::any_of(parts.begin(), parts.end(),
                     [&](std::string_view part) { return name.find(part) != std::string::npos; });
}

}  // namespace tarnwick::text
