#pragma once
// Owning wrappers for libcurl's handles. Both keep the loaded library they came from, so
// whoever holds a handle can call libcurl through it.

#include <curl/curl.h>

#include <memory>

#include "common/result.h"
#include "host/http/curl_library.h"

namespace tarnwick::http {

class EasyHandle {
 public:
  // A fresh easy handle; loads and starts libcurl first when this is the process's first
  // send. The failure is the complete text the user sees.
  static Result<EasyHandle> open();

  CURL* get() const { return handle_.get(); }
  const CurlLibrary& curl() const { return *handle_.get_deleter().curl; }

 private:
  struct Cleanup {
    const CurlLibrary* curl;
    void operator()(CURL* handle) const { curl->easy_cleanup(handle); }
  };

  EasyHandle(const CurlLibrary& curl, CURL* handle) : handle_(handle, Cleanup{&curl}) {}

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
