#include "host/http/url/uts46.h"

#include <memory>

#include <unicode/uidna.h>

#include "host/http/url/icu_library.h"
#include "host/http/url/parse_errors.h"

namespace tarnwick::url::detail {
namespace {

// An open UTS 46 object and the library it came from.
class Uts46 {
 public:
  Uts46(const IcuLibrary& icu, UIDNA* idna) : icu_(icu), idna_(idna) {}
  Uts46(const Uts46&) = delete;
  Uts46& operator=(const Uts46&) = delete;
  ~Uts46() { icu_.close_uts46(idna_); }

  const IcuLibrary& icu() const { return icu_; }
  const UIDNA* get() const { return idna_; }

 private:
  const IcuLibrary& icu_;
  UIDNA* idna_;
};

// ICU's UTS 46 object is immutable once opened, so one instance serves every thread.
// nullptr with `failure` set when ICU cannot be loaded or refuses the options.
const Uts46* shared_uts46(std::string& failure) {
  static const Result<std::unique_ptr<const Uts46>> shared = []() -> Result<std::unique_ptr<const Uts46>> {
    auto icu = icu_library();
    if (!icu) return std::move(icu).take_error();
    UErrorCode status = U_ZERO_ERROR;
    const uint32_t options = UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ |
                             UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_NONTRANSITIONAL_TO_UNICODE;
    UIDNA* opened = (*icu)->open_uts46(options, &status);
    if (U_FAILURE(status) || opened == nullptr) return error(errors::kInvalidIdn);
    return std::make_unique<const Uts46>(**icu, opened);
  }();
  if (!shared) {
    failure = shared.error();
    return nullptr;
  }
  return shared->get();
}

// Errors that only matter with hyphen checks or DNS length checks, both of which are off.
constexpr uint32_t kIgnoredErrors = UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG |
                                    UIDNA_ERROR_DOMAIN_NAME_TOO_LONG |
                                    UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN |
                                    UIDNA_ERROR_HYPHEN_3_4;

using Uts46Function = int32_t (*)(const UIDNA*, const char*, int32_t, char*, int32_t,
                                  UIDNAInfo*, UErrorCode*);

// Which of the library's two conversions to run.
using Uts46Choice = Uts46Function IcuLibrary::*;

Result<std::string> run(Uts46Choice choice, std::string_view name) {
  std::string failure;
  const Uts46* uts46 = shared_uts46(failure);
  if (uts46 == nullptr) return error(failure);
  if (name.size() > 0x7FFFFFF) return error(errors::kInvalidIdn);
  const Uts46Function function = uts46->icu().*choice;
  const UIDNA* idna = uts46->get();
  std::string out(name.size() * 4 + 64, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = function(idna, name.data(), static_cast<int32_t>(name.size()),
                                    out.data(), static_cast<int32_t>(out.size()), &info, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      out.assign(static_cast<std::size_t>(length), '\0');
      continue;
    }
    if (U_FAILURE(status) || (info.errors & ~kIgnoredErrors) != 0) break;
    out.resize(static_cast<std::size_t>(length));
    return out;
  }
  return error(errors::kInvalidIdn);
}

}  // namespace

Result<std::string> uts46_to_ascii(std::string_view name) {
  return run(&IcuLibrary::name_to_ascii, name);
}

Result<std::string> uts46_to_unicode(std::string_view name) {
  return run(&IcuLibrary::name_to_unicode, name);
}

}  // namespace tarnwick::url::detail
