#pragma once
// Owning wrappers for libcurl's handles. Both keep the loaded library they came from, so
// whoever holds a handle can call libcurl through it.

#include <curl/curl.h>

#include <memory>

#include "common/result.h"
#include "host/http/curl_library.h"

namespace tarnwick::http {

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

}  // namespace tarnwick::http
