/*
 * Converts a domain name to its ASCII or Unicode form through one shared ICU object. Both public
 * functions hand their ICU call to run(), which provides the buffer, retries once if it was too
 * small and reports every failure as the same error, so a caller cannot tell a bad name from ICU
 * failing to open.
 */
#include "host/http/url/uts46.h"

#include <memory>

#include <unicode/uidna.h>

#include "host/http/url/parse_errors.h"

namespace tarnwick::url::detail {
namespace {

// ICU's UTS 46 object is immutable once opened, so one instance serves every thread.
// nullptr when ICU refuses the options.
const UIDNA* shared_uts46() {
  struct Closer {
    void operator()(UIDNA* idna) const { uidna_close(idna); }
  };
  // Initialised once, even when several threads arrive together. A failed open is kept as well:
  // later calls get nullptr and do not try again.
  static const std::unique_ptr<UIDNA, Closer> shared = [] {
    UErrorCode status = U_ZERO_ERROR;
    const uint32_t options = UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ |
                             UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_NONTRANSITIONAL_TO_UNICODE;
    UIDNA* opened = uidna_openUTS46(options, &status);
    return std::unique_ptr<UIDNA, Closer>(U_FAILURE(status) ? nullptr : opened);
  }();
  return shared.get();
}

// Errors that only matter with hyphen checks or DNS length checks, both of which are off.
constexpr uint32_t kIgnoredErrors = UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG |
                                    UIDNA_ERROR_DOMAIN_NAME_TOO_LONG |
                                    UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN |
                                    UIDNA_ERROR_HYPHEN_3_4;

using Uts46Function = int32_t (*)(const UIDNA*, const char*, int32_t, char*, int32_t,
                                  UIDNAInfo*, UErrorCode*);

Result<std::string> run(Uts46Function function, std::string_view name) {
  const UIDNA* idna = shared_uts46();
  // The size limit keeps both casts to int32_t below in range: 134217727 * 4 + 64 is 536870972.
  if (idna == nullptr || name.size() > 0x7FFFFFF) return error(errors::kInvalidIdn);
  std::string out(name.size() * 4 + 64, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    // Reset for each attempt, because ICU functions return at once when the status passed in is
    // already a failure.
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = function(idna, name.data(), static_cast<int32_t>(name.size()),
                                    out.data(), static_cast<int32_t>(out.size()), &info, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      // On overflow ICU returns the full length it needs, so the second attempt fits exactly. The
      // missing room for a terminator is only a warning, not a failure.
      out.assign(static_cast<std::size_t>(length), '\0');
      continue;
    }
    // The status covers the call itself, while faults in the name are reported separately in
    // info.errors.
    if (U_FAILURE(status) || (info.errors & ~kIgnoredErrors) != 0) break;
    out.resize(static_cast<std::size_t>(length));
    return out;
  }
  return error(errors::kInvalidIdn);
}

}  // namespace

Result<std::string> uts46_to_ascii(std::string_view name) {
  return run(uidna_nameToASCII_UTF8, name);
}

Result<std::string> uts46_to_unicode(std::string_view name) {
  return run(uidna_nameToUnicodeUTF8, name);
}

}  // namespace tarnwick::url::detail
