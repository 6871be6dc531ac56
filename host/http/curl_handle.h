#pragma once
// Owning wrappers for libcurl's handles, and the one-time library start.

#include <curl/curl.h>

#include <memory>

namespace tarnwick::http {

struct EasyDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;

struct ListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// A curl_slist that frees itself; append() keeps ownership here.
class StringList {
 public:
  // False when libcurl could not allocate the entry.
  bool append(const char* text);
  curl_slist* get() const { return list_.get(); }

 private:
  std::unique_ptr<curl_slist, ListDeleter> list_;
};

// Starts libcurl once per process (thread-safe) and hands out a fresh easy handle, or
// nullptr when either fails.
EasyHandle make_easy_handle();

}  // namespace tarnwick::http
