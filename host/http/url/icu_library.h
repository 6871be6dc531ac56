#pragma once
// The few ICU functions the URL parser calls, from the system's libicuuc, opened the first
// time a domain name that is not plain ASCII needs them. ASCII names, by far the most
// common, never load ICU.

#include <unicode/uchar.h>
#include <unicode/uidna.h>

#include "common/result.h"

namespace tarnwick::url::detail {

struct IcuLibrary {
  decltype(&uidna_openUTS46) open_uts46 = nullptr;
  decltype(&uidna_close) close_uts46 = nullptr;
  decltype(&uidna_nameToASCII_UTF8) name_to_ascii = nullptr;
  decltype(&uidna_nameToUnicodeUTF8) name_to_unicode = nullptr;
  decltype(&u_charType) char_type = nullptr;
};

// Loads ICU once per process (thread-safe). The failure names the library or function that
// is missing; every later call gives the same answer.
Result<const IcuLibrary*> icu_library();

}  // namespace tarnwick::url::detail
