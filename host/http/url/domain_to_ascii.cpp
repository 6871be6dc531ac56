// Domain to ASCII: UTS 46 processing through ICU (non-transitional, bidi and joiner checks
// on, STD3 rules, hyphen checks and DNS length checks off). A name that is already ASCII is
// only lower-cased: its "xn--" labels are taken as they are, as browsers do, and this is
// also by far the most common case.

#include <memory>

#include <unicode/uidna.h>

#include "host/http/url/host.h"
#include "host/http/url/idna_mapping_update.h"
#include "host/http/url/parse_errors.h"
#include "host/http/url/percent_encoding.h"

namespace tarnwick::url::detail {
namespace {

struct UidnaCloser {
  void operator()(UIDNA* idna) const { uidna_close(idna); }
};
using UidnaHandle = std::unique_ptr<UIDNA, UidnaCloser>;

// ICU's UTS 46 object is immutable once opened, so one instance serves every thread.
const UIDNA* shared_uts46() {
  static const UidnaHandle handle = [] {
    UErrorCode status = U_ZERO_ERROR;
    const uint32_t options = UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ |
                             UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_NONTRANSITIONAL_TO_UNICODE;
    UidnaHandle opened(uidna_openUTS46(options, &status));
    if (U_FAILURE(status)) opened.reset();
    return opened;
  }();
  return handle.get();
}

// Errors that only matter with hyphen checks or DNS length checks, both of which are off.
constexpr uint32_t kIgnoredErrors = UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG |
                                    UIDNA_ERROR_DOMAIN_NAME_TOO_LONG |
                                    UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN |
                                    UIDNA_ERROR_HYPHEN_3_4;

bool is_ascii(std::string_view domain) {
  for (char c : domain) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

Result<std::string> run_uts46(std::string_view domain) {
  const UIDNA* idna = shared_uts46();
  if (idna == nullptr) return error(errors::kInvalidIdn);
  std::string out(domain.size() * 4 + 64, '\0');
  UIDNAInfo info = UIDNA_INFO_INITIALIZER;
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = uidna_nameToASCII_UTF8(idna, domain.data(), static_cast<int32_t>(domain.size()),
                                          out.data(), static_cast<int32_t>(out.size()), &info,
                                          &status);
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    out.assign(static_cast<std::size_t>(length), '\0');
    status = U_ZERO_ERROR;
    info = UIDNA_INFO_INITIALIZER;
    length = uidna_nameToASCII_UTF8(idna, domain.data(), static_cast<int32_t>(domain.size()),
                                    out.data(), static_cast<int32_t>(out.size()), &info, &status);
  }
  if (U_FAILURE(status)) return error(errors::kInvalidIdn);
  if ((info.errors & ~kIgnoredErrors) != 0) return error(errors::kInvalidIdn);
  out.resize(static_cast<std::size_t>(length));
  return out;
}

}  // namespace

Result<std::string> domain_to_ascii(std::string_view domain) {
  if (domain.size() > 0x7FFFFFF) return error(errors::kInvalidIdn);
  if (!is_ascii(domain)) {
    auto ascii = run_uts46(apply_idna_mapping_update(domain));
    if (!ascii) return ascii;
    if (ascii->empty()) return error(errors::kInvalidIdn);
    return ascii;
  }
  std::string out(domain);
  for (char& c : out) c = ascii_lower(c);
  if (out.empty()) return error(errors::kInvalidIdn);
  return out;
}

}  // namespace tarnwick::url::detail
