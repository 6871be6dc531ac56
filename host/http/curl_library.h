#pragma once
// The libcurl functions a send calls, from the system's libcurl, opened and started on the
// first send. Commands that never send (and programs that only run them) do not load
// libcurl and its TLS, SSH, LDAP and Kerberos dependencies at all: opening them and
// curl_global_init take 18-25 ms (measured on a 2-core machine under load), which linking
// would add to every start of every program.

#include <curl/curl.h>

#include "common/result.h"

namespace tarnwick::http {

struct CurlLibrary {
  decltype(&curl_easy_init) easy_init = nullptr;
  decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&curl_easy_reset) easy_reset = nullptr;
  decltype(&curl_easy_setopt) easy_setopt = nullptr;
  decltype(&curl_easy_perform) easy_perform = nullptr;
  decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&curl_slist_append) slist_append = nullptr;
  decltype(&curl_slist_free_all) slist_free_all = nullptr;
  // The multi interface only so that a transfer's wait can be woken: a cancel ends it at once.
  decltype(&curl_multi_init) multi_init = nullptr;
  decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
  decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
  decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
  decltype(&curl_multi_perform) multi_perform = nullptr;
  decltype(&curl_multi_poll) multi_poll = nullptr;
  decltype(&curl_multi_wakeup) multi_wakeup = nullptr;
  decltype(&curl_multi_info_read) multi_info_read = nullptr;
};

// Loads libcurl and runs curl_global_init once per process (thread-safe). The failure
// names what is missing; every later call gives the same answer.
Result<const CurlLibrary*> curl_library();

}  // namespace tarnwick::http
