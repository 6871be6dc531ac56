#pragma once
// Brings the UTS 46 mapping of the system's ICU up to the current Unicode version for the
// code points whose treatment has changed since ICU 72 (Unicode 15): letters that were
// refused only for compatibility with IDNA2003 are now mapped to their lower-case or
// canonical form, and some default-ignorable characters are now removed. Applying the
// newer mapping first is harmless with a newer ICU, which maps these the same way.

#include <string>
#include <string_view>

namespace tarnwick::url::detail {

// `domain` is UTF-8; the result is UTF-8 with the changed code points replaced or removed.
// Ill-formed bytes are passed through for ICU to refuse.
std::string apply_idna_mapping_update(std::string_view domain);

}  // namespace tarnwick::url::detail
