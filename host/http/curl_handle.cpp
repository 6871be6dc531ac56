#include "host/http/curl_handle.h"

namespace tarnwick::http {

bool StringList::append(const char* text) {
  curl_slist* longer = curl_slist_append(list_.get(), text);
  if (longer == nullptr) return false;
  // On success curl_slist_append returns the same head (or a new one for an empty list).
  list_.release();
  list_.reset(longer);
  return true;
}

EasyHandle make_easy_handle() {
  // Function-local static: initialised exactly once even when the first sends race.
  static const bool started = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  if (!started) return nullptr;
  return EasyHandle(curl_easy_init());
}

}  // namespace tarnwick::http
