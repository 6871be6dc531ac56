#include "host/http/proxy_settings.h"

#include <cstdlib>
#include <initializer_list>

#include "common/text/ascii_case.h"

namespace tarnwick::http {
namespace {

std::string first_set(std::initializer_list<std::string> names) {
  for (const std::string& name : names) {
    const char* value = std::getenv(name.c_str());
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

}  // namespace

ProxySettings proxy_settings_for(std::string_view scheme) {
  std::string own = std::string(scheme) + "_proxy";
  ProxySettings settings;
  settings.proxy = first_set({own, text::ascii_upper(own), "all_proxy", "ALL_PROXY"});
  settings.no_proxy = first_set({"no_proxy", "NO_PROXY"});
  return settings;
}

}  // namespace tarnwick::http
