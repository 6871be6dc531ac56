#include "host/http/curl_library.h"

#include <string>

#include "host/http/client_error.h"
#include "host/http/shared_library.h"

namespace tarnwick::http {
namespace {

// libcurl's ABI, and with it this file name, has been stable since 2006.
constexpr const char* kLibraryName = "libcurl.so.4";

struct LoadedCurl {
  SharedLibrary library;
  CurlLibrary functions;
};

Result<LoadedCurl> load() {
  auto library = SharedLibrary::open(kLibraryName);
  if (!library) return std::move(library).take_error();
  CurlLibrary functions;
  decltype(&curl_global_init) global_init = nullptr;
  std::string failure;
  const bool resolved = library->resolve("curl_global_init", global_init, failure) &&
                        library->resolve("curl_easy_init", functions.easy_init, failure) &&
                        library->resolve("curl_easy_cleanup", functions.easy_cleanup, failure) &&
                        library->resolve("curl_easy_reset", functions.easy_reset, failure) &&
                        library->resolve("curl_easy_setopt", functions.easy_setopt, failure) &&
                        library->resolve("curl_easy_perform", functions.easy_perform, failure) &&
                        library->resolve("curl_easy_getinfo", functions.easy_getinfo, failure) &&
                        library->resolve("curl_slist_append", functions.slist_append, failure) &&
                        library->resolve("curl_slist_free_all", functions.slist_free_all, failure) &&
                        library->resolve("curl_multi_init", functions.multi_init, failure) &&
                        library->resolve("curl_multi_cleanup", functions.multi_cleanup, failure) &&
                        library->resolve("curl_multi_add_handle", functions.multi_add_handle, failure) &&
                        library->resolve("curl_multi_remove_handle", functions.multi_remove_handle, failure) &&
                        library->resolve("curl_multi_perform", functions.multi_perform, failure) &&
                        library->resolve("curl_multi_poll", functions.multi_poll, failure) &&
                        library->resolve("curl_multi_wakeup", functions.multi_wakeup, failure) &&
                        library->resolve("curl_multi_info_read", functions.multi_info_read, failure);
  if (!resolved) return error(failure);
  // Never undone with curl_global_cleanup: other threads may still be sending at exit.
  if (global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return error(describe(ClientFailure::Builder));
  return LoadedCurl{std::move(library).value(), functions};
}

}  // namespace

Result<const CurlLibrary*> curl_library() {
  // Function-local static: loaded exactly once even when the first sends race.
  static const Result<LoadedCurl> loaded = load();
  if (!loaded) return error(loaded.error());
  return &loaded->functions;
}

}  // namespace tarnwick::http
