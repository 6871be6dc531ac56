// Domain to ASCII. A name that is already ASCII is only lower-cased: its "xn--" labels are
// taken as they are, as browsers do, and this is by far the most common case. Other names
// go through UTS 46 processing, brought up to date where the system's ICU is older than
// the current Unicode version.

#include "host/http/url/host.h"
#include "host/http/url/idna_mapping_update.h"
#include "host/http/url/newer_ideographs.h"
#include "host/http/url/parse_errors.h"
#include "host/http/url/percent_encoding.h"
#include "host/http/url/uts46.h"

namespace tarnwick::url::detail {
namespace {

bool is_ascii(std::string_view domain) {
  for (char c : domain) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace

Result<std::string> domain_to_ascii(std::string_view domain) {
  if (is_ascii(domain)) {
    std::string out(domain);
    for (char& c : out) c = ascii_lower(c);
    if (out.empty()) return error(errors::kInvalidIdn);
    return out;
  }
  const std::string updated = apply_idna_mapping_update(domain);
  auto ascii = has_ideographs_unknown_to_icu(updated) ? uts46_to_ascii_with_newer_ideographs(updated)
                                                      : uts46_to_ascii(updated);
  if (ascii.ok() && ascii->empty()) return error(errors::kInvalidIdn);
  return ascii;
}

}  // namespace tarnwick::url::detail
