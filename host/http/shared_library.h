#pragma once
// A shared library opened at run time, on first use, for a library that only some
// commands need (libcurl, see curl_library.h).

#include <dlfcn.h>

#include <memory>
#include <string>

#include "common/result.h"

namespace tarnwick::http {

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

}  // namespace tarnwick::http
