#pragma once
// Our seam to libcurl: the library opened at run time on the first send, owning handles
// for what it hands out, and what every transfer is given besides the request (proxies
// from the environment, the connect timeout).

#include <curl/curl.h>
#include <dlfcn.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "common/result.h"

namespace tarnwick::http {

// A shared library opened at run time, on first use, for a library that only some
// commands need (libcurl, below; libcrypto, trust.h).

class SharedLibrary {
 public:
  // `name` is a file name the dynamic loader looks up ("libcurl.so.4").
  // RTLD_LAZY: the library's own calls are bound on first use, as for a library linked at
  // start-up (binding all of libcurl's dependencies at once costs ~15% more); the functions
  // we call are looked up by resolve(), so a missing one is still reported, not hit.
  // RTLD_NODELETE: closing drops our reference but never unmaps the code, so a thread that
  // is still inside the library while the process exits cannot fault.
  static Result<SharedLibrary> open(const char* name) {
    void* handle = dlopen(name, RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE);
    if (handle == nullptr) return error(last_error(name));
    return SharedLibrary(handle);
  }

  // Points `function` at the library's `name`; false with `failure` set when it is missing.
  template <class Function>
  bool resolve(const char* name, Function*& function, std::string& failure) const {
    void* address = dlsym(handle_.get(), name);
    if (address == nullptr) {
      failure = last_error(name);
      return false;
    }
    function = reinterpret_cast<Function*>(address);
    return true;
  }

 private:
  struct Closer {
    void operator()(void* handle) const { dlclose(handle); }
  };

  explicit SharedLibrary(void* handle) : handle_(handle) {}

  // dlerror() already names the file or symbol; `name` stands in when it has nothing to say.
  static std::string last_error(const char* name) {
    const char* reason = dlerror();
    return reason != nullptr ? std::string(reason) : std::string(name) + ": could not be loaded";
  }

  std::unique_ptr<void, Closer> handle_;
};

// The libcurl functions a send calls, from the system's libcurl, opened and started on the
// first send. Commands that never send (and programs that only run them) do not load
// libcurl and its TLS, SSH, LDAP and Kerberos dependencies at all: opening them and
// curl_global_init take 18-25 ms (measured on a 2-core machine under load), which linking
// would add to every start of every program.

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

// Owning wrappers for libcurl's handles. Both keep the loaded library they came from, so
// whoever holds a handle can call libcurl through it.

// One easy handle and the multi handle it runs in. The multi handle keeps the connections
// between the exchanges of one send and lets another thread wake a transfer's wait.
class EasyHandle {
 public:
  // A fresh pair; loads and starts libcurl first when this is the process's first send.
  // The failure is the complete text the user sees.
  static Result<EasyHandle> open();

  CURL* get() const { return handle_.get(); }
  CURLM* multi() const { return multi_.get(); }
  const CurlLibrary& curl() const { return *handle_.get_deleter().curl; }

  // One option of the easy handle; false when libcurl refuses it.
  template <class Value>
  bool set(CURLoption option, Value value) const {
    return curl().easy_setopt(get(), option, value) == CURLE_OK;
  }

 private:
  struct Cleanup {
    const CurlLibrary* curl;
    void operator()(CURL* handle) const { curl->easy_cleanup(handle); }
  };
  struct MultiCleanup {
    const CurlLibrary* curl;
    void operator()(CURLM* handle) const { curl->multi_cleanup(handle); }
  };

  EasyHandle(const CurlLibrary& curl, CURLM* multi, CURL* handle)
      : multi_(multi, MultiCleanup{&curl}), handle_(handle, Cleanup{&curl}) {}

  // Declared first so that it goes last, after the easy handle it served.
  std::unique_ptr<CURLM, MultiCleanup> multi_;
  std::unique_ptr<CURL, Cleanup> handle_;
};

// A curl_slist that frees itself; append() keeps ownership here.
class StringList {
 public:
  explicit StringList(const CurlLibrary& curl) : list_(nullptr, FreeAll{&curl}) {}

  // False when libcurl could not allocate the entry.
  bool append(const char* text);
  curl_slist* get() const { return list_.get(); }

 private:
  struct FreeAll {
    const CurlLibrary* curl;
    void operator()(curl_slist* list) const { curl->slist_free_all(list); }
  };

  std::unique_ptr<curl_slist, FreeAll> list_;
};

// Proxies from the conventional environment variables. libcurl reads some of these on its
// own but deliberately ignores upper-case HTTP_PROXY; we honour every usual spelling, so the
// choice is made here and handed to libcurl explicitly.

struct ProxySettings {
  std::string proxy;     // "" for a direct connection
  std::string no_proxy;  // hosts that bypass the proxy, libcurl's NO_PROXY syntax
};

// For a request with scheme `scheme` ("http" or "https"): <scheme>_proxy, then ALL_PROXY,
// each lower case before upper case; NO_PROXY likewise. Empty variables count as unset.
ProxySettings proxy_settings_for(std::string_view scheme);

// How long a send waits for its connection (name lookup, TCP, TLS, a proxy's tunnel) before
// failing like any other failure to send. Once connected there is no time limit: a slow
// but progressing download runs to its end.

inline constexpr std::chrono::milliseconds kConnectTimeout{30'000};

// The limit in force: kConnectTimeout unless a test shortened it.
std::chrono::milliseconds current_connect_timeout();

// Test seam: the product never calls it. Lets a test see the limit act in a second
// instead of thirty.
void set_connect_timeout_for_tests(std::chrono::milliseconds limit);

}  // namespace tarnwick::http
