#include "host/http/curl_handle.h"

#include <string>

#include "host/http/client_error.h"

namespace tarnwick::http {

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

}  // namespace tarnwick::http
