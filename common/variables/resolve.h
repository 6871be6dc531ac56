#pragma once
// Putting variables' values in place of their references, and taking secret values out of a
// text again before it is shown. The page and the host resolve through this one code.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/records/records.h"
#include "common/result.h"

namespace tarnwick::variables {

struct Variable {
  std::string value;
  bool secret = false;
};

using Variables = std::map<std::string, Variable, std::less<>>;

// The values of `{{$uuid}}`, `{{$timestamp}}`, `{{$isoTimestamp}}` and `{{$randomInt}}`;
// tests give fixed ones.
class DynamicValues {
 public:
  virtual ~DynamicValues() = default;
  virtual std::string uuid();           // random (version 4), lower case, 8-4-4-4-12
  virtual std::string timestamp();      // seconds since 1970, "1798855200"
  virtual std::string iso_timestamp();  // UTC with milliseconds, "2027-01-02T02:15:00.123Z"
  virtual std::string random_int();     // 0 to 1000, both included
};

DynamicValues& system_dynamic_values();

// The text with each reference replaced by its value, which is put in as it is (a value is
// never resolved again); every dynamic reference gets a value of its own. The first
// reference in the text that nothing defines fails the whole text:
//   Variable {{token}} is not defined in environment "staging".
// or, with no environment name, "Variable {{token}} is not defined."
Result<std::string> resolve(std::string_view text, const Variables& variables, std::string_view environment,
                            DynamicValues& dynamic = system_dynamic_values());

// Resolves what a send takes from a request, in this order: domain, endpoint, the key and
// value of each enabled header row, body. Disabled rows stay as written. On failure
// nothing is changed.
Status resolve_request(RequestData& request, std::vector<RequestHeader>& headers, const Variables& variables,
                       std::string_view environment, DynamicValues& dynamic = system_dynamic_values());

// What a secret's value is shown as.
inline constexpr std::string_view secret_mask = "\u2022\u2022\u2022\u2022\u2022\u2022";

// The text with every non-empty secret value, and its percent-encoded form (a URL carries
// it so), replaced by secret_mask; the longest values first, so that one secret inside
// another does not leave the rest of the longer one in the clear.
std::string mask_secrets(std::string_view text, const Variables& variables);

// Whether any variable is secret: with none, masking has nothing to do.
bool has_secrets(const Variables& variables);

}  // namespace tarnwick::variables
