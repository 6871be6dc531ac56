#include "host/http/url/icu_library.h"

#include <unicode/uvernum.h>

#include <string>

#include "host/http/shared_library.h"

// ICU's headers rename every function after the version they come from
// (uidna_openUTS46 -> uidna_openUTS46_72); spelling the name through the same macro gives
// the symbol the library exports, with or without that renaming.
#define TARNWICK_ICU_TEXT(text) #text
#define TARNWICK_ICU_SYMBOL(function) TARNWICK_ICU_TEXT(function)
#define TARNWICK_ICU_LIBRARY(major) "libicuuc.so." TARNWICK_ICU_TEXT(major)

namespace tarnwick::url::detail {
namespace {

struct LoadedIcu {
  http::SharedLibrary library;
  IcuLibrary functions;
};

Result<LoadedIcu> load() {
  auto library = http::SharedLibrary::open(TARNWICK_ICU_LIBRARY(U_ICU_VERSION_MAJOR_NUM));
  if (!library) return std::move(library).take_error();
  IcuLibrary functions;
  std::string failure;
  const bool resolved =
      library->resolve(TARNWICK_ICU_SYMBOL(uidna_openUTS46), functions.open_uts46, failure) &&
      library->resolve(TARNWICK_ICU_SYMBOL(uidna_close), functions.close_uts46, failure) &&
      library->resolve(TARNWICK_ICU_SYMBOL(uidna_nameToASCII_UTF8), functions.name_to_ascii, failure) &&
      library->resolve(TARNWICK_ICU_SYMBOL(uidna_nameToUnicodeUTF8), functions.name_to_unicode, failure) &&
      library->resolve(TARNWICK_ICU_SYMBOL(u_charType), functions.char_type, failure);
  if (!resolved) return error(failure);
  return LoadedIcu{std::move(library).value(), functions};
}

}  // namespace

Result<const IcuLibrary*> icu_library() {
  static const Result<LoadedIcu> loaded = load();
  if (!loaded) return error("cannot load ICU for international domain names: " + loaded.error());
  return &loaded->functions;
}

}  // namespace tarnwick::url::detail
