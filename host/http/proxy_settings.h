#pragma once
// Proxies from the conventional environment variables. libcurl reads some of these on its
// own but deliberately ignores upper-case HTTP_PROXY; we honour every usual spelling, so the
// choice is made here and handed to libcurl explicitly.

#include <string>
#include <string_view>

namespace tarnwick::http {

struct ProxySettings {
  std::string proxy;     // "" for a direct connection
  std::string no_proxy;  // hosts that bypass the proxy, libcurl's NO_PROXY syntax
};

// For a request with scheme `scheme` ("http" or "https"): <scheme>_proxy, then ALL_PROXY,
// each lower case before upper case; NO_PROXY likewise. Empty variables count as unset.
ProxySettings proxy_settings_for(std::string_view scheme);

}  // namespace tarnwick::http
