#pragma once
// CJK ideographs assigned after the system's ICU was built (Extensions I and J) are valid
// in domain names, but an older ICU refuses them as unassigned. Every such ideograph
// behaves like any other one under UTS 46 (no mapping, no decomposition, left-to-right, no
// joining rule), so ICU can check and map the name with a known stand-in ideograph in
// their place; the real ideographs are put back before the Punycode encoding.

#include <string>
#include <string_view>

#include "common/result.h"

namespace tarnwick::url::detail {

// Whether `name` (UTF-8) holds an ideograph that the system's ICU does not know yet.
bool has_ideographs_unknown_to_icu(std::string_view name);

// UTS 46 to ASCII for a name for which has_ideographs_unknown_to_icu is true.
Result<std::string> uts46_to_ascii_with_newer_ideographs(std::string_view name);

}  // namespace tarnwick::url::detail
