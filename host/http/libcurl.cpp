#include "host/http/libcurl.h"

#include <atomic>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "common/text/ascii_case.h"
#include "host/http/failure.h"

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

Result<EasyHandle> EasyHandle::open() {
  auto curl = curl_library();
  if (!curl) return error("Could not create HTTP client: " + curl.error());
  const CurlLibrary& library = **curl;
  CURLM* multi = library.multi_init();
  if (multi == nullptr) return error("Could not create HTTP client: " + describe(ClientFailure::Builder));
  CURL* handle = library.easy_init();
  if (handle == nullptr) {
    library.multi_cleanup(multi);
    return error("Could not create HTTP client: " + describe(ClientFailure::Builder));
  }
  return EasyHandle(library, multi, handle);
}

bool StringList::append(const char* text) {
  curl_slist* longer = list_.get_deleter().curl->slist_append(list_.get(), text);
  if (longer == nullptr) return false;
  // On success curl_slist_append returns the same head (or a new one for an empty list).
  list_.release();
  list_.reset(longer);
  return true;
}

namespace {

std::string first_set(std::initializer_list<std::string> names) {
  for (const std::string& name : names) {
    const char* value = std::getenv(name.c_str());
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

}  // namespace

ProxySettings proxy_settings_for(std::string_view scheme) {
  std::string own = std::string(scheme) + "_proxy";
  ProxySettings settings;
  settings.proxy = first_set({own, text::ascii_upper(own), "all_proxy", "ALL_PROXY"});
  settings.no_proxy = first_set({"no_proxy", "NO_PROXY"});
  return settings;
}

namespace {

std::atomic<long long> limit_ms{kConnectTimeout.count()};

}  // namespace

std::chrono::milliseconds current_connect_timeout() { return std::chrono::milliseconds(limit_ms.load()); }

void set_connect_timeout_for_tests(std::chrono::milliseconds limit) { limit_ms.store(limit.count()); }

}  // namespace tarnwick::http
