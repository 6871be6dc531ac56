#pragma once
// ICU's UTS 46 processing with the options URLs use: non-transitional, bidi and joiner
// checks on, STD3 rules, hyphen checks and DNS length checks off.

#include <string>
#include <string_view>

#include "common/result.h"

namespace tarnwick::url::detail {

// UTF-8 name to its ASCII form ("xn--" labels), or "invalid international domain name".
Result<std::string> uts46_to_ascii(std::string_view name);

// UTF-8 name to its mapped and normalised Unicode form ("xn--" labels decoded), with the
// same checks as uts46_to_ascii.
Result<std::string> uts46_to_unicode(std::string_view name);

}  // namespace tarnwick::url::detail
