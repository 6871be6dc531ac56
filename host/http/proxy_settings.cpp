/*
 * Picks the proxy and the bypass list for one scheme from the environment, reading it afresh on
 * every call.
 */
#include "host/http/proxy_settings.h"

#include <cstdlib>
#include <initializer_list>

namespace tarnwick::http {
namespace {

std::string first_set(std::initializer_list<std::string> names) {
  for (const std::string& name : names) {
    const char* value = std::getenv(name.c_str());
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

std::string to_upper_ascii(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

}  // namespace

ProxySettings proxy_settings_for(std::string_view scheme) {
  std::string own = std::string(scheme) + "_proxy";
  ProxySettings settings;
  // For "https" the order is https_proxy, HTTPS_PROXY, all_proxy, ALL_PROXY; the first one that is
  // not empty wins.
  settings.proxy = first_set({own, to_upper_ascii(own), "all_proxy", "ALL_PROXY"});
  settings.no_proxy = first_set({"no_proxy", "NO_PROXY"});
  return settings;
}

}  // namespace tarnwick::http
