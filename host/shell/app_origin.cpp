/*
 * Decides whether a URI belongs to the app's own origin by parsing it and comparing its parts, so
 * a host that merely begins with "localhost" does not pass.
 */
#include "host/shell/app_origin.h"

#include <glib.h>

#include <memory>
#include <string>

namespace tarnwick::shell {

bool is_app_uri(std::string_view uri) {
  // g_uri_parse needs NUL-terminated text, which a string_view does not promise.
  const std::string text(uri);
  std::unique_ptr<GUri, decltype(&g_uri_unref)> parsed(g_uri_parse(text.c_str(), G_URI_FLAGS_NONE, nullptr),
                                                       &g_uri_unref);
  if (!parsed) return false;
  const char* scheme = g_uri_get_scheme(parsed.get());
  const char* host = g_uri_get_host(parsed.get());
  // GLib reports a missing port as -1, so even an explicit port is refused.
  return scheme != nullptr && g_ascii_strcasecmp(scheme, app_scheme) == 0 && host != nullptr &&
         g_ascii_strcasecmp(host, app_host) == 0 && g_uri_get_port(parsed.get()) == -1 &&
         g_uri_get_userinfo(parsed.get()) == nullptr;
}

}  // namespace tarnwick::shell
